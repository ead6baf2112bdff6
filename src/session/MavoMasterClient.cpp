/*
 * Carries out the card game's share of hosting: it hands the deal and the forced moves to
 * MavoHostRules and adds the delays, the tutorial hooks and the move checks around them. A deal
 * calls back after the shuffle, and only during that callback can the tutorial swap in its fixed
 * deck, because _dealing points to the state just then. The state and the rules engine are reached
 * through checked casts, so a wrong type shows up as null and each user handles that case itself.
 */
#include "session/MavoMasterClient.h"

#include <stdexcept>

#include "core/DebugAndTest.h"
#include "game/GameDataError.h"
#include "game/MavoGameDataManipulator.h"
#include "game/MavoGameRulesProxy.h"
#include "game/MavoTutorialDeck.h"
#include "game/tutorial/MavoTutorialMaster.h"
#include "platform/base/Log.h"
#include "platform/crypto/RandomSource.h"
#include "session/ports/CardTestUtil.h"

using platform::Log;
using PlayersType = BaseGameData::GamePlayersType;

// The tutorial's host reference is filled only while it is empty, so one that was set beforehand
// stays.
void MavoMasterClient::Init() {
  BaseMasterClient::Init();
  if (MavoTutorialMasterRef && !MavoTutorialMasterRef->MavoMasterClientRef) MavoTutorialMasterRef->MavoMasterClientRef = this;
}

MavoGameData* MavoMasterClient::TypedGameData() const { return dynamic_cast<MavoGameData*>(_gameData.get()); }

MavoGameDataManipulator* MavoMasterClient::TypedManipulator() const {
  return dynamic_cast<MavoGameDataManipulator*>(BaseGameDataManipulatorRef);
}

// Deals into the current state. Only whether lastRoundGameData is null matters here: null marks
// the first round of a game, and its contents are not read.
void MavoMasterClient::StartTheGameLocal(const BaseGameData* lastRoundGameData) {
  MavoGameData* gameData = TypedGameData();
  MavoGameDataManipulator* rules = TypedManipulator();
  if (!gameData || !rules) {
    Log::Error("MavoMasterClient: cannot deal, the state or the rules engine is not the card game's");
    return;
  }
  MavoDealOptions options;
  options.AfterShuffle = [this](MavoGameData& dealt) {
    // Set before the tutorial is told and cleared right after, so that a TutorialGameShuffle call
    // made from within that step finds the state being dealt. Without it the call would be
    // ignored.
    _dealing = &dealt;
    if (MavoTutorialMasterRef) MavoTutorialMasterRef->FinishMainTutorialStep(MavoTutorialMaster::StepTypes::WaitForShuffle);
    _dealing = nullptr;
  };
  // Preset hands reach the deal only in debug mode; otherwise the options keep their default.
  if (DebugAndTest::IsDebug() && CardTestUtilRef) options.TestHands = CardTestUtilRef->TestHands();
  MavoHostRules::Deal(*gameData, *rules, lastRoundGameData == nullptr, options);
}

// Rearranges the state handed over by the deal callback rather than _gameData. Outside a deal
// there is nothing to rearrange, so the call is logged and dropped and a running round keeps its
// cards.
void MavoMasterClient::TutorialGameShuffle() {
  MavoGameDataManipulator* rules = TypedManipulator();
  if (!_dealing || !rules) {
    Log::Warning("MavoMasterClient: tutorial shuffle outside a deal ignored");
    return;
  }
  MavoTutorialDeck::TutorialGameShuffle(*_dealing, *rules);
}

void MavoMasterClient::AllPlayersWantToPlayAgainInSameRoomLocal() {
  throw std::logic_error("MavoMasterClient::AllPlayersWantToPlayAgainInSameRoomLocal is not implemented");
}

// A new host that finds a round-limited match standing at the end of a round moves it on through
// TurnTimeout and returns false. In all other cases, a missing state included, it returns true and
// does nothing itself.
bool MavoMasterClient::BecameMasterHandlerLocal(bool /*isNewGame*/) {
  if (_gameData && _gameData->RoundLimit > 0 && _gameData->State == BaseGameData::GameState::EndOfRound) {
    TurnTimeout();  // publishes
    return false;
  }
  return true;
}

