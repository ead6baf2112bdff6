/*
 * Builds card-game states by hand for the client tests. MakeTable seats the players and lays out
 * the whole deck; the other builders then pick cards still on the stack, change their location and
 * owner, and call FinalizeAction so the derived piles follow. Because cards are moved and never
 * added, the deck stays complete. Copy gives a test a second state to edit, and Client reaches one
 * player's data in it.
 */
#include "TableBuilder.h"

#include <stdexcept>

#include "game/BaseGlobalClassFactory.h"
#include "game/MavoGameClient.h"
#include "game/MavoRulesSet.h"

namespace client_test {

std::shared_ptr<MavoGameData> MakeTable(BaseGameData::GameState state, const std::vector<SeatSpec>& seats, int turn,
                                        int currentSeat) {
  auto table = std::make_shared<MavoGameData>();
  table->State = state;
  table->CurrentTurnNum = turn;
  table->CurrentSeat = currentSeat;
  table->TargetPlayersNum = static_cast<int>(seats.size());
  table->MasterID = seats.empty() ? "" : seats.front().ID;
  for (const SeatSpec& spec : seats) {
    auto client = std::make_unique<MavoGameClient>();
    client->ID = spec.ID;
    client->PlayersName = "name of " + spec.ID;
    client->Seat = spec.Seat;
    client->CurrentMoveNum = spec.Moves;
    client->ActivityState = spec.Activity;
    client->Disqualified = spec.Disqualified;
    client->IsPendingToPlayAgain = spec.PendingToPlayAgain;
    table->Clients.push_back(std::move(client));
  }
  const MavoRulesSet rules = MavoRulesSet::Regular();
  table->Cards.resize(static_cast<std::size_t>(rules.TOTAL_CARDS()));
  for (int id = 0; id < rules.TOTAL_CARDS(); ++id) {
    Card& card = table->Cards[static_cast<std::size_t>(id)];
    // A card's index in Cards equals its ID, and its starting position does too, so each table has
    // the same deck order.
    card.SetID(id, rules);
    card.PositionInSeq = id;
  }
  table->FinalizeAction();
  return table;
}

namespace {
// Returns a reference into state.Cards, so the caller's edits change the table itself.
Card& TakeFromStack(MavoGameData& state, const std::string& face) {
  for (Card& card : state.Cards)
    if (card.Location == Card::CardLocation::Stack && card.ToString() == face) return card;
  throw std::logic_error("no " + face + " left on the stack");
}
}  // namespace

void GiveCard(MavoGameData& state, const std::string& playerID, const std::string& face) {
  Card& card = TakeFromStack(state, face);
  card.Location = Card::CardLocation::Player;
  card.OwnerPlayerID = playerID;
  state.FinalizeAction();
}

void PlaceOnBoard(MavoGameData& state, const std::string& face) {
  Card& card = TakeFromStack(state, face);
  card.Location = Card::CardLocation::Board;
  card.OwnerPlayerID.clear();
  // Each card lands above the last: 1000, then 1001. The count is current only because every move
  // ends in FinalizeAction.
  card.PositionInSeq = static_cast<int>(state.BoardCards.size()) + 1000;
  state.FinalizeAction();
}

// Takes the lowest IDs first, and stops without an error if the stack runs out before n.
void DrawCards(MavoGameData& state, const std::string& playerID, int n) {
  for (Card& card : state.Cards) {
    if (n == 0) break;
    if (card.Location != Card::CardLocation::Stack) continue;
    card.Location = Card::CardLocation::Player;
    card.OwnerPlayerID = playerID;
    --n;
  }
  state.FinalizeAction();
}

std::shared_ptr<MavoGameData> Copy(const MavoGameData& state) {
  std::shared_ptr<BaseGameData> copy = state.Clone();
  return std::dynamic_pointer_cast<MavoGameData>(copy);
}

MavoGameClient& Client(MavoGameData& state, const std::string& id) {
  // An unknown id already throws std::out_of_range from at(); the check below covers an entry of
  // another type.
  auto* client = dynamic_cast<MavoGameClient*>(state.ClientsByIDs.at(id));
  if (!client) throw std::logic_error("no client " + id);
  return *client;
}

}  // namespace client_test
