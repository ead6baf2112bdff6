// Lifecycle order: each case scripts a scene and compares the whole callback journal.
#include <gtest/gtest.h>

#include "EngineTestSupport.h"
#include "platform/engine/Weak.h"

namespace {

using engine_test::EngineFixture;
using engine_test::Probe;

// The expected text is the journal joined with ", ", where "|" marks the start of each f.Frame().
// A case that calls Take() halfway drops what came before, usually the Awake and OnEnable lines of
// its setup.
struct LifecycleCase {
  const char* name;
  std::function<void(EngineFixture&)> script;
  const char* expected;
};

void PrintTo(const LifecycleCase& c, std::ostream* out) { *out << c.name; }

class EngineLifecycleOrder : public testing::TestWithParam<LifecycleCase> {};

// Each case gets a fresh fixture, so frame counts start at 0 and no objects carry over.
TEST_P(EngineLifecycleOrder, JournalMatches) {
  EngineFixture f;
  GetParam().script(f);
  EXPECT_EQ(f.journal.Take(), GetParam().expected);
}

const LifecycleCase kLifecycleCases[] = {
    {"CreatedBetweenFramesStartsInTheNextFrame",
     [](EngineFixture& f) {
       // Outside Build and outside a frame, AddProbe runs Awake and OnEnable before it returns, so
       // A is fully awake before B exists. Start waits for the next frame.
       f.AddProbe("A");
       f.AddProbe("B");
       f.Frame();
       f.Frame();
     },
     "Awake A, OnEnable A, Awake B, OnEnable B, |, Start A, Start B, Update A, Update B, LateUpdate A, "
     "LateUpdate B, |, Update A, Update B, LateUpdate A, LateUpdate B"},

    {"CreatedDuringUpdateWakesAtOnceAndUpdatesNextFrame",
     [](EngineFixture& f) {
       Probe& a = f.AddProbe("A");
       a.onUpdate = [&] {
         // The frame check keeps the hook from adding another B in frame 2. B wakes inside A's
         // Update but gets neither Update nor LateUpdate until it has started in frame 2.
         if (f.Clock().FrameCount() == 1) f.AddProbe("B");
       };
       f.journal.Take();
       f.Frame();
       f.Frame();
     },
     "|, Start A, Update A, Awake B, OnEnable B, LateUpdate A, |, Start B, Update A, Update B, LateUpdate A, "
     "LateUpdate B"},

    {"InactiveParentDefersAwakeUntilActivated",
     [](EngineFixture& f) {
       // P carries no component, so creating and activating it adds nothing to the journal itself.
       // Its inactive state is what holds back B's Awake.
       auto& parent = f.Scene().CreateObject("P");
       parent.SetActive(false);
       f.AddProbe("B", &parent);
       f.Frame();
       f.journal.Add("activate");
       parent.SetActive(true);
       f.Frame();
     },
     "|, activate, Awake B, OnEnable B, |, Start B, Update B, LateUpdate B"},

    {"DisabledComponentAwakesButDoesNotEnableOrStart",
     [](EngineFixture& f) {
       // Inside Build the probe is disabled before it wakes, so the journal has Awake but no
       // OnEnable. Outside Build, AddProbe would already have enabled it.
       f.Scene().Build([&] { f.AddProbe("A").SetEnabled(false); });
       f.Frame();
       f.journal.Add("enable");
       f.Scene().Roots()[0]->GetComponent<Probe>()->SetEnabled(true);
       f.Frame();
     },
     "Awake A, |, enable, OnEnable A, |, Start A, Update A, LateUpdate A"},

    {"EnabledDuringUpdateStartsNextFrame",
     [](EngineFixture& f) {
       Probe& a = f.AddProbe("A");
       Probe& b = f.AddProbe("B");
       b.SetEnabled(false);
       // B's OnEnable comes at once, in the middle of A's Update, but B sits out the rest of that
       // frame, LateUpdate included, because it has not started.
       a.onUpdate = [&] { b.SetEnabled(true); };
       f.journal.Take();
       f.Frame();
       a.onUpdate = nullptr;
       f.Frame();
     },
     "|, Start A, Update A, OnEnable B, LateUpdate A, |, Start B, Update A, Update B, LateUpdate A, LateUpdate B"},

    {"DestroyLaterObjectDuringUpdateSkipsItsUpdateAndEndsAtFrameEnd",
     [](EngineFixture& f) {
       Probe& a = f.AddProbe("A");
       Probe& b = f.AddProbe("B");
       f.AddProbe("C");
       f.Frame();
       // A runs before B, so B loses its turn in this very Update and in LateUpdate. OnDisable and
       // OnDestroy still wait for the end of the frame, after C's LateUpdate.
       a.onUpdate = [&] { f.Scene().Destroy(b.Object()); };
       f.journal.Take();
       f.Frame();
     },
     "|, Update A, Update C, LateUpdate A, LateUpdate C, OnDisable B, OnDestroy B"},

    {"DestroySelfDuringUpdate",
     [](EngineFixture& f) {
       Probe& a = f.AddProbe("A");
       f.AddProbe("B");
       f.Frame();
       // The Update in progress completes and is journaled, A's LateUpdate is skipped, and the
       // second frame shows that A is gone.
       a.onUpdate = [&] { f.Scene().Destroy(a.Object()); };
       f.journal.Take();
       f.Frame();
       f.Frame();
     },
     "|, Update A, Update B, LateUpdate B, OnDisable A, OnDestroy A, |, Update B, LateUpdate B"},

    {"DestroyOutsideAFrameEndsAtOnceParentFirst",
     [](EngineFixture& f) {
       Probe& a = f.AddProbe("A");
       f.AddProbe("B", &a.Object());
       f.journal.Take();
       // With no frame running, the destruction is complete when Destroy returns, which the
       // "after" mark proves. The parent gets both of its callbacks before the child gets its
       // first.
       f.Scene().Destroy(a.Object());
       f.journal.Add("after");
     },
     "OnDisable A, OnDestroy A, OnDisable B, OnDestroy B, after"},

    {"DestroyNeverAwokenGetsNoCallbacks",
     [](EngineFixture& f) {
       auto& parent = f.Scene().CreateObject("P");
       parent.SetActive(false);
       f.AddProbe("B", &parent);
       // B never woke under the inactive parent, so it has nothing to undo: no OnDisable, no
       // OnDestroy, only the frame mark.
       f.Scene().Destroy(parent);
       f.Frame();
     },
     "|"},

    {"DeactivateParentDisablesSubtreeAndReactivateDoesNotAwakeOrStartAgain",
     [](EngineFixture& f) {
       Probe& a = f.AddProbe("A");
       f.AddProbe("B", &a.Object());
       f.Frame();
       f.journal.Take();
       // The whole subtree is disabled at once, parent first. Reactivating brings OnEnable only,
       // since Awake and Start happen once in a component's life.
       a.Object().SetActive(false);
       f.Frame();
       a.Object().SetActive(true);
       f.Frame();
     },
     "OnDisable A, OnDisable B, |, OnEnable A, OnEnable B, |, Update A, Update B, LateUpdate A, LateUpdate B"},

    {"ChildDeactivatedSelfStaysInactiveWhenParentReactivates",
     [](EngineFixture& f) {
       Probe& a = f.AddProbe("A", nullptr, false);
       Probe& b = f.AddProbe("B", &a.Object(), false);
       // B's own flag stays false whatever the parent does. That is why B has a single OnDisable,
       // and why the parent's return enables A alone.
       b.Object().SetActive(false);
       a.Object().SetActive(false);
       a.Object().SetActive(true);
     },
     "Awake A, OnEnable A, Awake B, OnEnable B, OnDisable B, OnDisable A, OnEnable A"},

    {"BuildWakesEverythingAfterTheBuilderInCreationOrder",
     [](EngineFixture& f) {
       f.Scene().Build([&] {
         Probe& a = f.AddProbe("A");
         Probe& b = f.AddProbe("B", &a.Object());
         // The value is set after both probes were added, yet A's Awake reads 7, because no Awake
         // runs before the builder returns. Objects made in one Build can therefore rely on each
         // other's setup.
         b.value = 7;
         a.onAwake = [&] { f.journal.Add("A sees B.value=" + std::to_string(b.value)); };
         f.journal.Add("built");
       });
     },
     "built, Awake A, A sees B.value=7, OnEnable A, Awake B, OnEnable B"},

    {"ReparentUnderInactiveParentDisables",
     [](EngineFixture& f) {
       auto& hidden = f.Scene().CreateObject("Hidden");
       hidden.SetActive(false);
       Probe& a = f.AddProbe("A", nullptr, false);
       // Moving under an inactive parent acts like deactivation, and moving back to the root like
       // activation, without a second Awake.
       a.Object().SetParent(&hidden);
       a.Object().SetParent(nullptr);
     },
     "Awake A, OnEnable A, OnDisable A, OnEnable A"},

    {"FixedUpdateRunsAfterStartAndBeforeUpdate",
     [](EngineFixture& f) {
       // Start comes before the first fixed step, and all the fixed steps a frame owes run before
       // its single Update.
       f.Clock().SetFixedDeltaTime(0.1);
       f.AddProbe("A");
       f.journal.Take();
       f.Frame(0.25);  // 0.25 s owed: two fixed steps, 0.05 carried
       f.Frame(0.25);  // 0.30 s owed: three steps
     },
     "|, Start A, FixedUpdate A, FixedUpdate A, Update A, LateUpdate A, |, FixedUpdate A, FixedUpdate A, "
     "FixedUpdate A, Update A, LateUpdate A"},

    {"DestroyComponentAloneKeepsItsObject",
     [](EngineFixture& f) {
       auto& object = f.Scene().CreateObject("O");
       Probe& a = object.AddComponent<Probe>(f.journal, "A");
       object.AddComponent<Probe>(f.journal, "B");
       f.Frame();
       f.journal.Take();
       // This destroys the component, not the object. B on the same object keeps updating, and the
       // component list shrinks from 2 to 1.
       f.Scene().Destroy(a);
       f.Frame();
       f.journal.Add(std::to_string(object.Components().size()) + " left");
     },
     "OnDisable A, OnDestroy A, |, Update B, LateUpdate B, 1 left"},

    {"OnDestroyMayDestroyOthersInTheSameDestructionPoint",
     [](EngineFixture& f) {
       Probe& a = f.AddProbe("A", nullptr, false);
       Probe& b = f.AddProbe("B", nullptr, false);
       // The request arrives while A is being destroyed. B must go within the same outer Destroy
       // call, so the object count is already 0 with no frame run.
       a.onDestroy = [&] { f.Scene().Destroy(b.Object()); };
       f.journal.Take();
       f.Scene().Destroy(a.Object());
       f.journal.Add(std::to_string(f.Scene().ObjectCount()) + " objects");
     },
     "OnDisable A, OnDestroy A, OnDisable B, OnDestroy B, 0 objects"},
};

// The case names go to gtest unchanged, so they must be unique and contain only letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Cases, EngineLifecycleOrder, testing::ValuesIn(kLifecycleCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(EngineLifecycle, WeakRefsTurnNullWhenDestroyIsRequestedNotWhenFreed) {
  EngineFixture f;
  Probe& a = f.AddProbe("A", nullptr, false);
  Probe& b = f.AddProbe("B", nullptr, false);
  platform::Weak<Probe> weakB(b);
  platform::Weak<platform::GameObject> weakObject(b.Object());
  // Starts as true so that the test fails if the hook never runs.
  bool seenDuringFrame = true;
  a.onUpdate = [&] {
    f.Scene().Destroy(b.Object());
    // B is still waiting for the end of the frame here, but both weak references must already read
    // as null, so that nobody picks up an object that is on its way out.
    seenDuringFrame = weakB.Get() != nullptr || weakObject.Get() != nullptr;
  };
  f.Frame();
  EXPECT_FALSE(seenDuringFrame);
  EXPECT_FALSE(weakB);
  EXPECT_EQ(f.Scene().FindOrNull("B"), nullptr);
}

