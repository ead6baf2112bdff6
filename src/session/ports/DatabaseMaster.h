#pragma once
// The player-data master: the local player's record (coins, XP, score, games played) kept in sync with the
// backend. Session code only changes the record through these calls; the ad scheduler asks it for the
// remote ad settings.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/Event.h"
#include "session/ports/CurrencyTypes.h"
#include "session/ports/DailyBonusDays.h"
#include "session/ports/DynamicAdSettings.h"

class PlayerData;             // the backend layer's player record
class PrivateSingleGameData;  // a private-game invitation, passed through unchanged

class DatabaseMaster {
public:
  Event<const PrivateSingleGameData&> EPrivateGameCreated;
  // The remote ad settings, or null when the read failed or ran out of time.
  Event<std::shared_ptr<const DynamicAdSettingsData>> EDynamicAdsSettingsReceived;

  virtual ~DatabaseMaster() = default;

  // The current record; null before the first login.
  virtual const PlayerData* Player() const = 0;
  // Coin economy only: coins = max(0, coins + offset), stored, synced and reported.
  virtual void ModifyCoins(std::int32_t offset, CurrencySpendType spendType, CurrencySourceType earnType) = 0;
  // Each value raised by its amount and kept at 0 or more (coins only under the coin economy).
  virtual void ModifyXPScoreAndCoins(std::int32_t xpToAdd, std::int32_t scoreToAdd, std::int32_t goldCoinsToAdd) = 0;
  virtual void IncreasePlayedGamesCount(bool isMultiplayer) = 0;
  // Reads the remote ad settings within timeoutSeconds (counted once the backend is ready) and answers
  // once through EDynamicAdsSettingsReceived; a master without a backend answers null at once.
  virtual void GetDynamicAdsData(std::int32_t /*timeoutSeconds*/) { EDynamicAdsSettingsReceived.Raise(nullptr); }

  // Account operations the flow controller's handlers call (presence on quit and on the show-online
  // setting, the daily bonus, name and avatar, account deletion, the sync code); none without a backend.
  virtual bool DatabaseConnected() const { return false; }
  virtual void SetPlayerOnlineInDB() {}
  virtual void SetPlayerOfflineInDB() {}
  virtual void CheckDailyBonus() {}
  virtual void CollectDailyBonus() {}
  virtual void ModifyPlayerData(const std::string& /*fullName*/, const std::string& /*imageURL*/) {}
  virtual void SetAccountForDeletion() {}
  virtual void GetOrRegisterSyncAccountCode() {}
  virtual void SyncAccount(const std::string& /*syncID*/) {}
  // Menu screens (shop, daily bonus): every change of the record, with the previous record and whether
  // the player caused it; the day's bonus state after each request (null: the request failed).
  Event<const PlayerData&, bool> EPlayerDataChanged;
  Event<std::shared_ptr<const DailyBonusDays>> EGotDailyBonusDays;

  // Invitations and joining: the registration of a private game (invitees, the inviter's ids and name)
  // and of an invitational game, and a fresh read of the invitations addressed to the player.
  virtual void CreatePrivateGameInvitation(const std::string& /*roomName*/, const std::vector<std::string>& /*invitees*/,
                                           const std::string& /*inviterID*/, const std::string& /*playerName*/,
                                           std::int32_t /*gameValueIndex*/, std::int32_t /*turnTimeIndex*/) {}
  virtual void CreateInvitationalGame(const std::string& /*roomName*/, std::int32_t /*gameValueIndex*/,
                                      std::int32_t /*turnTimeIndex*/) {}
  virtual void CheckPrivateGameInvitations() {}
  // Account screens and the flow's account handlers: the player's sync code (none: the request failed),
  // a code resolved to another account (the account choice is then up), the forced-update answer.
  Event<const std::optional<std::string>&> EGotSyncAccountCode;
  Event<> ESyncAccountDataReceived;
  Event<bool> EForceUpdateNeeded;
  // Flow controller and competitions: a login completed.
  Event<> EDatabaseConnected;
};
