// The host's computer turns: a short wait for the table to settle, the plan, an initial delay measured
// from the start of the turn, and a pause before each move, all cut short when the turn is too short for
// the plan. The planned moves go through the host's ordinary move handling.
#include <algorithm>

#include "core/BaseGameSettings.h"
#include "game/tutorial/BaseAIWrapper.h"
#include "game/tutorial/BaseTutorialMaster.h"
#include "platform/base/Log.h"
#include "platform/engine/Engine.h"
#include "session/BaseMasterClient.h"
#include "session/BaseMultiplayerMaster.h"
#include "session/ports/BaseAnalyticsMaster.h"
#include "session/ports/IPeltoTweener.h"

using platform::Log;
using platform::NextFrame;
using GameState = BaseGameData::GameState;

BaseMasterClient::AIChainGuard::~AIChainGuard() {
  if (_host->_aiChain && _host->_aiChain->id == _id) _host->_aiChain.reset();
}

bool BaseMasterClient::IsChainCurrent(std::uint64_t chainId) const { return _aiChain && _aiChain->id == chainId; }

bool BaseMasterClient::AnyTweensRunning() const { return PeltoTweenerRef && PeltoTweenerRef->AnyTweensRunning(); }

void BaseMasterClient::StartComputerTurn(bool waitForTable, int seat) {
  if (!_gameData || !BaseAIWrapperRef) return;
  // One plan per turn: a second chain for the same turn would feed a second plan's moves.
  if (_aiChain && _aiChain->turnNum == _gameData->CurrentTurnNum && _aiChain->roundGeneration == _roundGeneration) return;
  if (!IsActiveAndEnabled()) {
    Log::Warning("BaseMasterClient: computer turn not started, the host component is inactive");
    return;
  }
  const std::uint64_t id = _nextAIChainId++;
  _aiChain = AIChain{id, _gameData->CurrentTurnNum, _roundGeneration};
  StartRoutine(waitForTable ? DelayedAIMove(id) : DoAITurn(seat, true, id));
}

platform::Routine BaseMasterClient::DelayedAIMove(std::uint64_t chainId) {
  AIChainGuard guard(this, chainId);
  const std::int32_t turn = _gameData->CurrentTurnNum;
  const double startTime = Now();
  while (true) {
    if (_stopAllTimers) co_return;
    const double elapsed = Now() - startTime;
    const bool settling = AnyTweensRunning() || elapsed < MIN_EXECUTION_DELAY_TIME;
    if (!(settling && elapsed < MAX_EXECUTION_DELAY_TIME)) break;
    co_await NextFrame{};
  }
  if (_stopAllTimers || !_gameData || _gameData->State != GameState::Ongoing || _gameData->CurrentTurnNum != turn) co_return;
  platform::Routine aiTurn = DoAITurn(_gameData->CurrentSeat, true, chainId);
  co_await std::move(aiTurn);
}

platform::Routine BaseMasterClient::DoAITurn(int seat, bool addConfirmationMove, std::uint64_t chainId) {
  AIChainGuard guard(this, chainId);
  if (!_gameData || !BaseAIWrapperRef) co_return;
  // The plan is made on a copy: the host's state may be replaced (a master switch) while it is made.
  std::unique_ptr<BaseGameData> planned = _gameData->Clone();
  BaseAIWrapperRef->CancelAICalculation = false;
  platform::Routine calculation = BaseAIWrapperRef->CalculateAIMoves(*planned, seat, addConfirmationMove);
  co_await std::move(calculation);
  if (_stopAllTimers || !_gameData) co_return;
  BaseGameClient* client = ClientBySeat(seat);
  if (!client) co_return;
  // Made outside the co_await: g++ 12 mishandles temporaries inside a co_await expression.
  platform::Routine execute = ExecuteAiMoves(BaseAIWrapperRef->GetAIMoves(), client);
  co_await std::move(execute);
}

BaseMasterClient::ShorterPlan BaseMasterClient::FindShorterPlan(const std::vector<BaseAIMove>& aiMoves, float timeRemaining) {
  ShorterPlan plan;
  plan.bits = 2147483649u;
  const std::size_t flagged = std::min<std::size_t>(32, aiMoves.size());
  for (std::size_t k = 0; k < flagged; ++k)
    plan.bits = (plan.bits << 1) | (aiMoves[k].IsGameDataValidAfterMove ? 1u : 0u) | TOPPED_OUT_UINT;
  float total = 0;
  for (std::size_t k = 0; k < aiMoves.size(); ++k) {
    total += aiMoves[k].ExecutionTime;
    if (!aiMoves[k].IsGameDataValidAfterMove) continue;
    if (!(total < timeRemaining)) break;  // totals never decrease
    plan.cut = static_cast<int>(k);
  }
  return plan;
}

