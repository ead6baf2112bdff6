/*
 * Turns short lists of card ids into a full two-player game state for the computer player's tests.
 * Build makes the whole deck in id order, seats two clients, moves the listed cards to the hands
 * and the board, then sets the turn fields. FinalizeAction has to follow all of that, because the
 * last steps read the top card and the hands it derives.
 */
#include "AIPositions.h"

#include "game/BaseGlobalClassFactory.h"
#include "game/MavoGameDataManipulator.h"
#include "game/MavoGameRulesProxy.h"

namespace ai_test {

std::unique_ptr<MavoGameData> Build(const Position& position) {
  auto game = std::make_unique<MavoGameData>();
  const MavoRulesSet& rules = MavoGameRulesProxy::RulesOf(0);
  game->Cards.resize(static_cast<std::size_t>(rules.TOTAL_CARDS()));
  for (std::size_t i = 0; i < game->Cards.size(); ++i) game->Cards[i].SetID(static_cast<int>(i), rules);
  for (int seat = 0; seat < 2; ++seat) {
    std::unique_ptr<BaseGameClient> client = BaseGlobalClassFactory::Get().CreateGameClient();
    client->ID = "AI_" + std::to_string(seat);
    client->Seat = seat;
    client->ActivityState = BaseGameClient::ClientState::ActiveAI;
    game->Clients.push_back(std::move(client));
  }
  int stackPosition = 0;
  for (Card& card : game->Cards) card.PositionInSeq = stackPosition++;
  // Ids index Cards directly, which holds because card i got id i above; an id outside the deck is
  // undefined behaviour. List order becomes PositionInSeq, so the first board id is the bottom
  // card.
  auto place = [&](const std::vector<int>& ids, Card::CardLocation location, const std::string& owner) {
    int index = 0;
    for (int id : ids) {
      Card& card = game->Cards[static_cast<std::size_t>(id)];
      card.Location = card.LocationAtStart = location;
      card.OwnerPlayerID = owner;
      card.PositionInSeq = index++;
    }
  };
  place(position.Hand, Card::CardLocation::Player, "AI_0");
  place(position.Opponent, Card::CardLocation::Player, "AI_1");
  place(position.Board, Card::CardLocation::Board, "");

  game->State = BaseGameData::GameState::Ongoing;
  game->PlayersType = BaseGameData::GamePlayersType::Multiplayer;
  game->TargetPlayersNum = 2;
  game->CurrentSeat = 0;
  game->CurrentTurnNum = 5;
  game->LastCardPlacedTurn = 4;
  game->MustPlayCard = true;
  game->ActiveMavo = position.ActiveMavo;
  game->TwoPlusCurrentSeqLen = position.TwoPlusCurrentSeqLen;
  game->FinalizeAction();
  // A given colour wins; -1 takes the top card's colour, or stays -1 on an empty board.
  game->CurrentColor = position.CurrentColor >= 0 || !game->TopBoardCard ? position.CurrentColor : game->TopBoardCard->Value.Color;
  for (auto& [id, hand] : game->CardsByPlayerID) MavoGameDataManipulator::SortPlayersHandAndAssignIndexes(hand);
  return game;
}

}  // namespace ai_test
