#pragma once
// Hand-built card-game states for the comparison tests: seats by id, then cards moved by face
// ("TwoPlus R", "King", "5 B", as Card::ToString writes them).
#include <memory>
#include <string>
#include <vector>

#include "game/BaseGameClient.h"
#include "game/MavoGameData.h"

namespace client_test {

struct SeatSpec {
  std::string ID;
  int Seat = 0;
  int Moves = 0;  // CurrentMoveNum
  BaseGameClient::ClientState Activity = BaseGameClient::ClientState::ActiveHuman;
  bool Disqualified = false;
  bool PendingToPlayAgain = false;
};

// A state with the full Regular deck on the stack; FinalizeAction has run.
std::shared_ptr<MavoGameData> MakeTable(BaseGameData::GameState state, const std::vector<SeatSpec>& seats, int turn,
                                        int currentSeat);

// Moves the first stack card with that face into the player's hand, or onto the board (top). Rebuilds the
// derived piles. Throws std::logic_error when no such card is left on the stack.
void GiveCard(MavoGameData& state, const std::string& playerID, const std::string& face);
void PlaceOnBoard(MavoGameData& state, const std::string& face);
// Moves n stack cards into the player's hand.
void DrawCards(MavoGameData& state, const std::string& playerID, int n);

std::shared_ptr<MavoGameData> Copy(const MavoGameData& state);
MavoGameClient& Client(MavoGameData& state, const std::string& id);

}  // namespace client_test
