/*
 * Installs the settings, class factory and rules proxy that the game code reaches through global
 * pointers, then builds the computer player on a headless scene. The destructor puts the earlier
 * factory and settings back, so environments must be nested, not interleaved. Tables need a live
 * environment, since they create their objects through the installed factory.
 */
#include "SimEnvironment.h"

#include "core/GameSettingsDefaults.h"
#include "game/tutorial/MavoAIWrapper.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"

namespace sim {

MavoGameSettings& SimSettings() {
  static MavoGameSettings* settings = [] {
    auto* made = new MavoGameSettings();  // lives as long as the process: tables may outlive any owner
    FillDefaultGameSettings(*made);
    made->RoundStructure = BaseGameSettings::GameRoundStructure::SingleRound;
    return made;
  }();
  return *settings;
}

void ConfigureSimRules(MavoGameDataManipulator& rules) { rules.BaseGameSettingsRef = &SimSettings(); }

SimEnvironment::SimEnvironment() {
  // Saved before Init, so that the destructor restores what was there earlier.
  _previousSettings = BaseGameSettings::Instance;
  SimSettings().Init();
  _previousFactory = BaseGlobalClassFactory::Instance;
  BaseGlobalClassFactory::Instance = &_factory;
  _factory.GameRulesProxyRef = &_rulesProxy;
  _rulesProxy.Init();
  ConfigureSimRules(_searchRules);
  _searchRules.RandomSourceRef = &_searchRandom;

  _runner.GetScene().Build([this] {
    platform::GameObject& object = _runner.GetScene().CreateObject("ComputerPlayer");
    _ai = &object.AddComponent<MavoAIWrapper>();
    _ai->GameDataManipulatorRef = &_searchRules;
    _ai->GameRulesProxyRef = &_rulesProxy;
  });
  // Runs after the build callback has set the references to the rules and the proxy.
  _ai->Init();
}

SimEnvironment::~SimEnvironment() {
  BaseGlobalClassFactory::Instance = _previousFactory;
  BaseGameSettings::Instance = _previousSettings;
}

void SimEnvironment::UseTutorial(MavoTutorialMaster* tutorial) {
  _ai->MavoTutorialMasterRef = tutorial;
  _ai->Init();
}

}  // namespace sim
