#pragma once
// The JSON reply of "GetMyDailyBonus". The seconds key is spelled "SecsRemaning", as the server sends it.
#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

#include "platform/json/JsonRecord.h"

class DailyBonusData {
public:
  std::vector<bool> TakeStatus;  // one per day of the run, true once that day's bonus was taken
  std::int32_t DaysInARow = 0;   // today's index within the run, from 0; indexes the daily prizes
  float SecsRemaning = 0;        // seconds until the next day of the run begins

  // "DaysInARow: {0}, SecsRemaining: {1}, TakeStatus: {2}", the days as True/False joined by ",".
  std::string ToString() const;

  static constexpr auto JsonFields() {
    using R = DailyBonusData;
    using platform::JsonField;
    return std::make_tuple(JsonField("TakeStatus", &R::TakeStatus), JsonField("DaysInARow", &R::DaysInARow),
                           JsonField("SecsRemaning", &R::SecsRemaning));
  }
};
