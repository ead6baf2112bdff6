// Routines: when each awaitable resumes, child waits, stopping, and freeing of frames.
#include <gtest/gtest.h>

#include <memory>

#include "EngineTestSupport.h"

namespace {

using engine_test::EngineFixture;
using engine_test::Journal;
using engine_test::Probe;
using platform::Engine;
using platform::Routine;
using platform::RoutineHandle;
using platform::RoutineStatus;

// "<tag> <phase>@<frame>": where and when a routine step ran.
void Mark(Journal& journal, Engine& engine, const std::string& tag) {
  // Between frames the phase reads None and the count is that of the last frame, so a step run
  // before the first frame gives "None@0".
  journal.Add(tag + " " + platform::ToString(engine.Phase()) + "@" + std::to_string(engine.GetClock().FrameCount()));
}

// Records a destructor call, to see when a routine's frame is freed.
struct FrameLocal {
  // The journal is held by reference and must outlive the routine's frame, which may be freed as
  // late as engine shutdown.
  FrameLocal(Journal& journal, std::string tag) : journal(journal), tag(std::move(tag)) {}
  ~FrameLocal() { journal.Add("~" + tag); }
  Journal& journal;
  std::string tag;
};

// The awaitable is taken by value, so it lives in the coroutine frame while the routine is
// suspended; a reference to the caller's temporary would dangle after the first suspension.
template <typename Wait>
Routine WaitOnce(Journal& journal, Engine& engine, Wait wait) {
  Mark(journal, engine, "before");
  co_await std::move(wait);
  Mark(journal, engine, "after");
}

// --- Each awaitable, started between frames or from Update -------------------------------------------

struct AwaitCase {
  const char* name;
  bool startInUpdate;  // else between frames, before frame 1
  // The flag is passed by reference because the predicates must see it change in frame 3, long
  // after the routine was made.
  std::function<Routine(Journal&, Engine&, bool& flag)> routine;
  const char* expected;  // journal over four frames of 0.25 s; `flag` is set in the Update of frame 3
};

void PrintTo(const AwaitCase& c, std::ostream* out) { *out << c.name; }

class EngineAwaitableTiming : public testing::TestWithParam<AwaitCase> {};

TEST_P(EngineAwaitableTiming, ResumesAtTheDocumentedPoint) {
  EngineFixture f;
  bool flag = false;
  Probe& host = f.AddProbe("H", nullptr, false);
  host.onUpdate = [&] {
    // Checking for frame 1 starts the routine only once, although the hook runs in all four
    // frames.
    if (f.Clock().FrameCount() == 1 && GetParam().startInUpdate)
      host.StartRoutine(GetParam().routine(f.journal, f.Engine(), flag));
    // Update comes before the Routines phase, so a predicate that waits for the flag sees it in
    // the same frame: "after Routines@3".
    if (f.Clock().FrameCount() == 3) flag = true;
  };
  f.journal.Take();
  // The first step runs inside StartRoutine, up to the first suspension, which gives "before
  // None@0" here.
  if (!GetParam().startInUpdate) host.StartRoutine(GetParam().routine(f.journal, f.Engine(), flag));
  for (int i = 0; i < 4; ++i) f.Frame(0.25);
  EXPECT_EQ(f.journal.TakeWithout({"|", "Start H"}), GetParam().expected);
}

// The start point decides the resume frame. A wait of 0.5 s begun between frames is paid by frames
// 1 and 2 and ends in Routines@2. Begun in the Update of frame 1, whose 0.25 s is already on the
// clock, it needs frames 2 and 3. A wait of zero seconds still skips the Routines phase of the
// current frame.
const AwaitCase kAwaitCases[] = {
    {"NextFrameFromOutside", false,
     [](Journal& j, Engine& e, bool&) { return WaitOnce(j, e, platform::NextFrame{}); },
     "before None@0, after Routines@1"},
    {"NextFrameFromUpdate", true,
     [](Journal& j, Engine& e, bool&) { return WaitOnce(j, e, platform::NextFrame{}); },
     "before Update@1, after Routines@2"},
    {"SecondsOnGameTime", false,
     [](Journal& j, Engine& e, bool&) { return WaitOnce(j, e, platform::WaitForSeconds{0.5}); },
     "before None@0, after Routines@2"},
    {"SecondsFromUpdateCountFromThatFrame", true,
     [](Journal& j, Engine& e, bool&) { return WaitOnce(j, e, platform::WaitForSeconds{0.5}); },
     "before Update@1, after Routines@3"},
    {"ZeroSecondsIsNextFrame", true,
     [](Journal& j, Engine& e, bool&) { return WaitOnce(j, e, platform::WaitForSeconds{0}); },
     "before Update@1, after Routines@2"},
    {"WaitUntilChecksOncePerFrame", false,
     [](Journal& j, Engine& e, bool& flag) { return WaitOnce(j, e, platform::WaitUntil([&flag] { return flag; })); },
     "before None@0, after Routines@3"},
    {"WaitUntilAlreadyTrueGoesOn", false,
     [](Journal& j, Engine& e, bool&) { return WaitOnce(j, e, platform::WaitUntil([] { return true; })); },
     "before None@0, after None@0"},
    {"WaitWhile", false,
     [](Journal& j, Engine& e, bool& flag) { return WaitOnce(j, e, platform::WaitWhile([&flag] { return !flag; })); },
     "before None@0, after Routines@3"},
    {"EndOfFrameFromOutsideIsTheNextFrames", false,
     [](Journal& j, Engine& e, bool&) { return WaitOnce(j, e, platform::EndOfFrame{}); },
     "before None@0, after EndOfFrame@1"},
    {"EndOfFrameFromUpdateIsThisFrames", true,
     [](Journal& j, Engine& e, bool&) { return WaitOnce(j, e, platform::EndOfFrame{}); },
     "before Update@1, after EndOfFrame@1"},
};

INSTANTIATE_TEST_SUITE_P(Cases, EngineAwaitableTiming, testing::ValuesIn(kAwaitCases),
                         [](const auto& info) { return std::string(info.param.name); });

Routine EndOfFrameTwice(Journal& journal, Engine& engine) {
  co_await platform::EndOfFrame{};
  Mark(journal, engine, "first");
  co_await platform::EndOfFrame{};  // awaited inside the EndOfFrame phase: the next frame's
  Mark(journal, engine, "second");
}

TEST(EngineRoutine, EndOfFrameAwaitedDuringEndOfFrameWaitsForTheNextFrame) {
  EngineFixture f;
  Probe& host = f.AddProbe("H", nullptr, false);
  f.journal.Take();
  host.StartRoutine(EndOfFrameTwice(f.journal, f.Engine()));
  // Three frames for two waits: the third shows that nothing more is journaled once the routine
  // has finished.
  f.runner.RunFrames(3);
  EXPECT_EQ(f.journal.Take(), "Start H, first EndOfFrame@1, second EndOfFrame@2");
}

TEST(EngineRoutine, WaitForSecondsFollowsTimeScale) {
  EngineFixture f;
  Probe& host = f.AddProbe("H", nullptr, false);
  f.Clock().SetTimeScale(0.5);
  // One second of game time at 0.125 s per frame takes 8 frames: after 7 the clock has moved 0.875
  // s and the routine must still be running.
  auto handle = host.StartRoutine(WaitOnce(f.journal, f.Engine(), platform::WaitForSeconds{1}));
  f.runner.RunFrames(7, 0.25);  // 0.125 s of game time per frame
  EXPECT_TRUE(handle.IsRunning());
  f.runner.Step(0.25);
  EXPECT_EQ(handle.Status(), RoutineStatus::Finished);
}

TEST(EngineRoutine, WaitForSecondsDoesNotSlipAFrameOnRoundedSums) {
  EngineFixture f;
  Probe& host = f.AddProbe("H", nullptr, false);
  auto handle = host.StartRoutine(WaitOnce(f.journal, f.Engine(), platform::WaitForSeconds{1}));
  // Comparing the summed time strictly with 1 would fail in frame 10 and finish the wait in frame
  // 11, so the wait has to tolerate rounding.
  f.runner.RunFrames(10, 0.1);  // ten times 0.1 sums to a hair under 1.0
  EXPECT_EQ(handle.Status(), RoutineStatus::Finished);
}

// --- Awaiting other routines -------------------------------------------------------------------------

Routine Child(Journal& journal, Engine& engine, int frames, bool fail) {
  // With zero frames the loop body never runs, and the child ends in its first step without
  // suspending.
  for (int i = 0; i < frames; ++i) co_await platform::NextFrame{};
  Mark(journal, engine, "child ends");
  // Thrown after the mark, so a failing child leaves the same "child ends" line as a healthy one.
  if (fail) throw std::runtime_error("child failed");
}

Routine ParentOfInlineChild(Journal& journal, Engine& engine, int frames, bool fail) {
  // Awaiting the Routine itself, not a handle, makes the child part of the parent: stopping the
  // parent stops it too. An exception in the child is logged but not passed on, so the parent
  // continues after this line either way.
  co_await Child(journal, engine, frames, fail);
  Mark(journal, engine, "parent goes on");
}

struct ChildCase {
  const char* name;
  int childFrames;
  bool childFails;
  const char* expected;
};

void PrintTo(const ChildCase& c, std::ostream* out) { *out << c.name; }

class EngineChildWait : public testing::TestWithParam<ChildCase> {};

TEST_P(EngineChildWait, ParentResumesRightAfterTheChildsLastStep) {
  EngineFixture f;
  platform::LogCapture log;
  Probe& host = f.AddProbe("H", nullptr, false);
  f.journal.Take();
  auto parent = host.StartRoutine(ParentOfInlineChild(f.journal, f.Engine(), GetParam().childFrames, GetParam().childFails));
  f.runner.RunFrames(3);
  EXPECT_EQ(f.journal.TakeWithout({"Start H"}), GetParam().expected);
  // The parent counts as Finished even when the child threw.
  EXPECT_EQ(parent.Status(), RoutineStatus::Finished);
  // Checks both directions: the error is logged if the child fails and absent if it does not.
  EXPECT_EQ(log.Contains(platform::LogLevel::Error, "child failed"), GetParam().childFails);
}

// The parent's mark always carries the child's phase and frame. With 2 child frames, the child
// suspends at None@0, resumes in Routines@1 and ends in Routines@2, and the parent goes on there
// without losing a frame.
const ChildCase kChildCases[] = {
    {"ChildEndsInItsFirstStep", 0, false, "child ends None@0, parent goes on None@0"},
    {"ChildEndsLater", 2, false, "child ends Routines@2, parent goes on Routines@2"},
    {"ChildThrows", 1, true, "child ends Routines@1, parent goes on Routines@1"},
};

INSTANTIATE_TEST_SUITE_P(Cases, EngineChildWait, testing::ValuesIn(kChildCases),
                         [](const auto& info) { return std::string(info.param.name); });

Routine AwaitHandle(Journal& journal, Engine& engine, RoutineHandle other) {
  // A handle refers to a routine that was started on its own, here even on another component. The
  // wait is over when that routine ends, and being stopped counts as an end.
  co_await other;
  Mark(journal, engine, "awaiter goes on");
}

Routine Forever() {
  // Has no end of its own; a routine like this leaves only by being stopped, which makes it a
  // steady target for the stop tests.
  for (;;) co_await platform::NextFrame{};
}

TEST(EngineRoutine, AwaitingAStoppedRoutineResumesInTheRoutinesPhase) {
  EngineFixture f;
  Probe& host = f.AddProbe("H", nullptr, false);
  Probe& other = f.AddProbe("O", nullptr, false);
  auto target = other.StartRoutine(Forever());
  auto awaiter = host.StartRoutine(AwaitHandle(f.journal, f.Engine(), target));
  f.runner.Step();
  f.journal.Take();
  // The stop happens in the Update of frame 2, but the awaiter is not resumed from inside
  // StopRoutine. It goes on later in the same frame, hence "Routines@2".
  host.onUpdate = [&] { other.StopRoutine(target); };
  f.runner.Step();
  EXPECT_EQ(target.Status(), RoutineStatus::Stopped);
  EXPECT_EQ(f.journal.Take(), "awaiter goes on Routines@2");
}

TEST(EngineRoutine, StoppingTheParentStopsItsInlineChild) {
  EngineFixture f;
  Probe& host = f.AddProbe("H", nullptr, false);
  auto parent = host.StartRoutine(ParentOfInlineChild(f.journal, f.Engine(), 5, false));
  host.StopRoutine(parent);
  // The count is zero right after the stop, so neither the parent nor the child is left running.
  EXPECT_EQ(f.Engine().RunningRoutineCount(), 0u);
  // The child would have ended in frame 5, so six frames are enough to show that its mark never
  // comes.
  f.runner.RunFrames(6);
  EXPECT_EQ(f.journal.Take(), "Awake H, OnEnable H, Start H");
}

// --- Stopping and freeing ------------------------------------------------------------------------------

Routine HoldsALocal(Journal& journal, std::string tag) {
  // The loop below never ends, so this local is destroyed only when the frame itself is. A "~a" in
  // the journal therefore marks the moment the frame was freed.
  FrameLocal local(journal, tag);
  // Ten seconds is far beyond what these tests run, so the routine stays suspended.
  for (;;) co_await platform::WaitForSeconds{10};
}

TEST(EngineRoutine, DestroyingTheComponentFreesItsFramesAtOnce) {
  EngineFixture f;
  Probe& host = f.AddProbe("H", nullptr, false);
  auto a = host.StartRoutine(HoldsALocal(f.journal, "a"));
  auto b = host.StartRoutine(HoldsALocal(f.journal, "b"));
  f.runner.Step();
  f.journal.Take();
  f.Scene().Destroy(host.Object());
  EXPECT_EQ(a.Status(), RoutineStatus::Stopped);
  EXPECT_EQ(b.Status(), RoutineStatus::Stopped);
  // Frames go when the routines stop, before OnDisable.
  const std::string journal = f.journal.Take();
  // The order in which one component's routines are freed is left open; what counts is that both
  // go before OnDisable.
  EXPECT_TRUE(journal == "~a, ~b, OnDisable H, OnDestroy H" || journal == "~b, ~a, OnDisable H, OnDestroy H") << journal;
}

TEST(EngineRoutine, DisablingStopsAndReEnablingDoesNotRestart) {
  EngineFixture f;
  Probe& host = f.AddProbe("H", nullptr, false);
  auto handle = host.StartRoutine(HoldsALocal(f.journal, "a"));
  f.journal.Take();
  // Deactivating the object stops its routines for good: the handle still reads Stopped after
  // reactivation, and OnEnable brings nothing back.
  host.Object().SetActive(false);
  host.Object().SetActive(true);
  EXPECT_EQ(handle.Status(), RoutineStatus::Stopped);
  EXPECT_EQ(f.journal.Take(), "~a, OnDisable H, OnEnable H");
  EXPECT_EQ(f.Engine().RunningRoutineCount(), 0u);
}

Routine DestroysItsOwnHost(Journal& journal, platform::Scene& scene, platform::GameObject& host) {
  FrameLocal local(journal, "local");
  co_await platform::NextFrame{};
  journal.Add("destroying");
  // Called in the Routines phase, so the host lasts until the end of the frame and the current
  // step runs on to its next co_await. That wait is never resumed: the frame is freed, with
  // "~local", before the host's OnDisable.
  scene.Destroy(host);
  journal.Add("still in the step");
  co_await platform::NextFrame{};
  journal.Add("never");
}

TEST(EngineRoutine, ARoutineThatDestroysItsHostEndsAtItsNextSuspension) {
  EngineFixture f;
  Probe& host = f.AddProbe("H", nullptr, false);
  auto handle = host.StartRoutine(DestroysItsOwnHost(f.journal, f.Scene(), host.Object()));
  f.journal.Take();
  f.runner.RunFrames(3);
  EXPECT_EQ(handle.Status(), RoutineStatus::Stopped);
  EXPECT_EQ(f.journal.Take(), "Start H, destroying, still in the step, ~local, OnDisable H, OnDestroy H");
}

Routine StopsItself(Journal& journal, Probe& host, RoutineHandle* self) {
  // This wait is needed: the first step runs inside StartRoutine, before the caller has assigned
  // the returned handle. One frame later *self is filled in.
  co_await platform::NextFrame{};
  // The stop does not cut the running step short. "after stop" is still journaled, and the routine
  // ends at the next co_await.
  host.StopRoutine(*self);
  journal.Add("after stop");
  co_await platform::NextFrame{};
  journal.Add("never");
}

TEST(EngineRoutine, StopRoutineFromInsideItself) {
  EngineFixture f;
  Probe& host = f.AddProbe("H", nullptr, false);
  f.journal.Take();
  // Declared ahead of the start because the routine keeps a pointer to it; it must stay in place
  // while the routine runs.
  RoutineHandle self;
  self = host.StartRoutine(StopsItself(f.journal, host, &self));
  f.runner.RunFrames(3);
  EXPECT_EQ(self.Status(), RoutineStatus::Stopped);
  EXPECT_EQ(f.journal.Take(), "Start H, after stop");
}

TEST(EngineRoutine, StopAllRoutinesLeavesOtherComponentsAlone) {
  EngineFixture f;
  Probe& a = f.AddProbe("A", nullptr, false);
  Probe& b = f.AddProbe("B", nullptr, false);
  auto a1 = a.StartRoutine(Forever());
  auto a2 = a.StartRoutine(Forever());
  auto b1 = b.StartRoutine(Forever());
  a.StopAllRoutines();
  b.StopRoutine(a1);  // not b's: ignored
  EXPECT_EQ(a1.Status(), RoutineStatus::Stopped);
  EXPECT_EQ(a2.Status(), RoutineStatus::Stopped);
  EXPECT_TRUE(b1.IsRunning());
  f.runner.Step();
  // The one left is b1, still running after a full frame.
  EXPECT_EQ(f.Engine().RunningRoutineCount(), 1u);
}

TEST(EngineRoutine, StartOnAnInactiveComponentIsRefused) {
  EngineFixture f;
  platform::LogCapture log;
  Probe& host = f.AddProbe("H", nullptr, false);
  host.SetEnabled(false);
  f.journal.Take();
  // A refused start still returns a handle, one that reads Stopped. The body never runs, so the
  // journal lacks even the "before" mark that WaitOnce writes in its first step.
  auto handle = host.StartRoutine(WaitOnce(f.journal, f.Engine(), platform::NextFrame{}));
  EXPECT_EQ(handle.Status(), RoutineStatus::Stopped);
  EXPECT_EQ(f.journal.Take(), "");
  EXPECT_TRUE(log.Contains(platform::LogLevel::Warning, "not active and enabled"));
}

TEST(EngineRoutine, StartInAwakeIsAllowed) {
  EngineFixture f;
  RoutineHandle handle;
  f.Scene().Build([&] {
    Probe& host = f.AddProbe("H", nullptr, false);
    // Awake comes before OnEnable, so at this point the component has not been enabled yet;
    // starting a routine is accepted all the same. Build leaves time to set the hook.
    host.onAwake = [&] { handle = host.StartRoutine(Forever()); };
  });
  EXPECT_TRUE(handle.IsRunning());
}

TEST(EngineRoutine, EngineShutdownFreesSuspendedFrames) {
  // Journal and handle are declared outside the block because both are used after the runner is
  // gone: the frame's destructor writes to the one, and the other is asked for its status.
  Journal journal;
  RoutineHandle handle;
  {
    platform::HeadlessRunner runner;
    auto& host = runner.GetScene().CreateObject("H").AddComponent<Probe>(journal, "H", false);
    handle = host.StartRoutine(HoldsALocal(journal, "a"));
    runner.Step();
    journal.Take();
  }
  EXPECT_EQ(handle.Status(), RoutineStatus::Stopped);
  EXPECT_EQ(journal.Take(), "~a, OnDisable H, OnDestroy H");
}

Routine ThrowsAt(int step) {
  // With step 0 the throw comes in the first step, inside StartRoutine. With step 2 it comes after
  // two waits, in the Routines phase of frame 2.
  for (int i = 0; i < step; ++i) co_await platform::NextFrame{};
  throw std::runtime_error("routine broke at step " + std::to_string(step));
}

TEST(EngineRoutine, AnExceptionEndsTheRoutineAndIsLogged) {
  for (int step : {0, 2}) {
    SCOPED_TRACE(step);
    EngineFixture f;
    platform::LogCapture log;
    Probe& host = f.AddProbe("H", nullptr, false);
    auto broken = host.StartRoutine(ThrowsAt(step));
    // Started after the broken one, so for step 0 this line is reached only if the exception did
    // not escape from StartRoutine.
    auto healthy = host.StartRoutine(Forever());
    f.runner.RunFrames(3);
    // Failed is kept apart from Stopped, so a holder of the handle can tell an exception from a
    // deliberate stop.
    EXPECT_EQ(broken.Status(), RoutineStatus::Failed);
    EXPECT_TRUE(healthy.IsRunning());
    EXPECT_TRUE(log.Contains(platform::LogLevel::Error, "routine broke at step " + std::to_string(step)));
    EXPECT_TRUE(log.Contains("engine_test::Probe on H"));
  }
}

TEST(EngineRoutine, AThrowingPredicateEndsTheRoutine) {
  EngineFixture f;
  platform::LogCapture log;
  Probe& host = f.AddProbe("H", nullptr, false);
  int calls = 0;
  auto handle = host.StartRoutine(WaitOnce(f.journal, f.Engine(), platform::WaitUntil([&]() -> bool {
    // The first check comes at the co_await inside StartRoutine and returns false, so the routine
    // suspends. The second, in frame 1, throws.
    if (++calls > 1) throw std::runtime_error("predicate broke");
    return false;
  })));
  f.runner.RunFrames(2);
  EXPECT_EQ(handle.Status(), RoutineStatus::Failed);
  // Still 2 after the second frame: once the predicate has thrown it is not asked again.
  EXPECT_EQ(calls, 2);
  EXPECT_TRUE(log.Contains(platform::LogLevel::Error, "predicate broke"));
}

// The tag is taken by value because it is read only after the suspension, when the caller's
// temporary string is gone.
Routine Tagged(Journal& journal, Engine& engine, std::string tag) {
  co_await platform::NextFrame{};
  Mark(journal, engine, tag);
}

TEST(EngineRoutine, RoutinesResumeInStartOrderNotComponentOrder) {
  EngineFixture f;
  Probe& a = f.AddProbe("A", nullptr, false);
  Probe& b = f.AddProbe("B", nullptr, false);
  // B's routine is started first although A was added first. Start follows the order of the
  // components, while the routines resume in the order they were started.
  b.StartRoutine(Tagged(f.journal, f.Engine(), "b"));
  a.StartRoutine(Tagged(f.journal, f.Engine(), "a"));
  f.journal.Take();
  f.runner.Step();
  EXPECT_EQ(f.journal.Take(), "Start A, Start B, b Routines@1, a Routines@1");
}

}  // namespace

