/*
 * Reads a turn length from a table, with the index forced into range before the lookup.
 */
#include "game/TurnMechanicsSettings.h"

std::int32_t TurnMechanicsSettings::GetGameTimeSec(std::int32_t turnTimeIndex) const {
  // Must come before the reset to index 0, which an empty table could not serve either.
  if (GameTimesLowToHigh.empty()) return 0;
  if (turnTimeIndex < 0 || turnTimeIndex >= static_cast<std::int32_t>(GameTimesLowToHigh.size())) turnTimeIndex = 0;
  return GameTimesLowToHigh[static_cast<std::size_t>(turnTimeIndex)];
}
