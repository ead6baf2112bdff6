/*
 * Builds a one-line text of the daily bonus state, with a comma before each day except the first.
 */
#include "backend/layer/DailyBonusData.h"

#include "platform/json/JsonNumberText.h"

std::string DailyBonusData::ToString() const {
  std::string text = "DaysInARow: " + std::to_string(DaysInARow) + ", SecsRemaining: ";
  platform::AppendShortestNumber(text, SecsRemaning);
  text += ", TakeStatus: ";
  for (std::size_t i = 0; i < TakeStatus.size(); ++i) {
    if (i > 0) text += ",";
    text += TakeStatus[i] ? "True" : "False";
  }
  return text;
}
