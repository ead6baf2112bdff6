#pragma once
// The JSON reply of "GetMyDailyBonus". The seconds key is spelled "SecsRemaning", as the server sends it.
#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

#include "platform/json/JsonRecord.h"
#include "session/ports/DailyBonusDays.h"

// The fields are the screen's DailyBonusDays: one per day of the run (true once taken), today's index within
// the run (from 0; indexes the daily prizes), the seconds until the next day of the run begins.
class DailyBonusData : public DailyBonusDays {
public:
  // "DaysInARow: {0}, SecsRemaining: {1}, TakeStatus: {2}", the days as True/False joined by ",".
  std::string ToString() const;

  static constexpr auto JsonFields() {
    using R = DailyBonusData;
    using platform::JsonField;
    return std::make_tuple(JsonField("TakeStatus", &R::TakeStatus), JsonField("DaysInARow", &R::DaysInARow),
                           JsonField("SecsRemaning", &R::SecsRemaning));
  }
};
