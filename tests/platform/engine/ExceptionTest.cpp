// Exception containment: whatever throws is logged with where it came from, and the frame goes on.
#include <gtest/gtest.h>

#include "EngineTestSupport.h"

namespace {

using engine_test::EngineFixture;
using engine_test::Probe;

// The callback text serves twice: as a fragment of the expected log line and, stripped to letters
// and digits, as the test name.
struct ThrowCase {
  const char* callback;  // as it appears in the log line
  std::function<void(EngineFixture&, Probe& thrower)> arrange;
};

void PrintTo(const ThrowCase& c, std::ostream* out) { *out << c.callback; }

class EngineExceptionContainment : public testing::TestWithParam<ThrowCase> {};

[[noreturn]] void Throw() { throw std::runtime_error("boom"); }

platform::Routine CountAtEndOfFrame(int& count) {
  co_await platform::EndOfFrame{};
  ++count;
}

// The witness is added after the thrower and has a delayed call and a routine too, so one frame
// shows whether a throw cuts off later work of several kinds.
TEST_P(EngineExceptionContainment, IsLoggedAndTheFrameGoesOn) {
  EngineFixture f;
  // Fixed step and frame are both 0.25 s, so the single Step owes exactly one FixedUpdate; without
  // it that case would have nothing to throw.
  f.Clock().SetFixedDeltaTime(0.25);
  platform::LogCapture log;
  Probe* thrower = nullptr;
  // Build holds Awake and OnEnable back until the builder returns, so arrange can still set those
  // hooks. The log capture has to exist by then.
  f.Scene().Build([&] {
    thrower = &f.AddProbe("T", nullptr, false);
    GetParam().arrange(f, *thrower);
  });
  Probe& witness = f.AddProbe("W", nullptr, false);
  int witnessUpdates = 0, lateCalls = 0, endOfFrame = 0;
  witness.onUpdate = [&] { ++witnessUpdates; };
  witness.Invoke("after", 0.25, [&] { ++lateCalls; });
  witness.StartRoutine(CountAtEndOfFrame(endOfFrame));

  f.runner.Step(0.25);
  f.Engine().App().DispatchFocus(false);
  f.Scene().Destroy(thrower->Object());  // for OnDisable / OnDestroy

  // For the Update case this looks for "Exception in Update of engine_test::Probe on T: boom".
  EXPECT_TRUE(log.Contains(platform::LogLevel::Error,
                           std::string("Exception in ") + GetParam().callback + " of engine_test::Probe on T: boom"))
      << (log.Lines().empty() ? "no log lines" : log.Lines().front().text);
  EXPECT_EQ(witnessUpdates, 1);
  EXPECT_EQ(lateCalls, 1);
  EXPECT_EQ(endOfFrame, 1);
  EXPECT_EQ(f.Clock().FrameCount(), 1u);
}

// The throw happens inside StartRoutine, which the case calls from Start, yet the log must name
// the routine and not Start.
platform::Routine ThrowInFirstStep() {
  co_await platform::WaitUntil([] { return true; });  // does not suspend
  Throw();
}

const ThrowCase kThrowCases[] = {
    {"Awake", [](EngineFixture&, Probe& t) { t.onAwake = Throw; }},
    {"OnEnable", [](EngineFixture&, Probe& t) { t.onEnable = Throw; }},
    {"Start", [](EngineFixture&, Probe& t) { t.onStart = Throw; }},
    {"FixedUpdate", [](EngineFixture&, Probe& t) { t.onFixedUpdate = Throw; }},
    {"Update", [](EngineFixture&, Probe& t) { t.onUpdate = Throw; }},
    {"LateUpdate", [](EngineFixture&, Probe& t) { t.onLateUpdate = Throw; }},
    {"OnDisable", [](EngineFixture&, Probe& t) { t.onDisable = Throw; }},
    {"OnDestroy", [](EngineFixture&, Probe& t) { t.onDestroy = Throw; }},
    {"a routine", [](EngineFixture&, Probe& t) { t.onStart = [&t] { t.StartRoutine(ThrowInFirstStep()); }; }},
    {"delayed call \"Bad\"", [](EngineFixture&, Probe& t) { t.onAwake = [&t] { t.Invoke("Bad", 0, Throw); }; }},
    {"OnApplicationFocus", [](EngineFixture&, Probe& t) { t.onFocus = [](bool) { Throw(); }; }},
};

INSTANTIATE_TEST_SUITE_P(Cases, EngineExceptionContainment, testing::ValuesIn(kThrowCases), [](const auto& info) {
  std::string name;
  // gtest allows only letters, digits and underscores in these names, so delayed call "Bad"
  // becomes delayedcallBad. The cast matters because isalnum is undefined for negative char
  // values.
  for (char c : std::string(info.param.callback))
    if (std::isalnum(static_cast<unsigned char>(c))) name += c;
  return name;
});

TEST(EngineExceptionContainment, PostedWorkThatThrowsDoesNotStopTheRest) {
  EngineFixture f;
  platform::LogCapture log;
  int ran = 0;
  // Both items are drained by the same Step, the throwing one first.
  f.Engine().Post([] { throw std::runtime_error("posted boom"); });
  f.Engine().Post([&] { ++ran; });
  f.runner.Step();
  EXPECT_EQ(ran, 1);
  EXPECT_TRUE(log.Contains(platform::LogLevel::Error, "posted main-thread work: posted boom"));
}

TEST(EngineExceptionContainment, AComponentThatThrowsInUpdateKeepsGettingUpdates) {
  EngineFixture f;
  platform::LogCapture log;
  int updates = 0;
  // The hook throws in each of the three frames, so a component that was switched off after its
  // first exception would stop at 1.
  f.AddProbe("T", nullptr, false).onUpdate = [&] {
    ++updates;
    throw 42;  // not a std::exception
  };
  f.runner.RunFrames(3);
  EXPECT_EQ(updates, 3);
  EXPECT_TRUE(log.Contains("(not a std::exception)"));
}

}  // namespace
