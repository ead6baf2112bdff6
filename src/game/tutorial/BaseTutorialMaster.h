#pragma once
// Keeps, for each tutorial of the game, the step its player has reached, stored under "tutorial:" + the
// tutorial type's member name. The static operations act on the registry and on the store of the one
// tutorial master of the process.
#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "game/TutorialDefinition.h"
#include "platform/engine/Component.h"

class BaseLocalStorage;

class BaseTutorialMaster : public platform::Component {
public:
  static constexpr const char* STORAGE_KEY_PREFIX = "tutorial:";

  BaseLocalStorage* BaseLocalStorageRef = nullptr;
  std::vector<std::shared_ptr<TutorialDefinition>> Tutorials;  // scene data, extended by the subclass

  BaseTutorialMaster();
  ~BaseTutorialMaster() override;

  // Whether the host must hold back computer moves.
  virtual bool PauseAI() const { return _pauseAI; }
  virtual bool MainTutorialActive() const { return false; }
  // Registers every definition under its type (a later one replaces an earlier one) and loads its step.
  virtual void Init();

  // -1 for a type that is not registered.
  static std::int32_t GetCurrentTutorialStep(std::int32_t type);
  // The step is from 0 to the step count less two.
  static bool TutorialByTypeIsActive(std::int32_t type);
  // Finishes whichever listed step is current and gives its number; -1 when none is. A tutorial past
  // its last step turns to -1 (over) at its next finishing attempt.
  static std::int32_t FinishTutorialSteps(std::int32_t type, std::span<const std::int32_t> steps);
  // Both release the computer players: a tutorial left in a holding step must not stop later games.
  static void ResetTutorial(std::int32_t type);  // step 0
  static void SkipTutorial(std::int32_t type);   // step -1

protected:
  static std::string StorageKey(const TutorialDefinition& tutorial);
  static void SetStep(TutorialDefinition& tutorial, std::int32_t step);

  bool _pauseAI = false;

private:
  static TutorialDefinition* Find(std::int32_t type);

  static std::map<std::int32_t, std::shared_ptr<TutorialDefinition>> _tutorialsByType;
  static BaseTutorialMaster* _instance;
};
