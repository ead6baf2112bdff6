#pragma once
// The day's bonus state as the daily-bonus screen reads it (the backend's "GetMyDailyBonus" reply): which
// days of the seven-day run were taken, today's index in the run and the seconds until the day ends.
#include <cstdint>
#include <vector>

struct DailyBonusDays {
  std::vector<bool> TakeStatus;
  std::int32_t DaysInARow = 0;
  float SecsRemaning = 0;
};
