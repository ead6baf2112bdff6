// Scene loading: progress held at 0.9, deferred activation, kept objects, failures.
#include <gtest/gtest.h>

#include "EngineTestSupport.h"

namespace {

using engine_test::EngineFixture;
using engine_test::Probe;

// Scene 0 ("Loading") has a kept root K and a normal root L; scene 1 ("Main") has root M.
struct LoadFixture : EngineFixture {
  LoadFixture() {
    // The builders run when their scene is loaded, not here. They capture this, so the fixture
    // must outlive the engine's use of them.
    Engine().Scenes().Register(0, "Loading", [this](platform::Engine&) {
      Probe& keeper = AddProbe("K", nullptr, false);
      keeper.Object().DontDestroyOnLoad();
      AddProbe("L", nullptr, false);
    });
    Engine().Scenes().Register(1, "Main", [this](platform::Engine&) {
      Probe& main = AddProbe("M", nullptr, false);
      main.value = 42;
      // Both the value and this callback are set after AddProbe has returned, yet the tests expect
      // "Awake M, M.value=42". That holds only if Awake waits until the builder is through, so a
      // builder may finish configuring a component after adding it.
      main.onAwake = [this, &main] { journal.Add("M.value=" + std::to_string(main.value)); };
    });
  }
};

TEST(EngineSceneLoad, ProgressHoldsAtNinetyPercentUntilActivationIsAllowed) {
  LoadFixture f;
  ASSERT_TRUE(f.Engine().Scenes().Load(0));
  EXPECT_EQ(f.Engine().Scenes().ActiveIndex(), 0);
  // Drops the Awake and OnEnable entries of scene 0, so the next Take shows just what the async
  // load's frames cause.
  f.journal.Take();

  auto operation = f.Engine().Scenes().LoadAsync(1);
  operation->SetAllowSceneActivation(false);
  std::vector<float> progress;
  for (int i = 0; i < 5; ++i) {
    f.runner.Step();
    progress.push_back(operation->Progress());
  }
  // The first three steps report 0.3, 0.6 and 0.9, then the value stays put while activation is
  // forbidden. Meanwhile scene 0 keeps running: L is still found, and K and L get their Start.
  EXPECT_EQ(progress, (std::vector<float>{0.3f, 0.6f, 0.9f, 0.9f, 0.9f}));
  EXPECT_FALSE(operation->IsDone());
  EXPECT_NE(f.Scene().FindOrNull("L"), nullptr);
  EXPECT_EQ(f.journal.Take(), "Start K, Start L");

  operation->SetAllowSceneActivation(true);
  f.runner.Step();
  EXPECT_TRUE(operation->IsDone());
  EXPECT_FALSE(operation->Failed());
  EXPECT_EQ(operation->Progress(), 1.0f);
  EXPECT_EQ(f.Engine().Scenes().ActiveIndex(), 1);
  EXPECT_EQ(f.Engine().Scenes().ActiveName(), "Main");
  // The old scene's non-kept objects end before the new scene wakes; the new one starts next frame.
  EXPECT_EQ(f.journal.Take(), "OnDisable L, OnDestroy L, Awake M, M.value=42, OnEnable M");
  EXPECT_NE(f.Scene().FindOrNull("K"), nullptr);
  EXPECT_EQ(f.Scene().FindOrNull("L"), nullptr);
  f.runner.Step();
  EXPECT_EQ(f.journal.Take(), "Start M");
}

// The coroutine keeps both parameters as references, so the engine and the journal must outlive
// it. The operation handle lives in the coroutine frame, which is why the wait conditions can
// capture it by reference across suspensions.
platform::Routine LoadMainThenReport(platform::Engine& engine, engine_test::Journal& journal) {
  auto operation = engine.Scenes().LoadAsync(1);
  operation->SetAllowSceneActivation(false);
  co_await platform::WaitUntil([&operation] { return operation->Progress() >= 0.9f; });
  journal.Add("ready at frame " + std::to_string(engine.GetClock().FrameCount()));
  operation->SetAllowSceneActivation(true);
  co_await platform::WaitUntil([&operation] { return operation->IsDone(); });
  journal.Add("done at frame " + std::to_string(engine.GetClock().FrameCount()));
}

TEST(EngineSceneLoad, ARoutineOnAKeptObjectDrivesTheLoad) {
  LoadFixture f;
  f.Engine().Scenes().Load(0);
  // The routine has to sit on K: L is destroyed when Main activates, and the routine must still be
  // there afterwards to see IsDone.
  Probe& keeper = *f.Scene().FindOrNull("K")->GetComponent<Probe>();
  auto handle = keeper.StartRoutine(LoadMainThenReport(f.Engine(), f.journal));
  f.journal.Take();
  // The cap of 20 frames turns a stalled load into a failed assertion instead of an endless loop.
  ASSERT_TRUE(f.runner.RunUntil([&] { return !handle.IsRunning(); }, 20));
  EXPECT_EQ(handle.Status(), platform::RoutineStatus::Finished);
  // 0.9 is reached in frame 3's SceneLoading phase, seen by the routine in frame 4, which allows
  // activation in that frame's SceneLoading phase; frame 5 starts M and the routine sees IsDone.
  EXPECT_EQ(f.journal.Take(),
            "Start K, Start L, ready at frame 4, OnDisable L, OnDestroy L, Awake M, M.value=42, OnEnable M, "
            "Start M, done at frame 5");
}

TEST(EngineSceneLoad, LoadFromInsideACallbackWaitsForTheSceneLoadingPhase) {
  LoadFixture f;
  f.Engine().Scenes().Load(0);
  Probe& l = *f.Scene().FindOrNull("L")->GetComponent<Probe>();
  // The request is accepted in the middle of L's update, but the switch comes later in the same
  // frame. Destroying L at once would pull the object out from under its own callback. One Step is
  // enough to complete it, unlike LoadAsync with its three progress steps.
  l.onUpdate = [&] {
    EXPECT_TRUE(f.Engine().Scenes().Load(1));
    EXPECT_EQ(f.Engine().Scenes().ActiveIndex(), 0);  // not yet: L is still running
    f.journal.Add("requested");
  };
  f.journal.Take();
  f.runner.Step();
  EXPECT_EQ(f.Engine().Scenes().ActiveIndex(), 1);
  EXPECT_EQ(f.journal.Take(), "Start K, Start L, requested, OnDisable L, OnDestroy L, Awake M, M.value=42, OnEnable M");
}

TEST(EngineSceneLoad, UnknownBuildIndexFailsAtOnce) {
  LoadFixture f;
  platform::LogCapture log;
  auto operation = f.Engine().Scenes().LoadAsync(7);
  EXPECT_TRUE(operation->IsDone());
  EXPECT_TRUE(operation->Failed());
  EXPECT_FALSE(f.Engine().Scenes().Load(7));
  EXPECT_TRUE(log.Contains(platform::LogLevel::Error, "no scene has build index 7"));
  // No scene was ever loaded, so the active index is still -1 and the failed requests have not
  // touched it.
  EXPECT_EQ(f.Engine().Scenes().ActiveIndex(), -1);
}

TEST(EngineSceneLoad, ABuilderThatThrowsIsLoggedAndWhatItBuiltStays) {
  LoadFixture f;
  platform::LogCapture log;
  f.Engine().Scenes().Register(2, "Broken", [&](platform::Engine&) {
    f.AddProbe("Half", nullptr, false);
    throw std::runtime_error("builder broke");
  });
  auto operation = f.Engine().Scenes().LoadAsync(2);
  // Three frames take the load through 0.3, 0.6 and 0.9, and activation, allowed by default, runs
  // the builder in the third. Half therefore has Awake and OnEnable but no Start yet.
  f.runner.RunFrames(3);
  EXPECT_TRUE(operation->IsDone());
  EXPECT_TRUE(operation->Failed());
  EXPECT_TRUE(log.Contains(platform::LogLevel::Error, "builder broke"));
  EXPECT_EQ(f.journal.Take(), "Awake Half, OnEnable Half");
}

TEST(EngineSceneLoad, QueuedLoadsRunOneAfterTheOther) {
  LoadFixture f;
  auto first = f.Engine().Scenes().LoadAsync(0);
  auto second = f.Engine().Scenes().LoadAsync(1);
  f.runner.RunFrames(3);
  EXPECT_TRUE(first->IsDone());
  // The first load used up all three frames. The second has not begun to progress while it waits
  // its turn, and needs three frames of its own.
  EXPECT_EQ(second->Progress(), 0.0f);
  f.runner.RunFrames(3);
  EXPECT_TRUE(second->IsDone());
  EXPECT_EQ(f.Engine().Scenes().ActiveIndex(), 1);
  EXPECT_NE(f.Scene().FindOrNull("K"), nullptr);
  EXPECT_NE(f.Scene().FindOrNull("M"), nullptr);
  // The roots are K, kept from scene 0, and M. L went away when scene 1 was activated.
  EXPECT_EQ(f.Scene().Roots().size(), 2u);
}

}  // namespace
