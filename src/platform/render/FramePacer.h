#pragma once
// Keeps a window loop at most at a set number of frames per second. A driver that honours the
// vertical sync already blocks in the present; one that does not (software GL, an off-screen surface)
// returns at once, and a loop that never waits then keeps a core busy and lets the driver queue frames
// faster than it draws them. The pacer says how long to wait before the next frame may start.
#include <chrono>

namespace platform::render {

class FramePacer {
public:
  using Clock = std::chrono::steady_clock;

  explicit FramePacer(int maxFramesPerSecond);  // 0 or less: no limit

  // Call right after a frame was presented, with the time now: the time still to wait before the next
  // frame starts, so that frames start at least an interval apart (zero at the first call, and when the
  // frame took longer). A late frame does not make the next ones run early: the schedule starts again.
  Clock::duration FramePresented(Clock::time_point now);

  Clock::duration Interval() const { return _interval; }

private:
  Clock::duration _interval{};
  Clock::time_point _frameStart{};  // when the frame after the last present may start
  bool _started = false;
};

}  // namespace platform::render
