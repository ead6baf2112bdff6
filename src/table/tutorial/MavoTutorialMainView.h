#pragma once
// The overlay that explains the main tutorial game over the table: the panels of the current step (some
// after a short delay, so the table's animation finishes first), the end-of-game panel hidden while the
// tutorial runs, and its buttons turned into events for the tutorial master.
#include <vector>

#include "game/tutorial/IMavoTutorialMainView.h"
#include "platform/engine/Component.h"

namespace platform::toolkit {
class Node;
}

class MavoTutorialMainView : public platform::Component, public IMavoTutorialMainView {
public:
  using StepTypes = MavoTutorialMain::StepTypes;

  struct TutorialContainerByEnum {
    StepTypes StepType = StepTypes::Welcome;
    platform::toolkit::Node* Container = nullptr;
  };

  // Scene settings.
  platform::toolkit::Node* EndOfGameCanvas = nullptr;
  std::vector<TutorialContainerByEnum> TutorialContainers;
  platform::toolkit::Node* InGameTutorialPopup = nullptr;

  void Init() override;
  // Hides every panel, then shows the step's own. A newer step cancels the delayed reveal of an older
  // one, so a stale explanation never pops up beside the current step.
  void ShowTutorialStep(StepTypes step) override;
  // Shows the step's panels, leaving the others as they are.
  void ShowTutorialContainersByTutorialStep(StepTypes stepType);

  void ShowPlayGreen9TutorialStep() { ShowTutorialContainersByTutorialStep(StepTypes::PlayGreen9); }
  void ShowPlayRedCardTutorialStep() { ShowTutorialContainersByTutorialStep(StepTypes::PlayRedCard1); }
  void ShowPlus2Explanation1TutorialStep() { ShowTutorialContainersByTutorialStep(StepTypes::Plus2Explanation1); }
  void ShowExplainSwitchColorTutorialStep() { ShowTutorialContainersByTutorialStep(StepTypes::ExplainSwitchColor); }
  void ShowPlayYellowCardTutorialStep() { ShowTutorialContainersByTutorialStep(StepTypes::PlayYellowCard1); }

  // The message box moves aside while the in-game menu is open.
  void SetInGameMenuOpen(bool open);
  static bool ShouldShowContainerInDelay(StepTypes stepType);

  // Button handlers.
  void StartTutorialPressed() { EFinishTutorialStep.Raise(StepTypes::Welcome); }
  void SkipPlayerContinuePressed() { EFinishTutorialStep.Raise(StepTypes::ThisActionCardSkipsTheNextPlayer); }
  void Plus2Explanation1NextPressed() { EFinishTutorialStep.Raise(StepTypes::Plus2Explanation1); }
  void Plus2Explanation2ContinuePressed() { EFinishTutorialStep.Raise(StepTypes::Plus2Explanation2); }
  void ExplainSwitchColorPressed() { EFinishTutorialStep.Raise(StepTypes::ExplainSwitchColor); }
  void ExplainSwitchDirectionPressed() { EFinishTutorialStep.Raise(StepTypes::ExplainSwitchDirection); }
  void WinnerExplanationContinuePressed() { EFinishTutorialStep.Raise(StepTypes::WinnerExplanation); }
  void ResetMainTutorial() { EResetMainTutorial.Raise(); }
  void SkipMainTutorial() { ESkipMainTutorial.Raise(); }

private:
  void HideAll();
  void CancelDelayedReveals();
};
