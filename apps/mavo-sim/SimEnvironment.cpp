#include "SimEnvironment.h"

#include "game/tutorial/MavoAIWrapper.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"

namespace sim {

void ConfigureSimRules(MavoGameDataManipulator& rules) {
  rules.Settings.RoundStructure = TurnMechanicsSettings::GameRoundStructure::SingleRound;
  rules.Settings.AvailableSeats = 4;
}

SimEnvironment::SimEnvironment() {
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
  _ai->Init();
}

SimEnvironment::~SimEnvironment() { BaseGlobalClassFactory::Instance = _previousFactory; }

void SimEnvironment::UseTutorial(MavoTutorialMaster* tutorial) {
  _ai->MavoTutorialMasterRef = tutorial;
  _ai->Init();
}

}  // namespace sim
