/*
 * Supplies the host with a computer player's moves. CalculateAIMovesNow fills _mavoMoves and
 * rewinds moveIndex, GetAIMoves tells the host how many moves there are, and each
 * AIMoveToClientMove hands out the next one. The base class references must be set before Init,
 * which casts them once and keeps the results.
 */
#include "game/tutorial/MavoAIWrapper.h"

#include "game/MavoGameDataManipulator.h"
#include "game/MavoGameRulesProxy.h"
#include "game/tutorial/MavoTutorialMaster.h"
#include "platform/base/Log.h"

void MavoAIWrapper::Init() {
  _AIMoveCalculator = std::make_unique<MavoAIMoveCalculator>();
  // The cast gives null for a missing engine and for one of another type; planning then falls back
  // to a single ConfirmMove.
  _gameDataManipulator = dynamic_cast<MavoGameDataManipulator*>(GameDataManipulatorRef);
  _gameRulesProxyRef = dynamic_cast<MavoGameRulesProxy*>(GameRulesProxyRef);
  _AIMoveCalculator->GameDataManipulatorRef = _gameDataManipulator;
  if (!_gameDataManipulator) platform::Log::Error("MavoAIWrapper: no card game rules engine; computer players will only take cards");
}

platform::Routine MavoAIWrapper::CalculateAIMoves(BaseGameData& gameData, int /*clientSeat*/, bool /*addConfirmationMove*/) {
  CalculateAIMovesNow(gameData);
  co_return;
}

void MavoAIWrapper::CalculateAIMovesNow(const BaseGameData& gameData) {
  const auto* mavoGameData = dynamic_cast<const MavoGameData*>(&gameData);
  std::optional<std::vector<MavoMovesData>> scripted;
  if (MavoTutorialMasterRef) scripted = MavoTutorialMasterRef->GetAIMoves(mavoGameData);
  _lastPlanWasScripted = scripted.has_value();
  // A script that is present but empty still counts as the plan, so no search runs and the turn
  // has no moves.
  if (scripted) {
    _mavoMoves = std::move(*scripted);
  } else if (mavoGameData && _AIMoveCalculator && _gameDataManipulator) {
    _mavoMoves = _AIMoveCalculator->GetMoves(*mavoGameData);
  } else {
    // Without the card game's rules nothing can be searched; taking cards is the move the host would
    // make at the time-out anyway.
    MavoMovesData take;
    take.TypeOfMove = BaseMovesData::MoveType::ConfirmMove;
    take.MoveMakingSeat = gameData.CurrentSeat;
    _mavoMoves = {take};
  }
  moveIndex = 0;
}

std::vector<BaseAIMove> MavoAIWrapper::GetAIMoves() { return std::vector<BaseAIMove>(_mavoMoves.size()); }

std::unique_ptr<BaseMovesData> MavoAIWrapper::AIMoveToClientMove(BaseGameData& /*gameData*/, const BaseAIMove& /*aiMove*/) {
  if (moveIndex >= _mavoMoves.size()) return nullptr;
  return _mavoMoves[moveIndex++].Clone();
}
