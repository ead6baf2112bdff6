// Named delayed calls: due-time order, ties, cancellation, and their life with the component.
#include <gtest/gtest.h>

#include "EngineTestSupport.h"

namespace {

using engine_test::EngineFixture;
using engine_test::Probe;

struct Scheduled {
  const char* host;  // "A" or "B"
  const char* name;
  double delay;
};

// The expected text is the whole journal after three frames, without the Start lines.
struct OrderCase {
  const char* name;
  std::vector<Scheduled> calls;
  const char* expected;  // frames of 0.25 s separated by "|"
};

void PrintTo(const OrderCase& c, std::ostream* out) { *out << c.name; }

class EngineDelayedCallOrder : public testing::TestWithParam<OrderCase> {};

TEST_P(EngineDelayedCallOrder, FiresInDueTimeOrderTiesInSchedulingOrder) {
  EngineFixture f;
  Probe& a = f.AddProbe("A", nullptr, false);
  Probe& b = f.AddProbe("B", nullptr, false);
  f.journal.Take();
  for (const auto& call : GetParam().calls) {
    Probe& host = std::string(call.host) == "A" ? a : b;
    const std::string label = std::string(call.host) + "." + call.name;
    // The label is captured by value because it is local to this loop pass, while the call runs
    // frames later.
    host.Invoke(call.name, call.delay, [&f, label] { f.journal.Add(label); });
  }
  // The frames end at game times 0.25, 0.5 and 0.75.
  for (int i = 0; i < 3; ++i) f.Frame(0.25);
  EXPECT_EQ(f.journal.TakeWithout({"Start A", "Start B"}), GetParam().expected);
}

// A delay of 0.3 is not yet due at 0.25, so it fires in the second frame, at 0.5. In the case with
// one name used three times, the call scheduled second is due first; the two due at 0.5 follow
// together, since scheduling a name again does not replace the earlier call.
const OrderCase kOrderCases[] = {
    {"ByDueTime", {{"A", "late", 0.5}, {"A", "early", 0.25}}, "|, A.early, |, A.late, |"},
    {"TiesKeepSchedulingOrderAcrossComponents",
     {{"B", "x", 0.25}, {"A", "y", 0.25}, {"B", "z", 0.25}},
     "|, B.x, A.y, B.z, |, |"},
    {"SameNameSeveralTimes", {{"A", "n", 0.5}, {"A", "n", 0.25}, {"A", "n", 0.5}}, "|, A.n, |, A.n, A.n, |"},
    {"ZeroAndNegativeDelaysFireInTheNextFrame", {{"A", "neg", -1}, {"A", "zero", 0}}, "|, A.neg, A.zero, |, |"},
    {"DueBetweenFramesFiresAtTheFirstFrameAfter", {{"A", "p", 0.3}}, "|, |, A.p, |"},
};

INSTANTIATE_TEST_SUITE_P(Cases, EngineDelayedCallOrder, testing::ValuesIn(kOrderCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(EngineDelayedCall, CancelInvokeCancelsEveryCallOfThatNameOnThatComponentOnly) {
  EngineFixture f;
  Probe& a = f.AddProbe("A", nullptr, false);
  Probe& b = f.AddProbe("B", nullptr, false);
  // Each call adds a different power of ten, so the total tells which ones ran: 1100 is "Other" on
  // A plus "TimeOut" on B.
  int fired = 0;
  a.Invoke("TimeOut", 1, [&] { fired += 1; });
  a.Invoke("TimeOut", 2, [&] { fired += 10; });
  a.Invoke("Other", 1, [&] { fired += 100; });
  b.Invoke("TimeOut", 1, [&] { fired += 1000; });
  EXPECT_TRUE(a.IsInvoking("TimeOut"));
  a.CancelInvoke("TimeOut");
  EXPECT_FALSE(a.IsInvoking("TimeOut"));
  EXPECT_TRUE(a.IsInvoking("Other"));
  EXPECT_TRUE(b.IsInvoking("TimeOut"));
  f.runner.RunFor(3);
  EXPECT_EQ(fired, 1100);
  EXPECT_FALSE(a.IsInvoking());
  EXPECT_EQ(f.Engine().PendingDelayedCallCount(), 0u);
}

// Both calls are due in the same frame, so cancelling has to work on a call whose time has already
// come.
TEST(EngineDelayedCall, ACallCancelledByAnEarlierOneInTheSameFrameDoesNotFire) {
  EngineFixture f;
  Probe& a = f.AddProbe("A", nullptr, false);
  std::vector<std::string> fired;
  a.Invoke("first", 0.25, [&] {
    fired.push_back("first");
    a.CancelInvoke("second");
  });
  a.Invoke("second", 0.25, [&] { fired.push_back("second"); });
  f.runner.Step(0.25);
  EXPECT_EQ(fired, std::vector<std::string>{"first"});
}

// Delayed calls run after Update, so a zero delay set there is met in the same frame. One set from
// inside a delayed call waits for the next frame, which keeps a call that reschedules itself with
// no delay from looping forever within one frame.
TEST(EngineDelayedCall, ScheduledInUpdateWithNoDelayFiresThisFrameAndFromACallNextFrame) {
  EngineFixture f;
  Probe& a = f.AddProbe("A", nullptr, false);
  std::vector<std::uint64_t> firedInFrame;
  auto record = [&] { firedInFrame.push_back(f.Clock().FrameCount()); };
  a.onUpdate = [&] {
    // Schedules once only; later frames would add more entries to the record.
    if (f.Clock().FrameCount() != 1) return;
    a.Invoke("fromUpdate", 0, [&, record] {
      record();
      a.Invoke("fromCall", 0, record);
    });
  };
  f.runner.RunFrames(3);
  EXPECT_EQ(firedInFrame, (std::vector<std::uint64_t>{1, 2}));
}

TEST(EngineDelayedCall, RunsOnGameTime) {
  EngineFixture f;
  Probe& a = f.AddProbe("A", nullptr, false);
  bool fired = false;
  a.Invoke("slow", 1, [&] { fired = true; });
  f.Clock().SetTimeScale(0);
  f.runner.RunFrames(100, 0.25);
  EXPECT_FALSE(fired);
  f.Clock().SetTimeScale(4);
  // One frame of 0.25 s at scale 4 is the full second of game time the call waits for.
  f.runner.Step(0.25);
  EXPECT_TRUE(fired);
}

TEST(EngineDelayedCall, KeepsFiringWhileDisabledAndIsCancelledOnDestroy) {
  EngineFixture f;
  Probe& a = f.AddProbe("A", nullptr, false);
  int fired = 0;
  a.Invoke("tick", 0.25, [&] { ++fired; });
  a.Invoke("later", 0.5, [&] { fired += 100; });
  // Deactivating the object does not hold back its calls: "tick" still fires. Destroying it does,
  // so "later", due at 0.5, never adds its 100.
  a.Object().SetActive(false);
  f.runner.Step(0.25);
  EXPECT_EQ(fired, 1);
  f.Scene().Destroy(a.Object());
  f.runner.RunFrames(4, 0.25);
  EXPECT_EQ(fired, 1);
  EXPECT_EQ(f.Engine().PendingDelayedCallCount(), 0u);
}

TEST(EngineDelayedCall, InvokeOnADestroyedComponentIsIgnored) {
  EngineFixture f;
  platform::LogCapture log;
  Probe& a = f.AddProbe("A", nullptr, false);
  Probe& b = f.AddProbe("B", nullptr, false);
  // Invoke comes in the same update as Destroy, while the reference to b is still in use. The call
  // is refused with a warning that gives its name, and is not queued.
  a.onUpdate = [&] {
    if (f.Clock().FrameCount() != 1) return;
    f.Scene().Destroy(b.Object());
    b.Invoke("late", 0, [] { ADD_FAILURE() << "fired on a destroyed component"; });
  };
  f.runner.RunFrames(2);
  EXPECT_TRUE(log.Contains(platform::LogLevel::Warning, "Invoke(\"late\") on destroyed"));
}

// The exception is caught around the single call, so others due in the same frame are not lost.
// The log line gives the call name, component type, object and exception text.
TEST(EngineDelayedCall, AThrowingCallIsLoggedAndTheNextStillFires) {
  EngineFixture f;
  platform::LogCapture log;
  Probe& a = f.AddProbe("A", nullptr, false);
  bool second = false;
  a.Invoke("Broken", 0.25, [] { throw std::runtime_error("call broke"); });
  a.Invoke("Fine", 0.25, [&] { second = true; });
  f.runner.Step(0.25);
  EXPECT_TRUE(second);
  EXPECT_TRUE(log.Contains(platform::LogLevel::Error, "delayed call \"Broken\" of engine_test::Probe on A: call broke"));
}

}  // namespace

namespace {

// Stands for a timeout that is restarted very often: cancelled entries must not pile up or fire
// later.
TEST(EngineDelayedCall, ManyCancelledReschedulesLeaveExactlyTheLastOne) {
  EngineFixture f;
  Probe& a = f.AddProbe("A", nullptr, false);
  Probe& b = f.AddProbe("B", nullptr, false);
  int fired = 0, other = 0;
  b.Invoke("Keep", 0.5, [&] { ++other; });
  for (int i = 0; i < 10'000; ++i) {
    a.CancelInvoke("TurnTimeout");
    // Capturing i by value tells which call fired. The last is due at about 1.9999 s, within the 3
    // s run.
    a.Invoke("TurnTimeout", 1 + i * 1e-4, [&fired, i] { fired = i; });
  }
  // One is "Keep" on B, the other the latest "TurnTimeout" on A.
  EXPECT_EQ(f.Engine().PendingDelayedCallCount(), 2u);
  f.runner.RunFor(3, 0.25);
  EXPECT_EQ(fired, 9'999);
  EXPECT_EQ(other, 1);
  EXPECT_EQ(f.Engine().PendingDelayedCallCount(), 0u);
}

}  // namespace
