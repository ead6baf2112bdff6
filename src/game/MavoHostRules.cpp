/*
 * Builds the opening state of a round in place and picks the move for a turn that must end without
 * its player's choice. Deal works in a fixed order: renumber and shuffle the deck, hand out from
 * the front of Cards through one running index, put a plain card on the board, let FinalizeAction
 * regroup the cards, then settle the seat, the sorted hands and the turn flags. The two move
 * builders only read the state and return a move for CurrentSeat.
 */
#include "game/MavoHostRules.h"

#include <algorithm>

#include "game/MavoGameRulesProxy.h"
#include "platform/base/Log.h"

namespace {

using Special = Card::CardValue::SpecialCardTypes;
using Joker = Card::CardValue::JokerCardTypes;

// The card stays in gameData.Cards; its location and owner id are what put it in a hand.
// LocationAtStart is set together with Location, so the dealt hand also counts as where the card
// began.
void GiveToPlayer(Card& card, const BaseGameClient& client, std::int32_t position) {
  card.Location = Card::CardLocation::Player;
  card.LocationAtStart = Card::CardLocation::Player;
  card.OwnerPlayerID = client.IDKey();
  card.MoveType = Card::MovmentType::Deal;
  card.PositionInSeq = position;
}

// Deals `count` cards from `next` on; fewer when the deck runs out.
void DealHand(MavoGameData& gameData, std::size_t& next, std::size_t count, BaseGameClient& client) {
  // `next` is shared by reference between calls, so each hand starts where the last one stopped:
  // with 8 cards each, the first player gets indexes 0 to 7 and the second 8 to 15, while k
  // restarts at 0 as the position in the hand.
  for (std::size_t k = 0; k < count && next < gameData.Cards.size(); ++k, ++next)
    GiveToPlayer(gameData.Cards[next], client, static_cast<std::int32_t>(k));
  client.InactiveTurns = 0;
  client.CurrentMoveNum = 0;
}

// Moves the preset cards to the front in hand order, keeps the rest in shuffled order behind them,
// then deals each player as many cards as his preset hand holds. A player without a preset hand
// gets no cards. A hand without a player is still moved to the front but stays undealt, so its
// cards are the next candidates for the board.
void ReorderCardsForTest(MavoGameData& gameData, const std::vector<BaseGameClient*>& qualified,
                         const std::vector<MavoDealOptions::TestHand>& testHands, std::size_t& next) {
  std::vector<Card> remaining = std::move(gameData.Cards);
  std::vector<Card> front;
  front.reserve(remaining.size());
  for (const auto& hand : testHands) {
    for (const auto& entry : hand) {
      if (remaining.empty()) break;
      // The last card serves both a random entry and a face that is no longer in the deck, so a
      // hand keeps its size while cards remain.
      auto chosen = remaining.end() - 1;
      if (!entry.isRandom) {
        auto equal = std::find_if(remaining.begin(), remaining.end(),
                                  [&](const Card& card) { return card.Value.Equals(entry.CardValue); });
        if (equal != remaining.end()) chosen = equal;
      }
      front.push_back(std::move(*chosen));
      remaining.erase(chosen);
    }
  }
  front.insert(front.end(), std::make_move_iterator(remaining.begin()), std::make_move_iterator(remaining.end()));
  gameData.Cards = std::move(front);
  for (std::size_t k = 0; k < qualified.size() && k < testHands.size(); ++k)
    DealHand(gameData, next, testHands[k].size(), *qualified[k]);
}

}  // namespace

