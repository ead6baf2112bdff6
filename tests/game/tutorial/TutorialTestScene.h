/*
 * Builds a running tutorial master for one test and records what it tells its view and its host.
 * The constructor installs the memory store, wires the components inside the scene build, and then
 * initialises settings, storage and tutorial in that order. Tests drive the master through the
 * overlay's events or by direct calls, and read the outcome from the two recorders and from the
 * stored step.
 */
#pragma once
// The tutorial master in a scene with real settings and local storage over a memory store, a recording
// overlay and a recording host, and the registries and computer player of the simulator.
#include <memory>
#include <string>
#include <vector>

#include "game/FactorySavedGameCodec.h"
#include "SimEnvironment.h"
#include "core/GameSettingsDefaults.h"
#include "core/MavoGameSettings.h"
#include "core/MavoLocalStorage.h"
#include "game/BaseGlobalClassFactory.h"
#include "game/tutorial/MavoAIWrapper.h"
#include "game/tutorial/MavoTutorialMaster.h"
#include "platform/base/Log.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "platform/prefs/PreferenceStore.h"
#include "support/TempDir.h"

namespace tutorial_test {

using Steps = MavoTutorialMain::StepTypes;

// Notes each step it is told to show, repeats included. Tests raise the events inherited from the
// view interface to act as its buttons.
class RecordingOverlay : public IMavoTutorialMainView {
public:
  void Init() override { ++Inits; }
  void ShowTutorialStep(Steps step) override { Shown.push_back(static_cast<int>(step)); }
  int Inits = 0;
  std::vector<int> Shown;
};

class RecordingHost : public IMavoTutorialHost {
public:
  void TutorialGameShuffle() override { ++Shuffles; }
  void SetPauseSingle(bool isPaused) override { Pauses.push_back(isPaused); }
  int Shuffles = 0;
  std::vector<bool> Pauses;
};

// The preference store is global, so two of these scenes should not be alive at once: the later
// one replaces the store and the first destructor clears it.
class TutorialTestScene {
public:
  // storedStep: the main tutorial's step in the store before the start-up; none: never stored.
  explicit TutorialTestScene(std::optional<int> storedStep = std::nullopt)
      : DataDir(true), Store(std::make_shared<platform::MemoryPreferenceStore>()) {
    platform::Log::SetStderrEnabled(false);
    platform::SetPreferenceStore(Store);
    platform::Scene& scene = Environment.Runner().GetScene();
    scene.Build([&] {
      platform::GameObject& object = scene.CreateObject("Services");
      Settings = &object.AddComponent<MavoGameSettings>();
      Storage = &object.AddComponent<MavoLocalStorage>();
      Tutorial = &object.AddComponent<MavoTutorialMaster>();
      FillDefaultGameSettings(*Settings);
      Settings->LocalStorageVersion = "test1_";
      Settings->LocalStorageRef = Storage;
      Storage->BaseGameSettingsRef = Settings;
      Storage->SavedGameCodecRef = std::make_shared<FactorySavedGameCodec>();
      Tutorial->BaseLocalStorageRef = Storage;
      Tutorial->MavoTutorialMainViewRef = &Overlay;
      Tutorial->MavoMasterClientRef = &Host;
    });
    Settings->Init();
    Storage->Init();
    // Has to come after the storage is initialised and before the tutorial is, because the
    // tutorial reads its step during Init.
    if (storedStep) Storage->SetSetting<std::int32_t>("tutorial:Main", *storedStep);
    Tutorial->Init();
    Environment.UseTutorial(Tutorial);
  }
  ~TutorialTestScene() { platform::SetPreferenceStore(nullptr); }

  // The odd default shows up when the key was never written, which -1 could not, being a valid
  // stored step.
  int StoredStep() const { return Storage->GetSetting<std::int32_t>("tutorial:Main", 12345); }
  int Step() const { return Tutorial->MainTutorialStep(); }

  testing_support::TempDir DataDir;
  std::shared_ptr<platform::MemoryPreferenceStore> Store;
  sim::SimEnvironment Environment;
  RecordingOverlay Overlay;
  RecordingHost Host;
  // Owned by the scene's object, not by this class; they are set during the build and valid as
  // long as the environment lives.
  MavoGameSettings* Settings = nullptr;
  MavoLocalStorage* Storage = nullptr;
  MavoTutorialMaster* Tutorial = nullptr;
};

}  // namespace tutorial_test
