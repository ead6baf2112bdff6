#pragma once
// The host's card-game steps that are pure functions of the state: the deal at the start of every round,
// the move applied when a turn times out and the forfeit of a player who leaves during his turn. The host
// calls them; tests and the simulator use the same ones.
#include <functional>
#include <vector>

#include "game/Card.h"
#include "game/MavoGameData.h"
#include "game/MavoGameDataManipulator.h"
#include "game/MavoMovesData.h"

struct MavoDealOptions {
  // A preset card of a debug deal: the first remaining card of this face, or any card when isRandom.
  struct TestHandWithRandom {
    Card::CardValue CardValue;
    bool isRandom = false;
  };
  using TestHand = std::vector<TestHandWithRandom>;

  // Runs right after the shuffle (the tutorial replaces the order of Cards there).
  std::function<void(MavoGameData&)> AfterShuffle;
  // Preset hands, one per qualified player in list order; when not empty they replace the normal deal
  // (debug games only: the caller decides).
  std::vector<TestHand> TestHands;
};

class MavoHostRules {
public:
  // Deals a round from a fresh, reshuffled deck: CARDS_TO_DEAL cards to each qualified player, the first
  // plain number card after them on the board (it sets CurrentColor), the rest on the stack; the first seat
  // (0 in a single-player game, else a random qualified player's); hands sorted. isNewGame clears the score
  // sheets (a next round keeps them). The turn flags of the previous round are reset. Random numbers come
  // from the manipulator's source.
  static void Deal(MavoGameData& gameData, MavoGameDataManipulator& manipulator, bool isNewGame,
                   const MavoDealOptions& options = {});

  // The move for a turn that ran out of time, for the current seat: take cards while the player has not
  // yet placed (or just placed a Plus); choose a colour when one is owed (the current colour again, Blue
  // when there is none); otherwise end the turn. The rules always accept it.
  static MavoMovesData TimeoutMove(const MavoGameData& gameData);

  // The pass that ends the turn of a leaving player (IsPendingToLeave), for the current seat.
  static MavoMovesData ForfeitMove(const MavoGameData& gameData);
};
