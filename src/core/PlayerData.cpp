/*
 * Derives a player's level from the settings and the XP converter, and prints the record as one
 * line.
 */
#include "core/PlayerData.h"

#include <cmath>
#include <limits>

#include "core/BaseGameSettings.h"
#include "core/XPToLevelConverter.h"

std::int32_t PlayerData::PlayerLevel() const {
  const XPToLevelConverter* converter = XPToLevelConverter::Instance;
  if (!converter) return 1;
  const bool byScore = BaseGameSettings::Instance &&
                       BaseGameSettings::Instance->LevelDecider == BaseGameSettings::LevelDeciderType::LevelDeterminedByScore;
  // A reading of 7.9 gives level 7. The range tests below work on the double because casting NaN
  // or a value outside the 32-bit range is undefined.
  const double level = std::floor(static_cast<double>(converter->GetLevelFromXP(byScore ? Score : XP)));
  // Written as a negation because comparisons with NaN are false: a plain level < 0 would let NaN
  // through.
  if (!(level >= 0)) return 0;  // NaN or negative: a broken table
  if (level >= static_cast<double>(std::numeric_limits<std::int32_t>::max())) return std::numeric_limits<std::int32_t>::max();
  return static_cast<std::int32_t>(level);
}

std::string PlayerData::ToString() const {
  const auto flag = [](bool b) { return std::string(b ? "True" : "False"); };
  return "Player information: DatabaseID: " + DatabaseID + ", FullName: " + FullName + ", ImageUrl: " + ImageUrl +
         ", XP: " + std::to_string(XP) + ", Score: " + std::to_string(Score) + ", GoldCoins: " + std::to_string(GoldCoins) +
         ", FacebookId: " + FacebookId + ", TotalGamesPlayed: " + std::to_string(TotalGamesPlayed) +
         ", TotalSingleGamesPlayed: " + std::to_string(TotalSingleGamesPlayed) +
         ", IsFlaggedForDeletion: " + flag(IsFlaggedForDeletion);
}
