/*
 * Applies game results to the one record held in memory. Coins stop at zero, so 30 coins with an
 * offset of -50 leave 0, while XP and score have no such floor.
 */
#include "core/flow/OfflineDatabase.h"

#include <algorithm>

void OfflineDatabase::ModifyCoins(std::int32_t offset, CurrencySpendType, CurrencySourceType) {
  Record.GoldCoins = std::max(0, Record.GoldCoins + offset);
}

void OfflineDatabase::ModifyXPScoreAndCoins(std::int32_t xpToAdd, std::int32_t scoreToAdd, std::int32_t goldCoinsToAdd) {
  Record.XP += xpToAdd;
  Record.Score += scoreToAdd;
  Record.GoldCoins = std::max(0, Record.GoldCoins + goldCoinsToAdd);
}

void OfflineDatabase::IncreasePlayedGamesCount(bool isMultiplayer) {
  ++Record.TotalGamesPlayed;
  if (!isMultiplayer) ++Record.TotalSingleGamesPlayed;
}