namespace {

platform::Routine WaitOnSharedState(std::shared_ptr<bool> done, long& useCountAfter) {
  // Named first: a temporary lambda with this capture would not compile (see Awaitables.h).
  auto ready = [done] { return *done; };
  co_await platform::WaitUntil(ready);
  // Read while the named lambda is still in scope but after the awaitable is gone. A fourth owner
  // here would mean that a copy of the predicate had been left behind.
  useCountAfter = done.use_count();
}

TEST(EngineRoutine, PredicateCapturesSurviveTheWait) {
  EngineFixture f;
  Probe& host = f.AddProbe("H", nullptr, false);
  auto done = std::make_shared<bool>(false);
  long useCountAfter = 0;
  auto handle = host.StartRoutine(WaitOnSharedState(done, useCountAfter));
  // The predicate is false in this frame, so its capture has to survive a whole frame of waiting
  // before the next Step finds it true.
  f.runner.Step();
  *done = true;
  f.runner.Step();
  EXPECT_EQ(handle.Status(), RoutineStatus::Finished);
  EXPECT_EQ(useCountAfter, 3);  // ours, the parameter, the named lambda's capture
  // Only the test's own pointer is left: the finished routine's frame has been freed, even though
  // the handle still exists.
  EXPECT_EQ(done.use_count(), 1);
}

}  // namespace

namespace {

platform::Routine StartAndAwait(Probe& host, Journal& journal, Engine& engine) {
  // The child runs as a routine of its own on the same host, and the parent waits through the
  // handle. That temporary lives in the parent's frame until the whole co_await expression is
  // done, so it outlasts the suspension.
  co_await host.StartRoutine(Child(journal, engine, 1, false));  // a temporary handle
  Mark(journal, engine, "parent goes on");
}

TEST(EngineRoutine, AwaitingTheHandleStartRoutineReturns) {
  EngineFixture f;
  Probe& host = f.AddProbe("H", nullptr, false);
  f.journal.Take();
  auto parent = host.StartRoutine(StartAndAwait(host, f.journal, f.Engine()));
  f.runner.RunFrames(2);
  EXPECT_EQ(parent.Status(), RoutineStatus::Finished);
  // The child needs one frame, and the parent goes on in the same Routines phase, just as it does
  // with an inline child.
  EXPECT_EQ(f.journal.TakeWithout({"Start H"}), "child ends Routines@1, parent goes on Routines@1");
}

}  // namespace
