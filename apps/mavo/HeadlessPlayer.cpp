/*
 * Reads the game state the client shows and answers it with simulated touches. Act calls
 * MyTurnAtRest first, and that test is what lets PlayableCard and the colour branch use Shown and
 * Me without checking for null. The state is read afresh on every call; only the three counters
 * carry over.
 */
#include "HeadlessPlayer.h"

#include "GameScenes.h"
#include "game/MavoGameData.h"
#include "game/MavoMovesData.h"
#include "session/MavoMultiplayerMaster.h"
#include "session/MavoSlaveClient.h"
#include "table/tween/PeltoTweener.h"
#include "platform/toolkit/Button.h"
#include "table/view3d/MavoGameView3D.h"

using GameState = BaseGameData::GameState;

const MavoGameData* HeadlessPlayer::Shown() const {
  if (!_game.Main.Client) return nullptr;
  return dynamic_cast<const MavoGameData*>(_game.Main.Client->GameData().get());
}

const BaseGameClient* HeadlessPlayer::Me() const {
  const MavoGameData* game = Shown();
  if (!game) return nullptr;
  const auto found = game->ClientsByIDs.find(InfrMultiplayer::BaseMultiplayerMaster::PlayerInGameID());
  return found == game->ClientsByIDs.end() ? nullptr : found->second;
}

bool HeadlessPlayer::MyTurnAtRest() const {
  const MavoGameData* game = Shown();
  const BaseGameClient* me = Me();
  return game && me && game->State == GameState::Ongoing && game->CurrentTurnNum >= 0 && game->CurrentSeat == me->Seat &&
         me->ActivityState == BaseGameClient::ClientState::ActiveHuman && !PeltoTweener::AnyTweensRunning();
}

int HeadlessPlayer::PlayableCard() const {
  const MavoGameData& game = *Shown();
  for (const Card* card : *game.CurrentPlayersHand) {
    // Each card is tried on a fresh clone because validating also applies the move, and one trial
    // must not carry over into the next.
    std::shared_ptr<BaseGameData> copy = game.Clone();
    MavoMovesData move;
    move.TypeOfMove = BaseMovesData::MoveType::PlayerAction;
    move.MoveMakingSeat = Me()->Seat;
    move.TakeCardID = card->CardID;
    if (_game.Rules.ValidateAndApplyMove(dynamic_cast<MavoGameData&>(*copy), move, true).IsValid) return card->CardID;
  }
  return -1;
}

bool HeadlessPlayer::Act() {
  if (!MyTurnAtRest()) return false;
  if (Shown()->MustSelectColorToEndTurn) {
    if (!_pointer.Tap(_game.Main.Table.ColorButtons[0]->GetNode())) return false;
    ++Colours;
    return true;
  }
  // A result of -1 skips the flick, and a flick that reports failure also falls through to the
  // stack tap, which then counts as a take.
  if (const int card = PlayableCard(); card >= 0 && _table.FlickCard(card)) {
    ++Flicks;
    return true;
  }
  _table.TapStack();
  ++Takes;
  return true;
}
