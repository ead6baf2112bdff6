/*
 * Turns a time-limit index into display text and a kind of game into table colours, checking each
 * index against its configured table so that wrong data is logged rather than read out of bounds.
 */
#include "core/MavoGameSettings.h"

#include "core/InvariantFormat.h"
#include "platform/base/Log.h"

std::optional<std::string> MavoGameSettings::TimeLimitToString(std::int32_t timeLimitIndex) const {
  if (timeLimitIndex == 0) return std::nullopt;
  if (timeLimitIndex < 0 || timeLimitIndex >= static_cast<std::int32_t>(GameTimesLowToHigh.size())) {
    platform::Log::Error("MavoGameSettings: time-limit index ", timeLimitIndex, " is outside GameTimesLowToHigh");
    return std::nullopt;
  }
  return InvariantFormat::GroupedNumber(GameTimesLowToHigh[static_cast<std::size_t>(timeLimitIndex)]);
}

MavoGameSettings::BackgroundAndSeatColor MavoGameSettings::InGameBackgroundColor(int playersType, std::int32_t roundLimit) const {
  constexpr int Multiplayer = 0, Single = 1, Private = 2;
  // Single with a round limit of 5 gives entry 1, with 0 entry 0; a type outside the three
  // constants also stays at 0.
  std::size_t entry = 0;  // a single game without a round limit, an invitational game
  if (playersType == Multiplayer) entry = 2;
  else if (playersType == Private) entry = 3;
  else if (playersType == Single && roundLimit > 0) entry = 1;  // a tournament game
  if (entry >= BackgroundAndSeatColors.size()) {
    platform::Log::Error("MavoGameSettings: BackgroundAndSeatColors has no entry ", entry);
    return {};
  }
  return BackgroundAndSeatColors[entry];
}
