// The frame limit of the window loop, on a clock the test moves.
#include <gtest/gtest.h>

#include "platform/render/FramePacer.h"

namespace {

using platform::render::FramePacer;
using Clock = FramePacer::Clock;
using std::chrono::microseconds;

TEST(FramePacerTest, FramesStartAtLeastAnIntervalApartAndALateFrameDoesNotCatchUp) {
  FramePacer pacer(60);
  const Clock::duration I = pacer.Interval();
  EXPECT_EQ(std::chrono::duration_cast<microseconds>(I).count(), 16666);
  using ms = std::chrono::milliseconds;
  const Clock::time_point t0{};
  struct Present {
    Clock::time_point at;   // when the frame was presented
    Clock::duration wait;   // how long the loop then waits
  };
  const Present frames[] = {
      {t0, Clock::duration::zero()},       // the first frame starts the schedule
      {t0 + ms(5), I - ms(5)},             // a quick frame waits for the rest of its interval
      {t0 + I + ms(4), I - ms(4)},         // and so on, one interval after the last start
      {t0 + 2 * I + ms(50), Clock::duration::zero()},  // a frame that took 50 ms: the next starts at once...
      {t0 + 2 * I + ms(52), I - ms(2)},    // ...and the interval counts from that start: no burst to catch up
  };
  for (const Present& frame : frames)
    EXPECT_EQ(pacer.FramePresented(frame.at), frame.wait) << "frame at " << (frame.at - t0).count() << " ns";
}

TEST(FramePacerTest, NoLimitNeverWaits) {
  for (int fps : {0, -5}) {
    FramePacer pacer(fps);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(pacer.FramePresented(Clock::time_point{} + microseconds(i)), Clock::duration::zero());
  }
}

}  // namespace
