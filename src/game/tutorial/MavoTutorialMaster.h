#pragma once
// The card game's tutorial master: runs the main tutorial. It shows each step on the overlay, starts the
// tutorial game, gives the computer players their scripted moves, filters the human's moves while a step
// asks for a particular one, and asks the host to hold computer moves while an explanation is on screen.
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "core/Event.h"
#include "game/BasePreGameData.h"
#include "game/MavoGameData.h"
#include "game/MavoMovesData.h"
#include "game/MavoTutorialMain.h"
#include "game/tutorial/BaseTutorialMaster.h"
#include "game/tutorial/IMavoTutorialHost.h"
#include "game/tutorial/IMavoTutorialMainView.h"

class MavoTutorialMaster : public BaseTutorialMaster {
public:
  using TutorialTypes = MavoTutorialMain::TutorialTypes;
  using StepTypes = MavoTutorialMain::StepTypes;

  IMavoTutorialMainView* MavoTutorialMainViewRef = nullptr;
  IMavoTutorialHost* MavoMasterClientRef = nullptr;
  Event<std::shared_ptr<BasePreGameData>> EStartTutorialGame;  // the flow controller starts the game

  // While the main tutorial is between steps 0 and 48 (a skipped or finished tutorial never holds them).
  bool PauseAI() const override;
  bool MainTutorialActive() const override;
  // Wires the overlay, registers the main tutorial and loads its step. A step below 1 (never started, or
  // skipped) leaves the tutorial skipped; a later one is shown again.
  void Init() override;

  std::int32_t MainTutorialStep() const;

  void ResetMainTutorial();  // the restart button: the step becomes Welcome
  void SkipMainTutorial();   // the skip button, and leaving a game
  void FinishMainTutorialStep(StepTypes step);
  void FinishMainTutorialStep(std::span<const StepTypes> steps);
  // The host executed a computer turn's moves.
  void FinishAIStep();
  // The human's seat view shows that the turn came to the human.
  void FinishSeatViewStep();

  // The end-turn filter.
  bool ValidateMove(const MavoMovesData& movesData);
  // The table-move filter; a move that is what the step asks for finishes the step.
  bool ValidateMove(const MavoMovesData& move, const MavoGameData& gameData);

  // The scripted plan for the current seat, or none (the search runs). A state of another game is none.
  std::optional<std::vector<MavoMovesData>> GetAIMoves(const MavoGameData* gameData) const;

  static std::int32_t CardIDByCard(const Card& card, const MavoGameData& gameData) {
    return MavoTutorialMain::CardIDByCard(card, gameData);
  }

private:
  void HandleStepChange(StepTypes finished);
  void ShowCurrentStep();

  std::shared_ptr<MavoTutorialMain> _mainTutorial;
};
