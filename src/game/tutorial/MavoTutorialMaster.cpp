/*
 * Runs the main tutorial as a chain of steps. An overlay button, a human move or a computer turn
 * finishes the current step, the base class stores the next number, and HandleStepChange shows it
 * and carries out the action listed for the step just finished. Move filtering and scripted moves
 * are looked up in MavoTutorialMain by the current step. The overlay must be set before Init,
 * which subscribes to its events; without an overlay or a host the steps still advance.
 */
#include "game/tutorial/MavoTutorialMaster.h"

#include "core/BaseLocalStorage.h"
#include "game/BaseGlobalClassFactory.h"
#include "platform/base/Log.h"

namespace {

using Finish = MavoTutorialMain::OnFinish;
using After = MavoTutorialMain::AfterAIMoves;

constexpr std::int32_t kMain = static_cast<std::int32_t>(MavoTutorialMain::TutorialTypes::Main);

std::shared_ptr<BasePreGameData> NewRequest() {
  std::unique_ptr<BasePreGameData> request = BaseGlobalClassFactory::Get().CreatePreGameData();
  return std::shared_ptr<BasePreGameData>(std::move(request));
}

}  // namespace

bool MavoTutorialMaster::PauseAI() const {
  const std::int32_t step = MainTutorialStep();
  return _pauseAI && step >= 0 && step < MavoTutorialMain::STEP_COUNT;
}

bool MavoTutorialMaster::MainTutorialActive() const { return TutorialByTypeIsActive(kMain); }

std::int32_t MavoTutorialMaster::MainTutorialStep() const { return GetCurrentTutorialStep(kMain); }

void MavoTutorialMaster::Init() {
  // The handlers capture this, so the overlay may raise these events only while this master is
  // alive.
  if (MavoTutorialMainViewRef) {
    MavoTutorialMainViewRef->EResetMainTutorial.Subscribe([this] { ResetMainTutorial(); });
    MavoTutorialMainViewRef->EFinishTutorialStep.Subscribe([this](StepTypes step) { FinishMainTutorialStep(step); });
    MavoTutorialMainViewRef->ESkipMainTutorial.Subscribe([this] { SkipMainTutorial(); });
    MavoTutorialMainViewRef->Init();
  }
  _mainTutorial = std::make_shared<MavoTutorialMain>();
  // The base Init registers only what is in Tutorials, so the entry has to be added first; the
  // step read below would otherwise be -1.
  Tutorials.push_back(_mainTutorial);
  BaseTutorialMaster::Init();
  // A store without a saved step gives 0, which is below Welcome, so the tutorial does not begin
  // by itself on a first start; ResetMainTutorial begins it.
  if (MainTutorialStep() < static_cast<std::int32_t>(StepTypes::Welcome)) SkipMainTutorial();
  else ShowCurrentStep();
}

void MavoTutorialMaster::ResetMainTutorial() {
  ResetTutorial(kMain);
  // The reset leaves the tutorial at step 0, the menu-load step. Finishing it here moves on to
  // Welcome and also runs that step's own finish action.
  FinishMainTutorialStep(StepTypes::WaitForMenuLoad);
  ShowCurrentStep();
}

void MavoTutorialMaster::SkipMainTutorial() {
  SkipTutorial(kMain);
  ShowCurrentStep();
}

void MavoTutorialMaster::FinishMainTutorialStep(StepTypes step) { FinishMainTutorialStep(std::span<const StepTypes>(&step, 1)); }

void MavoTutorialMaster::FinishMainTutorialStep(std::span<const StepTypes> steps) {
  std::vector<std::int32_t> numbers;
  numbers.reserve(steps.size());
  for (StepTypes step : steps) numbers.push_back(static_cast<std::int32_t>(step));
  const std::int32_t finished = FinishTutorialSteps(kMain, numbers);
  // A result of -1 means that no listed step was current or that the tutorial has just turned to
  // over; neither case runs an action.
  if (finished >= 0) HandleStepChange(static_cast<StepTypes>(finished));
}

