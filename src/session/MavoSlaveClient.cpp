/*
 * Connects the local player to the card game's state, views and storage. For a received state the
 * comparison has to run before the change handler, which reads the comparer's flags to close the
 * colour selector, arm the automatic take and save a tournament. Moves, whether made by hand or by
 * the timer, go through PlayerMoveHandler. The saved tournament is written as states arrive and
 * cleared by RewardPlayer after the last round.
 */
#include "session/MavoSlaveClient.h"

#include <memory>

#include "core/BaseGameSettings.h"
#include "core/MavoLocalStorage.h"
#include "game/Card.h"
#include "game/MavoGameClient.h"
#include "game/MavoGameData.h"
#include "game/MavoGameDataManipulator.h"
#include "game/MavoMoveValidationState.h"
#include "game/MavoMovesData.h"
#include "platform/base/Log.h"
#include "session/MavoGameDataComparer.h"
#include "session/ports/IMavoGameView2D.h"
#include "session/ports/IMavoGameView3D.h"
#include "session/ports/ISoundPlayer.h"

namespace {
using Joker = Card::CardValue::JokerCardTypes;
using Special = Card::CardValue::SpecialCardTypes;
}  // namespace

// Guarantees a comparer of the card game's type after the generic set-up. The handlers dereference
// it without a null check, and a generic one would leave the card flags out.
void MavoSlaveClient::Init() {
  BaseSlaveClient::Init();
  if (!std::dynamic_pointer_cast<MavoGameDataComparer>(_gameDataComparer)) {
    platform::Log::Error("MavoSlaveClient: the class factory made no card-game comparer; using one of its own");
    _gameDataComparer = std::make_shared<MavoGameDataComparer>();
  }
}

// These accessors give null when the object is absent or of another type, so each caller tests the
// result before using it.
IMavoGameView2D* MavoSlaveClient::View2D() const { return dynamic_cast<IMavoGameView2D*>(GameView2DRef); }
IMavoGameView3D* MavoSlaveClient::View3D() const { return dynamic_cast<IMavoGameView3D*>(GameView3DRef); }
MavoLocalStorage* MavoSlaveClient::Storage() const { return dynamic_cast<MavoLocalStorage*>(LocalStorageRef); }

void MavoSlaveClient::CompareGameDatas(const std::shared_ptr<BaseGameData>& receivedGameData) {
  // The generic comparison goes first because the card game's part reads its flags.
  BaseSlaveClient::CompareGameDatas(receivedGameData);
  auto* comparer = dynamic_cast<MavoGameDataComparer*>(_gameDataComparer.get());
  const auto* previous = dynamic_cast<const MavoGameData*>(_gameData.get());
  const auto* received = dynamic_cast<const MavoGameData*>(receivedGameData.get());
  // Without a previous state, as with the first one received, there is nothing to compare and the
  // card flags are not computed.
  if (!comparer || !previous || !received) return;

  BaseGameDataComparer::Context context;
  context.MyID = MyID();
  context.MoveEndedOnSlaveButNotOnMaster = _moveEndedOnSlaveButNotOnMaster;
  context.CompetitionMaster = CompetitionMasterRef;
  MavoGameDataComparer::MavoContext mavoContext;
  mavoContext.Rules = dynamic_cast<const MavoGameDataManipulator*>(BaseGameDataManipulatorRef);
  mavoContext.SeatConverter = SeatNumberConverterRef;
  mavoContext.AvailableSeats = Settings().AvailableSeats;
  // Without storage the stored high score counts as 0.
  if (const MavoLocalStorage* storage = Storage()) mavoContext.StoredTournamentHighScore = storage->MavoAITournamentHighscore();
  comparer->CompareMavoGameDatas(*previous, *received, context, mavoContext);
}

void MavoSlaveClient::GameDataChangedHandlerLocal(const BaseGameData& receivedGameData) {
  const auto* R = dynamic_cast<const MavoGameData*>(&receivedGameData);
  if (!R) return;
  const BaseGameDataComparer& comparer = *_gameDataComparer;
  // The selector is closed only when the turn number changes, so updates within the same turn
  // leave it open.
  if (comparer.TurnNumberUpdated) {
    if (IMavoGameView3D* view = View3D()) view->HideColorSelector(R->CurrentColor);
  }

  const BaseGameClient* mine = MyClientIn(R);
  // Looks for the forced take only when the turn has just come to the local player and a TwoPlus
  // run is pending. Later updates in the same turn do not arm the timer again.
  if (mine && R->CurrentSeat == mine->Seat && comparer.TurnNumberUpdated && R->TwoPlusCurrentSeqLen > 0) {
    // A player who left has an empty hand too (the cards went back to the stack): only a player still in
    // the round can have gone out.
    bool opponentOut = false;
    for (const BaseGameClient* client : R->QualifiedGameClients()) {
      const auto hand = R->CardsByPlayerID.find(client->ID);
      // A missing hand entry is treated like an empty hand.
      if (hand == R->CardsByPlayerID.end() || hand->second.empty()) opponentOut = true;
    }
    // A TwoPlus continues the run and a King stops it: with either, the answer is the player's.
    bool canAnswer = false;
    for (const Card* card : *R->CurrentPlayersHand) {
      if (!card) continue;
      if (card->Value.JokerMeaning == Joker::King ||
          (card->Value.JokerMeaning == Joker::None && card->Value.SpecialMeaning == Special::TwoPlus))
        canAnswer = true;
    }
    if (opponentOut && !canAnswer) {
      // Remembers the turn so that the timer can tell on firing whether it is still due: armed in
      // turn 12, it does nothing if the game is at 13 by then.
      _takeCardsTurnNum = R->CurrentTurnNum;
      // Drops a timer still pending under this name, so that at most one take is waiting.
      CancelInvoke(TAKE_CARDS_AND_END_THE_GAME);
      Invoke(std::string(TAKE_CARDS_AND_END_THE_GAME), TakeCardsAndEndTheGameDelaySec, [this] { TakeCardsAndEndTheGame(); });
    }
  }

  // Saves the tournament from states that did not come from the local player's own move, and only
  // while that player is an active human. A seat in another activity state does not overwrite the
  // saved game.
  if (R->RoundLimit > 0 && !comparer.IsLocalyInitiatedMove && mine &&
      mine->ActivityState == BaseGameClient::ClientState::ActiveHuman) {
    if (MavoLocalStorage* storage = Storage()) {
      // Stores a copy, so later changes to the received state do not reach the saved one. The
      // pre-game data is stored with it, and RewardPlayer clears both together.
      storage->SetSavedAITournamentGameData(std::shared_ptr<const BaseGameData>(R->Clone()));
      storage->SetSavedAITournamentPreGameData(storage->SavedPreGameData());
    }
  }
}

