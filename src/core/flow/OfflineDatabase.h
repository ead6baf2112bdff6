#pragma once
// The player record kept on this device while there is no backend: coins, XP and score change here and
// nowhere else.
#include "session/ports/DatabaseMaster.h"
#include "core/PlayerData.h"

class OfflineDatabase : public DatabaseMaster {
public:
  PlayerData Record;

  const PlayerData* Player() const override { return &Record; }
  void ModifyCoins(std::int32_t offset, CurrencySpendType spendType, CurrencySourceType earnType) override;
  void ModifyXPScoreAndCoins(std::int32_t xpToAdd, std::int32_t scoreToAdd, std::int32_t goldCoinsToAdd) override;
  void IncreasePlayedGamesCount(bool isMultiplayer) override;
};
