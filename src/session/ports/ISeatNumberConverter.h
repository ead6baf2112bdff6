#pragma once
// Maps logical seats to on-screen seats (the local player at on-screen seat 0). The table layer's
// SeatNumberConverter offers it as SeatNumberConverter::Port().
#include <cstdint>

class BaseGameData;

class ISeatNumberConverter {
public:
  virtual ~ISeatNumberConverter() = default;
  // The state is only read here (its client list is not reordered).
  virtual std::int32_t LogicSeatToVisualSeat(const BaseGameData& gameData, std::int32_t playerLogicSeat,
                                             std::int32_t targetLogicSeat) const = 0;
};
