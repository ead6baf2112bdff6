/*
 * Carries the numbers that the high-score controller takes from a listing entry's details text.
 * JsonFields maps each JSON key to its member for the record reader, and ToString gives the same
 * five values as one line of text.
 */
#pragma once
// The high-score competition's details in the listing answer: the current phases and the time left.
#include <cstdint>
#include <string>
#include <tuple>

#include "backend/competitions/BaseCompetitionStatus.h"
#include "platform/json/JsonRecord.h"

namespace backend {

struct PeriodicHighScoreCompetitionStatus : BaseCompetitionStatus {
  std::int32_t weeklyPhaseNum = 0;
  std::int64_t timeToWeeklyPhaseEndMS = 0;
  std::int32_t dailyPhaseNum = 0;
  std::int64_t timeToDailyPhaseEndMS = 0;
  std::int64_t timeToEndOfCompetitionMS = 0;

  // The labels are meant for reading: some differ from the JSON keys, such as
  // timeToEndOfCompetition without its MS, so this text does not read back through JsonFields.
  std::string ToString() const {
    return "weeklyPhaseNum: " + std::to_string(weeklyPhaseNum) + ", dailyPhaseNum: " + std::to_string(dailyPhaseNum) +
           ", timeToWeeklyPhaseEndMs: " + std::to_string(timeToWeeklyPhaseEndMS) +
           ", timeToDailyPhaseEndMS: " + std::to_string(timeToDailyPhaseEndMS) +
           ", timeToEndOfCompetition: " + std::to_string(timeToEndOfCompetitionMS);
  }

  // Only the five numbers are mapped. The inherited name and raw text are not part of the details,
  // so whoever reads the record copies them over separately, as GotCompetitionStatus in the
  // controller does.
  static constexpr auto JsonFields() {
    using R = PeriodicHighScoreCompetitionStatus;
    using platform::JsonField;
    return std::make_tuple(JsonField("weeklyPhaseNum", &R::weeklyPhaseNum),
                           JsonField("timeToWeeklyPhaseEndMS", &R::timeToWeeklyPhaseEndMS),
                           JsonField("dailyPhaseNum", &R::dailyPhaseNum),
                           JsonField("timeToDailyPhaseEndMS", &R::timeToDailyPhaseEndMS),
                           JsonField("timeToEndOfCompetitionMS", &R::timeToEndOfCompetitionMS));
  }
};

}  // namespace backend
