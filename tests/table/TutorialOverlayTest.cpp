/*
 * Checks which tutorial panels the overlay shows for each step, when they appear, and how its
 * buttons move the tutorial master on. OverlayWorld builds the panels by hand, hands them to the
 * view and starts the master from a stored step. Control runs both ways: the master tells the view
 * which step to show, and the view's button methods change the master's step. Tests read the
 * result from the active flags of the nodes and from MainTutorialStep, running the engine only
 * where a delay matters.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "core/GameSettingsDefaults.h"
#include "core/MavoGameSettings.h"
#include "core/MavoLocalStorage.h"
#include "game/FactorySavedGameCodec.h"
#include "game/tutorial/MavoTutorialMaster.h"
#include "platform/base/Log.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/HeadlessRunner.h"
#include "platform/engine/Scene.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/toolkit/Node.h"
#include "platform/toolkit/Stage.h"
#include "table/tutorial/MavoTutorialMainView.h"

namespace {

namespace tk = platform::toolkit;
using Steps = MavoTutorialMain::StepTypes;

// The overlay with one panel for each of a few steps (two for step 11) and the end-of-game panel, wired
// to the real tutorial master over a memory store.
struct OverlayWorld {
  // Declared before the runner and so destroyed after it: the view, a component in the runner's
  // scene, points to nodes of this stage.
  tk::Stage Stage;
  platform::HeadlessRunner Runner;
  std::shared_ptr<platform::MemoryPreferenceStore> Store = std::make_shared<platform::MemoryPreferenceStore>();
  MavoTutorialMainView* View = nullptr;
  MavoTutorialMaster* Master = nullptr;
  tk::Node* EndOfGame = nullptr;
  tk::Node* Popup = nullptr;
  // The test's own list, in creation order. Pairs in a vector allow the same step twice, which a
  // map would not.
  std::vector<std::pair<Steps, tk::Node*>> Panels;

  // storedStep is the number of the step the master resumes from; it is written to the storage
  // before Master->Init.
  explicit OverlayWorld(int storedStep) {
    platform::Log::SetStderrEnabled(false);
    platform::SetPreferenceStore(Store);
    tk::Node& canvas = Stage.CreateCanvas("Tutorial");
    EndOfGame = &canvas.CreateChild("EndOfGame");
    Popup = &canvas.CreateChild("Popup");
    platform::Scene& scene = Runner.GetScene();
    MavoGameSettings* settings = nullptr;
    MavoLocalStorage* storage = nullptr;
    scene.Build([&] {
      platform::GameObject& services = scene.CreateObject("Services");
      settings = &services.AddComponent<MavoGameSettings>();
      storage = &services.AddComponent<MavoLocalStorage>();
      Master = &services.AddComponent<MavoTutorialMaster>();
      View = &scene.CreateObject("Overlay").AddComponent<MavoTutorialMainView>();
      FillDefaultGameSettings(*settings);
      settings->LocalStorageVersion = "test1_";
      settings->LocalStorageRef = storage;
      storage->BaseGameSettingsRef = settings;
      storage->SavedGameCodecRef = std::make_shared<FactorySavedGameCodec>();
      Master->BaseLocalStorageRef = storage;
      Master->MavoTutorialMainViewRef = View;
    });
    // Visible() reports in this order. PlayGreen9 stands here twice to prove that a step reveals
    // all of its panels, not just the first.
    for (Steps step : {Steps::Welcome, Steps::PlayGreen9, Steps::PlayGreen9, Steps::AIMoveRed9, Steps::PlayRedCard1,
                       Steps::PlayYellowCard1, Steps::WinnerExplanation}) {
      tk::Node& panel = canvas.CreateChild("Panel" + std::to_string(static_cast<int>(step)));
      panel.SetActive(true);  // the scene leaves them visible; Init hides them
      Panels.emplace_back(step, &panel);
      View->TutorialContainers.push_back({step, &panel});
    }
    View->EndOfGameCanvas = EndOfGame;
    View->InGameTutorialPopup = Popup;
    // The order matters: settings, then storage, then the stored step, and the master last.
    // Master->Init already hides and shows panels, so the containers and canvases above must be
    // set by then.
    settings->Init();
    storage->Init();
    storage->SetSetting<std::int32_t>("tutorial:Main", storedStep);
    Master->Init();
  }
  // The store is global, so it is taken out before the next test installs its own.
  ~OverlayWorld() { platform::SetPreferenceStore(nullptr); }

  // The steps whose panels are visible, one entry per visible panel.
  std::vector<int> Visible() const {
    std::vector<int> steps;
    for (const auto& [step, panel] : Panels)
      if (panel->ActiveSelf()) steps.push_back(static_cast<int>(step));
    return steps;
  }
};

TEST(TutorialOverlay, EachStepShowsItsPanelsAtOnceOrAfterItsDelay) {
  struct Case {
    Steps step;
    double delay;  // 0: at once
    std::vector<int> panels;
    bool endOfGame;
  };
  // Steps run up to 48, WinnerExplanation, so -1 and 49 lie just outside on either side and both
  // must bring up the end-of-game panel.
  const Case cases[] = {
      {Steps::Welcome, 0, {1}, false},
      {Steps::PlayGreen9, 0.5, {11, 11}, false},
      {Steps::AIMoveRed9, 0, {12}, false},
      {Steps::PlayRedCard1, 0.75, {17}, false},
      {Steps::PlayYellowCard1, 1.0, {34}, false},
      {Steps::WinnerExplanation, 0, {48}, false},
      {Steps::WaitForShuffle, 0, {}, false},  // a step without panels
      {static_cast<Steps>(-1), 0, {}, true},
      {static_cast<Steps>(49), 0, {}, true},
  };
  for (const Case& c : cases) {
    // Each world starts with the Welcome panel visible, so an empty list also proves that the
    // earlier panel was hidden.
    OverlayWorld world(1);
    world.View->ShowTutorialStep(c.step);
    const int step = static_cast<int>(c.step);
    EXPECT_EQ(world.EndOfGame->ActiveSelf(), c.endOfGame) << step;
    if (c.delay > 0) {
      // Checks 0.05 s either side of the delay: for PlayGreen9 nothing is visible at 0.45 s and
      // both panels are at 0.55 s. Steps without a delay are checked with no time run at all.
      world.Runner.RunFor(c.delay - 0.05);
      EXPECT_TRUE(world.Visible().empty()) << step;
      world.Runner.RunFor(0.1);
    }
    EXPECT_EQ(world.Visible(), c.panels) << step;
  }
}

TEST(TutorialOverlay, ANewerStepCancelsTheDelayedRevealOfTheOlderOne) {
  OverlayWorld world(1);
  world.View->ShowTutorialStep(Steps::PlayGreen9);
  world.Runner.RunFor(0.2);
  world.View->ShowTutorialStep(Steps::AIMoveRed9);
  // The older reveal was due 0.5 s after its step, so 0.3 s from here. Running a full second would
  // expose it as 11 in the list.
  world.Runner.RunFor(1.0);
  EXPECT_EQ(world.Visible(), std::vector<int>{12});
}

TEST(TutorialOverlay, TheMasterShowsTheStoredStepAndTheSkipButtonEndsTheTutorial) {
  OverlayWorld world(1);
  EXPECT_EQ(world.Visible(), std::vector<int>{1});  // Init hid every panel, then Welcome was shown
  EXPECT_FALSE(world.EndOfGame->ActiveSelf());

  // The view passes the skip to the master, which goes to step -1 and in turn has the view show
  // the end-of-game panel.
  world.View->SkipMainTutorial();
  EXPECT_EQ(world.Master->MainTutorialStep(), -1);
  EXPECT_TRUE(world.Visible().empty());
  EXPECT_TRUE(world.EndOfGame->ActiveSelf());
}

TEST(TutorialOverlay, ContinueAndRestartButtonsDriveTheMaster) {
  OverlayWorld world(1);
  world.View->StartTutorialPressed();
  EXPECT_EQ(world.Master->MainTutorialStep(), static_cast<int>(Steps::WaitForShuffle));
  // A continue button of a step that is not current changes nothing.
  world.View->WinnerExplanationContinuePressed();
  EXPECT_EQ(world.Master->MainTutorialStep(), static_cast<int>(Steps::WaitForShuffle));
  // Restarting goes back to Welcome and shows its panel again, although the step before had none.
  world.View->ResetMainTutorial();
  EXPECT_EQ(world.Master->MainTutorialStep(), static_cast<int>(Steps::Welcome));
  EXPECT_EQ(world.Visible(), std::vector<int>{1});
}

TEST(TutorialOverlay, TheMessageBoxMovesAsideWhileTheMenuIsOpen) {
  OverlayWorld world(1);
  world.View->SetInGameMenuOpen(true);
  EXPECT_FLOAT_EQ(world.Popup->Rect().AnchoredPosition().x, 400);
  world.View->SetInGameMenuOpen(false);
  // Closing the menu returns the box to exactly 0, so opening and closing leaves no offset behind.
  EXPECT_FLOAT_EQ(world.Popup->Rect().AnchoredPosition().x, 0);
}

}  // namespace