platform::Routine BaseMasterClient::ExecuteAiMoves(std::vector<BaseAIMove> aiMoves, BaseGameClient* client) {
  if (!_gameData || !client) co_return;
  const int seat = client->Seat;
  const std::int32_t turn = _gameData->CurrentTurnNum;

  // 1. The initial delay counts from the start of the turn, not from the end of the calculation.
  const float timeRemaining = static_cast<float>(TurnTimeRemainingSec());
  const float timefromStart = static_cast<float>(Settings().GetGameTimeSec(_gameData->TurnTimeIndex)) - timeRemaining;
  const double targetTime = GetMinimalInitialDelay(aiMoves, *client, *_gameData) + Now() - timefromStart;
  while (!_stopAllTimers && timefromStart > -100 && Now() < targetTime) co_await NextFrame{};
  if (_stopAllTimers || !_gameData || !(client = ClientBySeat(seat))) co_return;

  // 2. The pause before each move.
  float sum = 0;
  for (std::size_t k = 0; k < aiMoves.size(); ++k) {
    aiMoves[k].ExecutionTime = GetAIMoveExecutionTime(aiMoves, static_cast<int>(k), *client, *_gameData);
    sum += aiMoves[k].ExecutionTime;
  }

  // 3, 4. Not enough time for the whole plan: keep it up to the last cut point that fits, then its last move.
  bool notEnoughTime = timeRemaining > 0 && sum > timeRemaining;
  if (notEnoughTime) {
    const ShorterPlan shorter = FindShorterPlan(aiMoves, timeRemaining);
    using EventType = BaseAnalyticsMaster::AIMoveEventType;
    if (shorter.cut >= 0) {
      BaseAIMove last = aiMoves.back();
      aiMoves.resize(static_cast<std::size_t>(shorter.cut) + 1);
      aiMoves.push_back(last);
      notEnoughTime = false;
    }
    if (BaseAnalyticsMaster::Instance)
      BaseAnalyticsMaster::Instance->SendAIMoveSwapEvent(shorter.cut >= 0 ? EventType::FoundShorterMove : EventType::NoShorterMoves,
                                                         shorter.bits, *_gameData);
  }

  // 5. The moves, each after its pause, each through the host's move handling.
  const auto turnGoesOn = [&] {
    return _gameData && _gameData->State == GameState::Ongoing && _gameData->CurrentTurnNum == turn &&
           _gameData->CurrentSeat == seat;
  };
  const auto tutorialHolds = [this] { return TutorialMasterRef && TutorialMasterRef->PauseAI(); };
  for (std::size_t i = 0; i < aiMoves.size() && turnGoesOn() && !_stopAllTimers; ++i) {
    while (_gameData && _gameData->IsPaused) co_await NextFrame{};
    while (tutorialHolds() && !_stopAllTimers) co_await NextFrame{};
    const double delayBeforeMove = aiMoves[i].ExecutionTime;
    const double startTime = Now();
    while (true) {
      const double elapsed = Now() - startTime;
      const bool pacing = !_stopAllTimers && (elapsed < delayBeforeMove || AnyTweensRunning()) && elapsed < MAX_EXECUTION_DELAY_TIME;
      if (!pacing && !tutorialHolds()) break;
      co_await NextFrame{};
    }
    // A host that lost its role, or a turn that ended meanwhile, gets no move from this plan.
    if (_stopAllTimers || !turnGoesOn()) co_return;
    if (notEnoughTime) {
      ClientMoveHandler(*CreateTakeCardMoveData(), MoveOrigin::ComputerTurn);
      co_return;
    }
    if (IsTimedGame() && TurnTimeRemainingSec() <= 0) co_return;
    std::unique_ptr<BaseMovesData> move = BaseAIWrapperRef->AIMoveToClientMove(*_gameData, aiMoves[i]);
    if (!move) co_return;
    ClientMoveHandler(*move, MoveOrigin::ComputerTurn);
  }
}
