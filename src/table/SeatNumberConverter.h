#pragma once
// Maps logical seats (the seats of the game state, in order of play) to on-screen seats, so that the
// local player always sits at on-screen seat 0 and the others are placed by a fixed row per player count.
// On-screen seats run bottom (0), left (1), top (2), right (3).
#include <array>
#include <cstdint>

#include "session/ports/ISeatNumberConverter.h"

class BaseGameClient;
class BaseGameData;

class SeatNumberConverter {
public:
  using Row = std::array<std::int32_t, 4>;

  // Row r serves a table of r + 2 players; entry k is the position, counted in order of play from the
  // local player (0), of the player shown at on-screen seat k. Each row is its own inverse. Set once at
  // start-up (these are the defaults); only read afterwards.
  static inline std::array<Row, 3> PhysicalToLogicLocation = {Row{0, 2, 1, 3}, Row{0, 1, 3, 2}, Row{0, 1, 2, 3}};

  // The client shown at an on-screen seat (0-3) to the player at myPlayerLogicSeat, or null: no state, a
  // seat outside 0-3, or an on-screen seat no client fills. Empty logical seats are skipped, so the
  // clients present fill the row's positions in order of play. The row is chosen by the number of clients.
  static BaseGameClient* VisualSeatNumToClient(const BaseGameData* gameData, std::int32_t myPlayerLogicSeat,
                                               std::int32_t visualSeatNum);
  // The on-screen seat (0-3) at which the player at targetLogicSeat is shown to the player at
  // playerLogicSeat. Sorts the state's client list by seat, in place. A seat no client holds counts as
  // the first client in seat order; the row is chosen by the target player count.
  static std::int32_t LogicSeatToVisualSeat(BaseGameData& gameData, std::int32_t playerLogicSeat,
                                            std::int32_t targetLogicSeat);
  // The same answer without reordering the state, for the session's comparison.
  static std::int32_t LogicSeatToVisualSeatOf(const BaseGameData& gameData, std::int32_t playerLogicSeat,
                                              std::int32_t targetLogicSeat);

  static const ISeatNumberConverter& Port();
};
