#pragma once
// One row of a high-score list as the high-score screen shows it (the competition's rows, read by the
// backend layer).
#include <cstdint>

#include "core/PlayerData.h"

// Scores are 64-bit: a season's weekly total can pass what 32 bits hold.
struct PlayerHighScoreData {
  PlayerData PlayerDataRef;  // a new record: FullName, ImageUrl, XP, Score and FacebookId of the player
  std::int64_t DailyHighScore = 0;
  std::int64_t WeeklyHighScore = 0;
  std::int32_t WeeklyWins = 0;
};
