#pragma once
// The tutorial overlay as the tutorial master sees it: it shows the panels of a step and turns its buttons
// into step events. The game table's overlay view implements it.
#include "core/Event.h"
#include "game/MavoTutorialMain.h"

class IMavoTutorialMainView {
public:
  Event<MavoTutorialMain::StepTypes> EFinishTutorialStep;  // a continue button of that step
  Event<> EResetMainTutorial;                              // the restart button
  Event<> ESkipMainTutorial;                               // the skip button

  virtual ~IMavoTutorialMainView() = default;

  virtual void Init() = 0;  // hides every step's panels
  // The current step; -1 (skipped or over) and values past the last step show no step panel.
  virtual void ShowTutorialStep(MavoTutorialMain::StepTypes step) = 0;
};
