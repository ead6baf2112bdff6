#pragma once
// A headless engine with the settings and local storage of a real scene over a fresh memory store.
#include <memory>

#include "core/GameSettingsDefaults.h"
#include "core/MavoGameSettings.h"
#include "core/MavoLocalStorage.h"
#include "support/TempDir.h"
#include "platform/base/Log.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/HeadlessRunner.h"
#include "platform/engine/Scene.h"
#include "platform/prefs/PreferenceStore.h"

namespace core_testing {

class CoreTestScene {
public:
  explicit CoreTestScene(std::shared_ptr<platform::MemoryPreferenceStore> store = std::make_shared<platform::MemoryPreferenceStore>())
      : DataDir(true), Store(std::move(store)) {
    platform::Log::SetStderrEnabled(false);
    platform::SetPreferenceStore(Store);
    Runner.GetScene().Build([this] {
      platform::GameObject& object = Runner.GetScene().CreateObject("Services");
      Settings = &object.AddComponent<MavoGameSettings>();
      Storage = &object.AddComponent<MavoLocalStorage>();
      FillDefaultGameSettings(*Settings);
      Settings->LocalStorageVersion = "test1_";
      Settings->LocalStorageRef = Storage;
      Storage->BaseGameSettingsRef = Settings;
    });
    Settings->Init();
  }
  ~CoreTestScene() { platform::SetPreferenceStore(nullptr); }

  platform::Scene& Scene() { return Runner.GetScene(); }

  testing_support::TempDir DataDir;  // device id and other files stay out of the real data folder
  std::shared_ptr<platform::MemoryPreferenceStore> Store;
  platform::HeadlessRunner Runner;
  MavoGameSettings* Settings = nullptr;
  MavoLocalStorage* Storage = nullptr;
};

}  // namespace core_testing