void MavoSlaveClient::TakeCardsAndEndTheGame() {
  // The timer is armed for one turn of the local player; when the game moved on (left, the turn passed),
  // the take is no longer due.
  const BaseGameClient* mine = MyClientIn(_gameData.get());
  if (!mine || _gameData->State != BaseGameData::GameState::Ongoing || _gameData->CurrentSeat != mine->Seat ||
      _gameData->CurrentTurnNum != _takeCardsTurnNum)
    return;
  MavoMovesData take;
  // No card and no colour, sent as a confirm move, is how taking the pending cards is expressed.
  // It then goes through the same handler as a move made by hand.
  take.TakeCardID = -1;
  take.SelectedColor = -1;
  take.TypeOfMove = BaseMovesData::MoveType::ConfirmMove;
  take.MoveMakingSeat = mine->Seat;
  PlayerMoveHandler(take);
}

// The generic handling comes first, since its verdict says whether a colour must be chosen.
// Computer moves are excluded so that they do not bring up the selector for the local player.
std::unique_ptr<BaseMoveValidationState> MavoSlaveClient::PlayerMoveHandler(const BaseMovesData& movesData) {
  std::unique_ptr<BaseMoveValidationState> result = BaseSlaveClient::PlayerMoveHandler(movesData);
  const auto* verdict = dynamic_cast<const MavoMoveValidationState*>(result.get());
  if (movesData.TypeOfMove != BaseMovesData::MoveType::AI && verdict && verdict->ColorSelectionShouldPop) {
    if (IMavoGameView3D* view = View3D()) view->ColorSelectorPopped();
  }
  return result;
}

// The generic rejection runs in either case; only the notice depends on whether a colour is owed.
void MavoSlaveClient::ShowMoveRejectedToPlayer(const BaseMoveValidationState& moveState) {
  BaseSlaveClient::ShowMoveRejectedToPlayer(moveState);
  const auto* game = dynamic_cast<const MavoGameData*>(_gameData.get());
  // While a colour is owed the cards go back without the illegal-move notice.
  if (game && game->MustSelectColorToEndTurn) return;
  if (IMavoGameView2D* view = View2D()) view->IllegalMove();
}

// Only an undo makes a sound here, and nothing is played when no sound player is set.
void MavoSlaveClient::MoveSoundHandle(const BaseMovesData& movesData, const BaseMoveValidationState* /*moveState*/) {
  if (movesData.TypeOfMove == BaseMovesData::MoveType::UndoMove && ISoundPlayer::Instance)
    ISoundPlayer::Instance->PlayNamedSound(ISoundPlayer::SoundName::Undo);
}

void MavoSlaveClient::PrivateGameCreated(const PrivateSingleGameData& singleGameData) {
  if (IMavoGameView2D* view = View2D()) view->PrivateGameCreated(singleGameData);
}

void MavoSlaveClient::RewardPlayer(BaseGameData& gameData) {
  BaseSlaveClient::RewardPlayer(gameData);
  MavoLocalStorage* storage = Storage();
  if (!storage) return;
  const auto* comparer = dynamic_cast<const MavoGameDataComparer*>(_gameDataComparer.get());
  const BaseGameClient* mine = MyClientIn(&gameData);
  // IsNewHighScore comes from the last comparison, so the record is written only if that
  // comparison found the stored score beaten.
  if (comparer && comparer->IsNewHighScore && mine) storage->SetMavoAITournamentHighscore(mine->EndOfGameScore);
  const auto* first = gameData.Clients.empty() ? nullptr : dynamic_cast<const MavoGameClient*>(gameData.Clients.front().get());
  // The first client's score sheet stands for the number of rounds played. With a limit of 5, four
  // entries leave the saved game in place to be continued, and the fifth clears it. Games without
  // a limit never get here.
  if (gameData.RoundLimit > 0 && first && static_cast<std::int32_t>(first->ScoreSheet.size()) == gameData.RoundLimit) {
    // The tournament's last round was played.
    storage->SetSavedAITournamentGameData(nullptr);
    storage->SetSavedAITournamentPreGameData(nullptr);
  }
}
