#pragma once
// Maps logical seats to on-screen seats (the local player at on-screen seat 0); the table layer's.
#include <cstdint>

class BaseGameData;

class SeatNumberConverter {
public:
  virtual ~SeatNumberConverter() = default;
  virtual std::int32_t LogicSeatToVisualSeat(const BaseGameData& gameData, std::int32_t playerLogicSeat,
                                             std::int32_t targetLogicSeat) const = 0;
};
