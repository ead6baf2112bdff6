#pragma once
// One tutorial of the game and the step its player has reached. Steps are numbers of the tutorial's own
// step enumeration; -1 means skipped or over, StepCount means just past the last step.
#include <cstdint>
#include <string>

struct TutorialDefinition {
  std::int32_t TutorialType = 0;
  std::string TutorialTypeName;  // the type's member name: part of the stored key
  std::int32_t StepCount = 0;    // the number of members of the step enumeration
  std::int32_t CurrentStep = 0;

  virtual ~TutorialDefinition() = default;
};
