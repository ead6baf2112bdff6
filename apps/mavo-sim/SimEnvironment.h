#pragma once
// What a simulation needs around the tables: the settings, the class factory and the rules registry
// installed as the start-up does, and the computer player as a scene component on a headless engine.
#include <memory>

#include "core/MavoGameSettings.h"
#include "game/MavoGameDataManipulator.h"
#include "game/MavoGameRulesProxy.h"
#include "game/MavoGlobalClassFactory.h"
#include "platform/crypto/RandomSource.h"
#include "platform/engine/HeadlessRunner.h"

class MavoAIWrapper;
class MavoTutorialMaster;

namespace sim {

// The settings of the simulated games: the game's own values (stakes, commission, four seats), with
// single-round games.
MavoGameSettings& SimSettings();
// Points the rules engine at those settings.
void ConfigureSimRules(MavoGameDataManipulator& rules);

class SimEnvironment {
public:
  SimEnvironment();
  ~SimEnvironment();
  SimEnvironment(const SimEnvironment&) = delete;
  SimEnvironment& operator=(const SimEnvironment&) = delete;

  platform::HeadlessRunner& Runner() { return _runner; }
  MavoAIWrapper& AI() { return *_ai; }
  MavoGameDataManipulator& SearchRules() { return _searchRules; }

  // Points the computer player at a tutorial master and runs its Init again.
  void UseTutorial(MavoTutorialMaster* tutorial);

private:
  MavoGlobalClassFactory _factory;
  MavoGameRulesProxy _rulesProxy;
  BaseGlobalClassFactory* _previousFactory = nullptr;
  BaseGameSettings* _previousSettings = nullptr;
  MavoGameDataManipulator _searchRules;  // the search never draws; the source only makes sure of it
  platform::SeededRandom _searchRandom{0};
  platform::HeadlessRunner _runner;
  MavoAIWrapper* _ai = nullptr;
};

}  // namespace sim
