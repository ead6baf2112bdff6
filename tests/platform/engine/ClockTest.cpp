// Clocks: frame-time cap, time scale, fixed steps, wall clock and tick conversion, the headless runner.
#include <gtest/gtest.h>

#include <cmath>

#include "EngineTestSupport.h"
#include "platform/engine/CivilTime.h"
#include "platform/engine/SystemTimeSource.h"

namespace {

using engine_test::EngineFixture;
using platform::CivilTime;

// The deltas are real seconds, one per frame; the expected values are read after the last frame.
struct FrameTimeCase {
  const char* name;
  double maximumDeltaTime;
  double timeScale;
  std::vector<double> realDeltas;
  double expectedTime;
  double expectedLastDelta;
  double expectedUnscaledTime;
};

// GoogleTest finds this overload by argument type and prints the case name instead of the raw
// bytes of the struct.
void PrintTo(const FrameTimeCase& c, std::ostream* out) { *out << c.name; }

class EngineFrameTime : public testing::TestWithParam<FrameTimeCase> {};

// The order of the two steps shows when both apply: a 4 s frame with cap 0.5 and scale 100 gives
// 0.5 * 100 = 50. Scaling first would give 400, cut to 0.5.
TEST_P(EngineFrameTime, GameTimeIsCappedThenScaled) {
  EngineFixture f;
  f.Clock().SetMaximumDeltaTime(GetParam().maximumDeltaTime);
  f.Clock().SetTimeScale(GetParam().timeScale);
  for (double delta : GetParam().realDeltas) f.runner.Step(delta);
  EXPECT_DOUBLE_EQ(f.Clock().Time(), GetParam().expectedTime);
  EXPECT_DOUBLE_EQ(f.Clock().DeltaTime(), GetParam().expectedLastDelta);
  EXPECT_DOUBLE_EQ(f.Clock().UnscaledTime(), GetParam().expectedUnscaledTime);
  EXPECT_EQ(f.Clock().FrameCount(), GetParam().realDeltas.size());
  double realTotal = 0;
  for (double delta : GetParam().realDeltas) realTotal += delta;
  EXPECT_DOUBLE_EQ(f.Clock().RealtimeSinceStartup(), realTotal);  // never capped or scaled
}

// Unscaled time skips the scale but not the cap: deltas 0.25 and 4.0 under a cap of 0.5 add up to
// 0.75, not 4.25.
const FrameTimeCase kFrameTimeCases[] = {
    {"UnderTheCap", 0.5, 1, {0.25, 0.25}, 0.5, 0.25, 0.5},
    {"AHitchIsCapped", 0.5, 1, {0.25, 4.0}, 0.75, 0.5, 0.75},
    {"StartUpCapOfTenSeconds", 10, 1, {0.25, 30.0}, 10.25, 10, 10.25},
    {"ScaledDown", 10, 0.5, {1, 1}, 1, 0.5, 2},
    {"ScaledUpAfterTheCap", 0.5, 100, {4.0}, 50, 50, 0.5},
    {"PausedByScaleZero", 10, 0, {1, 1}, 0, 0, 2},
};

INSTANTIATE_TEST_SUITE_P(Cases, EngineFrameTime, testing::ValuesIn(kFrameTimeCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A refused value leaves the setting as it was and logs one line, hence four lines for four calls.
// The fixed step of 1000 is the one the fixture sets.
TEST(EngineClock, RefusesNonsenseSettings) {
  EngineFixture f;
  platform::LogCapture log;
  f.Clock().SetTimeScale(-1);
  f.Clock().SetTimeScale(std::nan(""));
  f.Clock().SetMaximumDeltaTime(0);
  f.Clock().SetFixedDeltaTime(-0.02);
  EXPECT_EQ(f.Clock().TimeScale(), 1);
  EXPECT_EQ(f.Clock().MaximumDeltaTime(), platform::Clock::kDefaultMaximumDeltaTime);
  EXPECT_EQ(f.Clock().FixedDeltaTime(), 1000);
  EXPECT_EQ(log.Lines().size(), 4u);
}

TEST(EngineClock, FixedStepsCarryTheRemainderAndAreBoundedPerFrame) {
  EngineFixture f;
  f.Clock().SetFixedDeltaTime(0.02);
  // Lets the 10 s frame below through whole, so that 10 / 0.02 = 500 steps are owed.
  f.Clock().SetMaximumDeltaTime(10);
  int steps = 0;
  f.AddProbe("A", nullptr, false).onFixedUpdate = [&] { ++steps; };
  std::vector<int> perFrame;
  for (int i = 0; i < 4; ++i) {
    steps = 0;
    f.runner.Step(0.05);  // 2.5 steps a frame
    perFrame.push_back(steps);
  }
  // The first frame runs 2 steps and keeps 0.01 s; the second has 0.06 s and runs 3. Ten steps in
  // all make the 0.2 s of fixed time.
  EXPECT_EQ(perFrame, (std::vector<int>{2, 3, 2, 3}));
  EXPECT_NEAR(f.Clock().FixedTime(), 0.2, 1e-9);
  steps = 0;
  f.runner.Step(10);  // 500 owed
  EXPECT_EQ(steps, platform::Clock::kMaximumFixedStepsPerFrame);
  steps = 0;
  f.runner.Step(0.05);  // the dropped debt does not come back
  // At most the frame's own 2.5 steps plus a leftover fraction.
  EXPECT_LE(steps, 3);
}

// Ticks are 100 ns units counted from the start of year 1. The text is month first, and dayOfWeek
// has Monday as 1.
struct TicksCase {
  CivilTime civil;
  std::int64_t ticks;
  const char* text;
  int dayOfWeek;
};

TEST(EngineCivilTime, ConvertsBothWays) {
  // Covers both ends of the range, the leap day of a century year divisible by 400, and the day
  // after a leap day.
  const TicksCase cases[] = {
      {{1, 1, 1}, 0, "01/01/0001 00:00:00", 1},
      {{1970, 1, 1}, platform::kUnixEpochTicks, "01/01/1970 00:00:00", 4},
      {{2000, 2, 29, 23, 59, 59, 999}, 630'874'655'999'990'000, "02/29/2000 23:59:59", 2},
      {{2024, 3, 1, 12, 0, 0}, 638'448'912'000'000'000, "03/01/2024 12:00:00", 5},
      {{9999, 12, 31, 23, 59, 59, 999}, 3'155'378'975'999'990'000, "12/31/9999 23:59:59", 5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(c.civil.ToTicks(), c.ticks);
    const CivilTime back = CivilTime::FromTicks(c.ticks);
    EXPECT_EQ(back.DateTimeText(), c.text);
    // The text stops at seconds, so milliseconds need their own check.
    EXPECT_EQ(back.millisecond, c.civil.millisecond);
    EXPECT_EQ(back.dayOfWeek, c.dayOfWeek);
  }
  // Ticks before year 1 are clamped to its first moment.
  EXPECT_EQ(CivilTime::FromTicks(-5).DateTimeText(), "01/01/0001 00:00:00");
  const CivilTime t{2024, 5, 6, 7, 8, 9, 12};
  EXPECT_EQ(t.TimeText(), "07:08:09");
  EXPECT_EQ(t.TimeTextWithMilliseconds(), "07:08:09.012");
}

TEST(EngineManualClock, AdvancesWallClockWithFramesWithoutDrift) {
  EngineFixture f;
  auto& manual = f.runner.GetManualClock();
  manual.SetUtcNowTicks(CivilTime{2024, 1, 1, 23, 59, 0}.ToTicks());
  manual.SetLocalOffsetSeconds(3 * 3600);
  // The start is 23:59:00, so the sum must land exactly on midnight: a single tick short would
  // still print 23:59:59 of the day before.
  f.runner.RunFrames(600, 0.1);  // one minute in steps that are not exact in binary
  EXPECT_EQ(f.Clock().UtcNow().DateTimeText(), "01/02/2024 00:00:00");
  EXPECT_EQ(f.Clock().LocalNow().DateTimeText(), "01/02/2024 03:00:00");
  EXPECT_EQ(f.Clock().LocalNowTicks() - f.Clock().UtcNowTicks(), 3 * 3600 * platform::kTicksPerSecond);
}

TEST(EngineSystemTimeSource, ReadsPlausibleClocks) {
  auto& source = platform::SystemTimeSource::Instance();
  const double first = source.MonotonicSeconds();
  EXPECT_GE(source.MonotonicSeconds(), first);
  // The extra parentheses keep the commas inside the braces from splitting the macro's arguments.
  EXPECT_GT(source.UtcNowTicks(), (CivilTime{2020, 1, 1}.ToTicks()));
  const std::int64_t offset = source.LocalNowTicks() - source.UtcNowTicks();
  // Real clocks can only be bounded. The limit is a little above the largest offsets in use, as
  // the two readings are taken at different moments.
  EXPECT_LE(std::llabs(offset), 15 * 3600 * platform::kTicksPerSecond);
}

TEST(EngineHeadlessRunner, RunForRunUntilAndTheirLimits) {
  EngineFixture f;
  // Ten doubles of 0.1 add up to slightly less than 1, yet exactly ten frames must run, not
  // eleven.
  EXPECT_TRUE(f.runner.RunFor(1.0, 0.1));
  EXPECT_EQ(f.Clock().FrameCount(), 10u);
  f.Clock().SetTimeScale(0);
  // At scale 0 game time stands still, so the run can only end at its limit of 50 frames and
  // reports false.
  EXPECT_FALSE(f.runner.RunFor(1.0, 0.1, 50));
  EXPECT_EQ(f.Clock().FrameCount(), 60u);
  f.Clock().SetTimeScale(1);
  EXPECT_TRUE(f.runner.RunUntil([&] { return f.Clock().FrameCount() == 65; }, 10));
  EXPECT_FALSE(f.runner.RunUntil([] { return false; }, 3));
  EXPECT_EQ(f.Clock().FrameCount(), 68u);
  // The condition is tested before any frame is run, so a limit of 0 can still succeed.
  EXPECT_TRUE(f.runner.RunUntil([] { return true; }, 0));
}

// The nested call is logged and does nothing more, so the frame count stays 1.
TEST(EngineFrame, FrameFromInsideAFrameIsRefused) {
  EngineFixture f;
  platform::LogCapture log;
  f.AddProbe("A", nullptr, false).onUpdate = [&] { f.Engine().Frame(); };
  f.runner.Step();
  EXPECT_EQ(f.Clock().FrameCount(), 1u);
  EXPECT_TRUE(log.Contains(platform::LogLevel::Error, "from inside a frame (phase Update)"));
}

TEST(EngineFrame, CurrentIsTheNewestLiveEngine) {
  auto outer = std::make_unique<platform::HeadlessRunner>();
  EXPECT_EQ(platform::Engine::Current(), &outer->GetEngine());
  auto inner = std::make_unique<platform::HeadlessRunner>();
  EXPECT_EQ(platform::Engine::Current(), &inner->GetEngine());
  // Destroying an older engine must not disturb the current one.
  outer.reset();
  EXPECT_EQ(platform::Engine::Current(), &inner->GetEngine());
  inner.reset();
  EXPECT_EQ(platform::Engine::Current(), nullptr);
}

}  // namespace
