#pragma once
// One planned computer move, handed to the host's pacing loop.
#include <cstdint>

struct BaseAIMove {
  std::int32_t MoveMakingSeat = 0;
  std::int32_t TurnNum = 0;
  float ExecutionTime = 0;  // seconds
  bool IsGameDataValidAfterMove = false;
};
