#pragma once
// One row of a high-score list as the high-score screen shows it (the competition's rows, read by the
// backend layer).
#include <cstdint>

#include "core/PlayerData.h"

struct PlayerHighScoreData {
  PlayerData PlayerDataRef;
  std::int64_t DailyHighScore = 0;
  std::int64_t WeeklyHighScore = 0;
  std::int32_t WeeklyWins = 0;
};
