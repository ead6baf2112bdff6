/*
 * Converts between logical and on-screen seats in both directions by counting occupied seats from
 * the local player and looking the count up in a row of PhysicalToLogicLocation. Because each row
 * is its own inverse, the same table serves both directions. Port offers the non-reordering
 * conversion through an interface.
 */
#include "table/SeatNumberConverter.h"

#include <algorithm>

#include "core/BaseGameSettings.h"
#include "game/BaseGameData.h"
#include "platform/base/Log.h"

namespace {

// Two players or fewer use row 0, three use row 1, and four or more use row 2.
const SeatNumberConverter::Row& RowFor(std::int32_t players) {
  const std::int32_t row = std::clamp(players - 2, 0, 2);
  return SeatNumberConverter::PhysicalToLogicLocation[static_cast<std::size_t>(row)];
}

std::int32_t AvailableSeats() {
  const BaseGameSettings* settings = BaseGameSettings::Instance;
  return settings && settings->AvailableSeats > 0 ? settings->AvailableSeats : 4;
}

// The index the seat's client has in the client list sorted by seat (a stable sort): the number of
// clients on lower seats; 0 for a seat no client holds.
std::int32_t SeatRank(const BaseGameData& gameData, std::int32_t seat) {
  std::int32_t lower = 0;
  bool held = false;
  for (const auto& client : gameData.Clients) {
    if (client->Seat < seat) ++lower;
    if (client->Seat == seat) held = true;
  }
  return held ? lower : 0;
}

class SeatPort final : public ISeatNumberConverter {
public:
  std::int32_t LogicSeatToVisualSeat(const BaseGameData& gameData, std::int32_t playerLogicSeat,
                                     std::int32_t targetLogicSeat) const override {
    return SeatNumberConverter::LogicSeatToVisualSeatOf(gameData, playerLogicSeat, targetLogicSeat);
  }
};

}  // namespace

BaseGameClient* SeatNumberConverter::VisualSeatNumToClient(const BaseGameData* gameData, std::int32_t myPlayerLogicSeat,
                                                           std::int32_t visualSeatNum) {
  if (!gameData || visualSeatNum < 0 || visualSeatNum > 3) return nullptr;
  // k is how many occupied seats to pass, starting at the local player. With clients on seats 0, 1
  // and 3 of 4, the local player on seat 1 and on-screen seat 3, row 1 gives k = 2; the walk goes
  // 1, 2 (empty), 3, 0 and returns the client on seat 0.
  const std::int32_t k = RowFor(static_cast<std::int32_t>(gameData->Clients.size()))[static_cast<std::size_t>(visualSeatNum)];
  const std::int32_t seats = AvailableSeats();
  std::int32_t occupiedBefore = 0;
  for (std::int32_t j = 0; j < seats; ++j) {
    const std::int32_t seat = ((myPlayerLogicSeat + j) % seats + seats) % seats;
    const auto found = gameData->ClientsBySeats.find(seat);
    if (found == gameData->ClientsBySeats.end() || !found->second) continue;
    if (occupiedBefore == k) return found->second;
    ++occupiedBefore;
  }
  return nullptr;
}

std::int32_t SeatNumberConverter::LogicSeatToVisualSeat(BaseGameData& gameData, std::int32_t playerLogicSeat,
                                                        std::int32_t targetLogicSeat) {
  // The caller's list is reordered, so indices into gameData.Clients taken before this call may no
  // longer fit.
  std::stable_sort(gameData.Clients.begin(), gameData.Clients.end(),
                   [](const auto& a, const auto& b) { return a->Seat < b->Seat; });
  return LogicSeatToVisualSeatOf(gameData, playerLogicSeat, targetLogicSeat);
}

std::int32_t SeatNumberConverter::LogicSeatToVisualSeatOf(const BaseGameData& gameData, std::int32_t playerLogicSeat,
                                                          std::int32_t targetLogicSeat) {
  const auto n = static_cast<std::int32_t>(gameData.Clients.size());
  // Leaving here also keeps the modulo below from dividing by zero.
  if (n == 0) return RowFor(gameData.TargetPlayersNum)[0];
  const std::int32_t a = SeatRank(gameData, playerLogicSeat);
  const std::int32_t b = SeatRank(gameData, targetLogicSeat);
  // The remainder of a negative number is negative in C++, hence the added n. With 3 clients, a =
  // 1 and b = 0, the result is (-1 + 3) % 3 = 2, and row 1 shows that player at on-screen seat 3.
  const std::int32_t position = ((b - a) % n + n) % n;
  if (position > 3) {
    platform::Log::Warning("SeatNumberConverter: a table of " + std::to_string(n) + " clients has no on-screen seat " +
                           std::to_string(position));
    return 0;
  }
  return RowFor(gameData.TargetPlayersNum)[static_cast<std::size_t>(position)];
}

const ISeatNumberConverter& SeatNumberConverter::Port() {
  // Built on the first call and shared by later callers, who get a reference and must not delete
  // it.
  static const SeatPort port;
  return port;
}
