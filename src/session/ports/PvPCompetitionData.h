#pragma once
// One head-to-head line between the player and an opponent: who they are and how many games each has
// won against the other. The competition's backend manager owns the lines; the round-over view and the
// game-over popup read them.
#include <cstdint>
#include <string>

struct PvPCompetitionData {
  std::string MyID;
  std::string OpponentID;
  std::int32_t MyScore = 0;        // games the player has won against the opponent
  std::int32_t OpponentScore = 0;  // games the opponent has won against the player
  std::int32_t LastInteractedWithTimeInSeconds = 0;  // Unix seconds of the last game or change
};