void MavoTutorialMaster::ShowCurrentStep() {
  if (MavoTutorialMainViewRef) MavoTutorialMainViewRef->ShowTutorialStep(static_cast<StepTypes>(MainTutorialStep()));
}

// By now the stored step has already moved on, so the overlay shows the new step while the action
// below comes from the row of the finished one.
void MavoTutorialMaster::HandleStepChange(StepTypes finished) {
  ShowCurrentStep();
  const MavoTutorialMain::Step* row = MavoTutorialMain::StepInfo(static_cast<std::int32_t>(finished));
  if (!row) return;
  switch (row->Finish) {
    case Finish::Nothing: break;
    case Finish::StartTutorialGame: {
      std::shared_ptr<BasePreGameData> request = NewRequest();
      request->PlayersType = BaseGameData::GamePlayersType::Single;
      request->TargetPlayersNum = 4;
      EStartTutorialGame.Raise(request);
      _pauseAI = false;
      break;
    }
    case Finish::PrepareTutorialDeal: {
      // What play-again after the tutorial starts from: a one-on-one game.
      std::shared_ptr<BasePreGameData> saved = NewRequest();
      saved->PreGameDataType = BasePreGameData::PreGameDataTypes::CustomGame;
      saved->TurnTimeIndex = 0;
      saved->PlayersType = BaseGameData::GamePlayersType::Single;
      saved->TargetPlayersNum = 2;
      if (BaseLocalStorageRef) BaseLocalStorageRef->SetSavedPreGameData(saved);
      if (MavoMasterClientRef) MavoMasterClientRef->TutorialGameShuffle();
      else platform::Log::Error("tutorial deal without a host: the deck stays shuffled");
      _pauseAI = false;
      break;
    }
    case Finish::ReleaseAI: _pauseAI = false; break;
    case Finish::HoldAI: _pauseAI = true; break;
    case Finish::ReleaseAIAndRestartTurn:
      // Cleared before the pause and resume, which restart the computer turn; with the flag still
      // set, PauseAI would go on asking the host to hold that turn.
      _pauseAI = false;
      if (MavoMasterClientRef) {
        MavoMasterClientRef->SetPauseSingle(true);
        MavoMasterClientRef->SetPauseSingle(false);
      }
      break;
  }
}

// The row is read before the first finish because finishing changes the current step. With step 10
// and FinishStepAndNext, 10 and then 11 are finished, each with its own action, and the tutorial
// stands at 12.
void MavoTutorialMaster::FinishAIStep() {
  const std::int32_t step = MainTutorialStep();
  const MavoTutorialMain::Step* row = MavoTutorialMain::StepInfo(step);
  if (!row || row->AfterAI == After::Nothing) return;
  const StepTypes current = static_cast<StepTypes>(step);
  FinishMainTutorialStep(current);
  if (row->AfterAI == After::FinishStepAndNext) FinishMainTutorialStep(static_cast<StepTypes>(step + 1));
}

void MavoTutorialMaster::FinishSeatViewStep() { FinishMainTutorialStep(MavoTutorialMain::SeatViewSteps()); }

// Only reads the current step; unlike the table-move overload it does not advance the tutorial.
bool MavoTutorialMaster::ValidateMove(const MavoMovesData& movesData) {
  return MavoTutorialMain::EndTurnAllowed(MainTutorialStep(), movesData);
}

bool MavoTutorialMaster::ValidateMove(const MavoMovesData& move, const MavoGameData& gameData) {
  const std::int32_t step = MainTutorialStep();
  const MavoTutorialMain::TableMoveVerdict verdict = MavoTutorialMain::CheckTableMove(step, move, gameData);
  // Accepting and finishing are separate answers: a move can be accepted while the step stays. The
  // verdict was taken for the step before this call, so the return value is not affected by the
  // change of step.
  if (verdict.FinishesStep) FinishMainTutorialStep(static_cast<StepTypes>(step));
  return verdict.Accepted;
}

std::optional<std::vector<MavoMovesData>> MavoTutorialMaster::GetAIMoves(const MavoGameData* gameData) const {
  if (!gameData) return std::nullopt;
  return MavoTutorialMain::ScriptedMoves(MainTutorialStep(), *gameData);
}
