/*
 * Tracks tutorial progress in a static registry keyed by type, and sends each later step change
 * through SetStep, which updates the definition and then the local storage. Init fills the
 * registry from Tutorials and loads the stored steps, so lookups by type find nothing until it has
 * run.
 */
#include "game/tutorial/BaseTutorialMaster.h"

#include "core/BaseLocalStorage.h"
#include "platform/base/Log.h"

std::map<std::int32_t, std::shared_ptr<TutorialDefinition>> BaseTutorialMaster::_tutorialsByType;
BaseTutorialMaster* BaseTutorialMaster::_instance = nullptr;

BaseTutorialMaster::BaseTutorialMaster() { _instance = this; }

BaseTutorialMaster::~BaseTutorialMaster() {
  // A newer master may have taken over _instance; the destruction of an older one must then leave
  // the pointer and the shared registry alone.
  if (_instance != this) return;
  _instance = nullptr;
  _tutorialsByType.clear();
}

void BaseTutorialMaster::Init() {
  for (const auto& tutorial : Tutorials) {
    if (!tutorial) continue;
    _tutorialsByType[tutorial->TutorialType] = tutorial;
    tutorial->CurrentStep = BaseLocalStorageRef ? BaseLocalStorageRef->GetSetting<std::int32_t>(StorageKey(*tutorial), 0) : 0;
  }
}

std::string BaseTutorialMaster::StorageKey(const TutorialDefinition& tutorial) {
  return STORAGE_KEY_PREFIX + tutorial.TutorialTypeName;
}

TutorialDefinition* BaseTutorialMaster::Find(std::int32_t type) {
  auto entry = _tutorialsByType.find(type);
  return entry == _tutorialsByType.end() ? nullptr : entry->second.get();
}

void BaseTutorialMaster::SetStep(TutorialDefinition& tutorial, std::int32_t step) {
  tutorial.CurrentStep = step;
  if (_instance && _instance->BaseLocalStorageRef) _instance->BaseLocalStorageRef->SetSetting<std::int32_t>(StorageKey(tutorial), step);
  else platform::Log::Warning("tutorial ", tutorial.TutorialTypeName, " step ", step, " not stored: no local storage");
}

std::int32_t BaseTutorialMaster::GetCurrentTutorialStep(std::int32_t type) {
  const TutorialDefinition* tutorial = Find(type);
  return tutorial ? tutorial->CurrentStep : -1;
}

bool BaseTutorialMaster::TutorialByTypeIsActive(std::int32_t type) {
  const TutorialDefinition* tutorial = Find(type);
  // With a StepCount of 5, steps 0 to 3 are active, while 4, the last step, is not.
  return tutorial && tutorial->CurrentStep >= 0 && tutorial->CurrentStep <= tutorial->StepCount - 2;
}

std::int32_t BaseTutorialMaster::FinishTutorialSteps(std::int32_t type, std::span<const std::int32_t> steps) {
  TutorialDefinition* tutorial = Find(type);
  if (!tutorial) return -1;
  if (tutorial->CurrentStep >= tutorial->StepCount) {
    SetStep(*tutorial, -1);
    return -1;
  }
  // One call finishes at most one step: with current step 3 and the list {3, 4}, step 3 is
  // finished, the tutorial moves to 4, and the return keeps 4 from being finished as well.
  for (std::int32_t step : steps) {
    if (step != tutorial->CurrentStep) continue;
    SetStep(*tutorial, step + 1);
    return step;
  }
  return -1;
}

void BaseTutorialMaster::ResetTutorial(std::int32_t type) {
  if (TutorialDefinition* tutorial = Find(type)) SetStep(*tutorial, 0);
  if (_instance) _instance->_pauseAI = false;
}

void BaseTutorialMaster::SkipTutorial(std::int32_t type) {
  if (TutorialDefinition* tutorial = Find(type)) SetStep(*tutorial, -1);
  if (_instance) _instance->_pauseAI = false;
}