void MavoHostRules::Deal(MavoGameData& gameData, MavoGameDataManipulator& manipulator, bool isNewGame,
                         const MavoDealOptions& options) {
  const MavoRulesSet& rules = MavoGameRulesProxy::RulesOf(gameData.RulesPresetIndex);
  // A state that came from elsewhere may hold a short deck; every round starts from the whole one.
  gameData.Cards.resize(static_cast<std::size_t>(rules.TOTAL_CARDS()));
  // Ids follow the index and are given before the shuffle, so each id from 0 to TOTAL_CARDS() - 1
  // occurs once, whatever the cards held before.
  for (std::size_t i = 0; i < gameData.Cards.size(); ++i) gameData.Cards[i].SetID(static_cast<std::int32_t>(i), rules);
  manipulator.ShuffleList(gameData.Cards);
  // The hook must run before any card is handed out, because the deal simply follows the order it
  // leaves in Cards.
  if (options.AfterShuffle) options.AfterShuffle(gameData);

  const std::vector<BaseGameClient*> qualified = gameData.QualifiedGameClients();
  std::size_t next = 0;
  if (!options.TestHands.empty()) {
    ReorderCardsForTest(gameData, qualified, options.TestHands, next);
  } else {
    // A negative count would turn into a huge size_t and deal the whole deck to the first player;
    // the clamp makes it 0.
    for (BaseGameClient* client : qualified)
      DealHand(gameData, next, static_cast<std::size_t>(std::max(0, rules.CARDS_TO_DEAL)), *client);
  }

  // The search starts after the dealt cards, at index 24 for three hands of 8. Action and joker
  // cards that it passes over keep their place in the deck.
  auto first = std::find_if(gameData.Cards.begin() + static_cast<std::ptrdiff_t>(next), gameData.Cards.end(),
                            [](const Card& card) {
                              return card.Value.JokerMeaning == Joker::None && card.Value.SpecialMeaning == Special::None;
                            });
  if (first != gameData.Cards.end()) {
    gameData.CurrentColor = first->Value.Color;
    first->Location = Card::CardLocation::Board;
    first->LocationAtStart = Card::CardLocation::Board;
    first->MoveType = Card::MovmentType::Deal;
    first->PositionInSeq = 0;
  } else {
    platform::Log::Warning("Deal: no number card left for the board");
    // -1 stands for no colour; TimeoutMove then falls back to colour 0.
    gameData.CurrentColor = -1;
  }

  // Must come after all locations are set, since the loop below already reads BoardCards.
  gameData.FinalizeAction();
  for (std::size_t i = 0; i < gameData.BoardCards.size(); ++i)
    gameData.BoardCards[i]->PositionInSeq = static_cast<std::int32_t>(i);

  const bool seatZeroPlays = std::any_of(qualified.begin(), qualified.end(), [](const BaseGameClient* c) { return c->Seat == 0; });
  // An empty list also takes this branch, which keeps front() below from being called on an empty
  // vector.
  if (gameData.PlayersType == BaseGameData::GamePlayersType::Single && (seatZeroPlays || qualified.empty())) {
    gameData.CurrentSeat = 0;  // the human
  } else if (gameData.PlayersType == BaseGameData::GamePlayersType::Single) {
    // Outside single-player, an empty list matches no branch and CurrentSeat keeps its old value.
    gameData.CurrentSeat = qualified.front()->Seat;  // never a seat that cannot play
  } else if (!qualified.empty()) {
    gameData.CurrentSeat = qualified[static_cast<std::size_t>(
                                         manipulator.Random().Range(0, static_cast<int>(qualified.size())))]->Seat;
  }
  gameData.FinalizeAction();  // the current hand follows the seat
  for (BaseGameClient* client : qualified) {
    MavoGameDataManipulator::SortPlayersHandAndAssignIndexes(gameData.CardsByPlayerID[client->IDKey()]);
    // The cast gives null for a client of another type, which is then left alone.
    if (isNewGame)
      if (auto* mavo = dynamic_cast<MavoGameClient*>(client)) mavo->ScoreSheet.clear();
  }
  gameData.LastCardPlacedTurn = -2;
  gameData.TurnOrder = BaseGameData::TurnOrderType::CW;
  // Nothing of the previous round's last turn carries over.
  gameData.TwoPlusCurrentSeqLen = 0;
  gameData.ActiveMavo = false;
  // A fresh turn owes a card, so a timeout straight after the deal gives a ConfirmMove.
  gameData.MustPlayCard = true;
  gameData.MustSelectColorToEndTurn = false;
  gameData.CardAdditionAvalible = false;
}

// The flags are tested in order, so a card still owed wins over a colour still owed.
MavoMovesData MavoHostRules::TimeoutMove(const MavoGameData& gameData) {
  MavoMovesData move;
  move.MoveMakingSeat = gameData.CurrentSeat;
  move.TakeCardID = -1;
  move.SelectedColor = -1;
  if (gameData.MustPlayCard) {
    move.TypeOfMove = BaseMovesData::MoveType::ConfirmMove;
  } else if (gameData.MustSelectColorToEndTurn) {
    // Owed only right after a SwitchColor, or a SuperMavo on no colour, placed in this turn: the top card.
    const int colors = MavoGameRulesProxy::RulesOf(gameData.RulesPresetIndex).NUM_OF_COLORS;
    move.TypeOfMove = BaseMovesData::MoveType::PlayerAction;
    // With 4 colours, CurrentColor 2 is chosen again, while -1 or 4 lies outside the range and
    // gives 0.
    move.SelectedColor = gameData.CurrentColor >= 0 && gameData.CurrentColor < colors ? gameData.CurrentColor : 0;
  } else {
    // Also a SuperMavo on a known colour with the run still open: no colour is owed, so the turn ends.
    move.TypeOfMove = BaseMovesData::MoveType::PassMove;
  }
  return move;
}

// Unlike TimeoutMove it ignores the turn flags; card and colour keep their default of -1.
MavoMovesData MavoHostRules::ForfeitMove(const MavoGameData& gameData) {
  MavoMovesData move;
  move.MoveMakingSeat = gameData.CurrentSeat;
  move.TypeOfMove = BaseMovesData::MoveType::PassMove;
  return move;
}