TEST(EngineLifecycle, EngineShutdownEndsEveryComponent) {
  // Declared outside the block because the probes write to it while the runner is being torn down;
  // it has to outlive them.
  engine_test::Journal journal;
  {
    platform::HeadlessRunner runner;
    auto& a = runner.GetScene().CreateObject("A");
    a.AddComponent<Probe>(journal, "A");
    a.CreateChild("B").AddComponent<Probe>(journal, "B");
    runner.Step();
    // Drops everything up to the end of the first frame, leaving only what the shutdown adds.
    journal.Take();
  }
  EXPECT_EQ(journal.Take(), "OnDisable A, OnDestroy A, OnDisable B, OnDestroy B");
}

TEST(EngineLifecycle, CreateUnderDestroyedParentIsRefusedLoudly) {
  EngineFixture f;
  platform::LogCapture log;
  auto& parent = f.Scene().CreateObject("P");
  // A sits on a child of P, so destroying P from A's Update takes A along at the end of the frame.
  // The false argument keeps Update and LateUpdate lines out of the journal.
  Probe& a = f.AddProbe("A", &parent, false);
  a.onUpdate = [&] {
    f.Scene().Destroy(parent);
    // The refusal still returns a usable reference, to an object that is already marked destroyed.
    // Adding a component to it works, but that probe never gets a callback: no O shows up in the
    // journal.
    auto& orphan = f.Scene().CreateObject("Orphan", &parent);
    orphan.AddComponent<Probe>(f.journal, "O");
    EXPECT_TRUE(orphan.IsDestroyed());
  };
  f.Frame();
  EXPECT_TRUE(log.Contains(platform::LogLevel::Error, "parent P is destroyed"));
  EXPECT_EQ(f.Scene().ObjectCount(), 0u);
  EXPECT_EQ(f.journal.Take(), "Awake A, OnEnable A, |, Start A, OnDisable A, OnDestroy A");
}

}  // namespace