void MavoMasterClient::BecameNonMasterHandlerLocal() { StopAllTimers(); }

// Waits for the generic routine to play all the moves before the tutorial hears that the step is
// done. _stopAllTimers is read after the wait, so a stop that came during the moves also keeps the
// tutorial from advancing.
platform::Routine MavoMasterClient::ExecuteAiMoves(std::vector<BaseAIMove> aiMoves, BaseGameClient* client) {
  platform::Routine moves = BaseMasterClient::ExecuteAiMoves(std::move(aiMoves), client);
  co_await std::move(moves);
  if (MavoTutorialMasterRef && !_stopAllTimers) MavoTutorialMasterRef->FinishAIStep();
}

// Single-player games get the fixed minimum, which keeps their pace even; other games draw a
// random delay between the two limits.
float MavoMasterClient::GetMinimalInitialDelay(const std::vector<BaseAIMove>&, const BaseGameClient&, const BaseGameData& gameData) {
  if (gameData.PlayersType == PlayersType::Single) return MIN_AI_MOVE_DELAY;
  return Random().Range(MIN_AI_MOVE_DELAY, MAX_AI_MOVE_DELAY);
}

float MavoMasterClient::GetAIMoveExecutionTime(const std::vector<BaseAIMove>&, int, const BaseGameClient&,
                                               const BaseGameData& gameData) {
  if (gameData.PlayersType == PlayersType::Single) return MIN_AI_MOVE_DELAY;
  return Random().Range(MIN_EXECUTION_DELAY_TIME, MAX_EXECUTION_DELAY_TIME);
}

// The host rules' move is cloned so that the caller owns its own copy. If the state is not the
// card game's, the generic move is used instead.
std::unique_ptr<BaseMovesData> MavoMasterClient::CreateLocalTimeoutMoveData() {
  if (const MavoGameData* gameData = TypedGameData()) return MavoHostRules::TimeoutMove(*gameData).Clone();
  return BaseMasterClient::CreateLocalTimeoutMoveData();
}

std::unique_ptr<BaseMovesData> MavoMasterClient::CreateLocalForfeitTurnMoveData() {
  if (const MavoGameData* gameData = TypedGameData()) return MavoHostRules::ForfeitMove(*gameData).Clone();
  return BaseMasterClient::CreateLocalForfeitTurnMoveData();
}

// Returns the reason for refusing a move, or an empty text when its shape is acceptable. It checks
// ranges only, not whether the rules allow the move at this moment.
std::string MavoMasterClient::MoveShapeError(const BaseMovesData& move) const {
  if (std::string error = BaseMasterClient::MoveShapeError(move); !error.empty()) return error;
  const auto* mavo = dynamic_cast<const MavoMovesData*>(&move);
  if (!mavo) return "not a move of this game";
  // For both fields -1 means nothing chosen. Card 5 with colour -1 passes, card 5 with colour 2
  // does not, and -1 for both passes as a move with neither.
  if (mavo->TakeCardID >= 0 && mavo->SelectedColor >= 0) return "a card and a colour in one move";
  const MavoGameData* gameData = TypedGameData();
  // The limits come from the rules preset stored in the state, so without a state the range checks
  // are left out.
  if (!gameData) return {};
  try {
    const MavoRulesSet& rules = MavoGameRulesProxy::RulesOf(gameData->RulesPresetIndex);
    // Ids run from 0 to TOTAL_CARDS() - 1, so an id equal to the total is already outside.
    if (mavo->TakeCardID < -1 || mavo->TakeCardID >= rules.TOTAL_CARDS()) return "a card outside the deck";
    if (mavo->SelectedColor < -1 || mavo->SelectedColor >= rules.NUM_OF_COLORS) return "a colour outside the table";
  } catch (const GameDataError& error) {
    // A preset that cannot be resolved refuses the move with the error's text instead of letting
    // the exception reach the caller.
    return error.what();
  }
  return {};
}
