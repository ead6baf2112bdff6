#pragma once
// The player-data master: owns the current player's record for the whole run. Every change goes through
// it: clamped, saved locally, uploaded to the player's user document, and announced with the record as it
// was before. It starts every login, merges the server copy with the local one by the stored sync state,
// retries failed logins, keeps the presence document fresh, and offers the backend operations the rest of
// the program needs (daily bonus, sync-code transfer, forced-update check, invitations, statistics, ad
// settings), mostly forwarding to the backend facade and passing its events on under the same names.
//
// Index: [scene] [events] [login] [record] [transfer] [bonus/version/presence] [invitations] [statistics]
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "backend/account/BaseFirebaseManager.h"
#include "backend/account/LoginMaster.h"
#include "backend/account/PlayerRecordMerge.h"
#include "backend/layer/BaseUserData.h"
#include "backend/layer/DailyBonusData.h"
#include "core/EnumNames.h"
#include "core/Event.h"
#include "core/PlayerData.h"
#include "game/BaseGameData.h"
#include "platform/engine/Component.h"
#include "platform/engine/Routine.h"
#include "platform/engine/RoutineHandle.h"
#include "session/ports/DatabaseMaster.h"
#include "session/ports/LoginMaster.h"
#include "session/ports/UserGameStats.h"

class BaseFirebaseManager;
class BaseGameSettings;
class BaseLocalStorage;
class BaseSignUpPopup;
class IBaseSyncCodeView;
class InvitationalGame;
class ILoginerBase;
class NonHumanPlayerInfoGenerator;
class PrivateGamesData;
class ISyncAccountView;

namespace backend {

class FacebookMaster;

class DatabaseMaster : public platform::Component, public ::DatabaseMaster {
public:
  // Synced, ChangedByUser, CleanUnsynced, DirtyUnsynced (stored by name; missing = CleanUnsynced).
  using AttributeSyncState = RecordSyncState;

  static constexpr const char* DYNAMIC_PARAMS_SYNCED_WITH_DB_KEY = "DynamicParamsSyncedWithDB";
  static constexpr const char* RETRY_LOGIN_INVOKE = "RetryLogin";

  // ---- [scene] --------------------------------------------------------------------------------------
  BaseFirebaseManager* FirebaseManagerRef = nullptr;
  LoginMaster* LoginMasterRef = nullptr;
  BaseLocalStorage* LocalStorageRef = nullptr;
  BaseGameSettings* GameSettingsRef = nullptr;
  NonHumanPlayerInfoGenerator* NonHumanPlayerInfoGeneratorRef = nullptr;
  FacebookMaster* FacebookMasterRef = nullptr;
  ISyncAccountView* SyncAccountViewRef = nullptr;      // absent: choices fall back to the safe default
  IBaseSyncCodeView* BaseSyncCodeViewRef = nullptr;
  BaseSignUpPopup* SignUpPopup = nullptr;             // may be absent
  std::vector<ILoginerBase*> LoginRequestors;
  // The app's own version ("major.minor.patch"); the platform's when empty.
  std::string AppVersion;

  // ---- [events] -------------------------------------------------------------------------------------
  // EPlayerDataChanged, EDatabaseConnected, EGotSyncAccountCode, ESyncAccountDataReceived and
  // EForceUpdateNeeded are the port's. EPlayerDataChanged: after every change of the record, with the
  // record as it was (the record itself at the initial and each completed login) and whether the player
  // caused it.
  Event<> ERemoveAsyncLoginViewBlocker;
  Event<> EDailyBonusFailed;  // a failed collection of the day's bonus
  Event<std::shared_ptr<const DailyBonusData>> EGotDailyBonus;
  Event<> EPlayerStatsLoadedFromLocalStorage;
  // Passed on from the backend facade (EPrivateGameCreated and EDynamicAdsSettingsReceived are the
  // port's own fields).
  Event<std::shared_ptr<const PrivateGamesData>> EPrivateGameFound;
  Event<const std::string&> EPlayerRemovedFromPrivateRoom;
  Event<std::shared_ptr<const InvitationalGame>> EInvitationalGameFound;    // null: no room has the code
  Event<std::shared_ptr<const InvitationalGame>> EInvitationalGameCreated;  // null on failure
  Event<> EGotPlayerStats;

  // The last daily-bonus status received; null before the first.
  std::shared_ptr<const DailyBonusData> ReceivedDailyBonusData;
  bool IsNewPlayer = false;

  ~DatabaseMaster() override;

  // ---- [login] --------------------------------------------------------------------------------------
  // Before LoginMaster::Init; initialises the facade last.
  void Init();
  // Once at the end of start-up: true when there was no saved record (a new player).
  bool InitialLogin();
  void Login(LoginMaster::LoginStartSource source);
  void Login(LoginMaster::LoginStartSource source, bool useFacebookIfPossible, bool useAppleIfPossible);
  void RetryLogin();
  bool DatabaseConnected() const override { return _hasPrivateData; }
  std::int32_t RetryLoginCount() const { return _retryLoginCount; }
  // Handlers of the login master's results.
  void LoginComplete(LoginMaster::CompleteReasons reason);
  void GotPlayerDataFromDB(bool isNewDBUser, std::int32_t rtdbSyncStatus);
  void InitPlayerDataFromDB(bool isNewDBUser);
  void UserDescisionOnUnsyncedPlayer(bool useTheServerData);

  AttributeSyncState DynamicParamsSyncedWithDB() const;
  void SetDynamicParamsSyncedWithDB(AttributeSyncState value);

  // ---- [record] -------------------------------------------------------------------------------------
  const PlayerData* Player() const override { return _player.get(); }
  void ModifyCoins(std::int32_t offset, CurrencySpendType spendType, CurrencySourceType earnType) override;
  void ModifyXPScoreAndCoins(std::int32_t xpToAdd, std::int32_t scoreToAdd, std::int32_t goldCoinsToAdd) override;
  void ModifyXP(std::int32_t offset);
  void ModifyScore(std::int32_t offset);
  void IncreasePlayedGamesCount(bool isMultiplayer) override;
  void ModifyPlayerData(const std::string& fullName, const std::string& imageURL) override;
  void SetAccountForDeletion() override;
  void ApplyFacebookDataToPlayer(const std::string& facebookId);
  void ClearPlayerFacebookData();
  // The upload step run after every change.
  void SyncPrivateData();
  void PublicPrivateDataSaved(bool success);
  bool IsSyncingPrivateData() const { return _syncingPrivateData; }

  // ---- [transfer] -----------------------------------------------------------------------------------
  void GetOrRegisterSyncAccountCode() override;
  void SyncAccount(const std::string& syncID) override;
  void SyncAccountDataReceived(const std::optional<std::string>& pointer, std::shared_ptr<const BaseUserData> userData);

  // ---- [e-mail login] (DatabaseMasterEmail.cpp) -----------------------------------------------------
  // The login panel's address and password, checked by the service. This record's own address (or a
  // new one, now registered on it): every login requestor hears success. Another record's: the account
  // choice offers it as for a sync code (requestors hear success, the choice is up). Refused or
  // unreachable: every requestor hears failure. EEmailLoginFinished follows with the same truth value.
  void EmailLogin(const std::string& email, const std::string& password);
  void EmailLoginAnswered(BaseFirebaseManager::EmailLoginOutcome outcome, const std::string& pointer,
                          std::shared_ptr<const BaseUserData> userData);
  Event<bool> EEmailLoginFinished;

  // ---- [bonus/version/presence] ---------------------------------------------------------------------
  void CheckDailyBonus() override;
  void CollectDailyBonus() override;
  void GotDailyBonus(std::shared_ptr<const DailyBonusData> data);
  void CheckIfForceUpdateNeeded();
  void GetMinimumVersionComplete(const std::string& version);
  // True when the app's version is lower than the minimum; none when either text is not three integers.
  static std::optional<bool> IsUpdateNeeded(const std::string& appVersion, const std::string& minimumVersion);
  void SetPlayerOnlineInDB() override;
  void SetPlayerOfflineInDB() override;
  void OnFocusStateChanged(bool focus);
  void GetDynamicAdsData(std::int32_t timeoutSeconds) override;

  // ---- [invitations] (DatabaseMasterPrivateGames.cpp) -----------------------------------------------
  void CreatePrivateGameInvitation(const std::string& roomName, const std::vector<std::string>& invitees,
                                   const std::string& inviterID, const std::string& playerName,
                                   std::int32_t gameValueIndex, std::int32_t turnTimeIndex) override;
  void CreateInvitationalGame(const std::string& roomName, std::int32_t gameValueIndex, std::int32_t turnTimeIndex) override;
  void FindInvitationalGame(const std::string& roomCode);
  // Private and Invitational games only; other types: nothing.
  void DeleteGameInvitation(const std::string& roomName, BaseGameData::GamePlayersType gameType);
  void PrivateGameInvitationDeclined(const std::string& roomName, const std::string& rejecterID);
  void CheckPrivateGameInvitations() override;
  void SetPrivateGameDBListeners(const std::vector<PrivateSingleGameData>& pendingGames);

  // ---- [statistics] ---------------------------------------------------------------------------------
  void GetPlayerGameStats();
  void AddGamePlayedStat(bool isMultiplayer);
  void AddGameEndedStat(bool isMultiplayer, bool isWin, std::int32_t score, std::int32_t xp, float gameTime);
  std::shared_ptr<const UserGameStats> LastKnownUserGameStats() const;

protected:
  void Update() override;

private:
  // Subscribes this master's forwarded invitation events to the facade's (DatabaseMasterPrivateGames.cpp).
  void InitPrivateGameEvents();
  template <typename Change> void ChangePlayer(bool isUserAction, Change&& change);
  bool IsCoinEconomy() const;
  // The active user document as a record; hadPicture false when the server had none (an avatar is drawn).
  PlayerData ServerCopy(const BaseUserData& document, bool* hadPicture) const;
  std::string RandomAvatar() const;
  void ShowSignUpPopup();
  void ShowSyncFailedPopup(const std::string& contentKey);
  void ShowUnsyncedChoice(const PlayerData& server);
  // The keep-this or take-that choice between this device's record and another one's.
  void OfferOtherAccount(const std::string& own, const std::string& other, const BaseUserData& userData);
  void WireEmailLoginEvents();
  platform::Routine TransferCR(std::string correctUserID, std::string otherPointer, bool takeOther);
  std::string OwnVersion() const;
  double LocalNowSeconds() const;

  std::shared_ptr<PlayerData> _player;
  bool _syncingPrivateData = false;
  bool _privateDataChangedDuringSync = false;
  std::int32_t _retryLoginCount = 0;
  bool _hasPrivateData = false;
  double _nextRefreshOnlineState = 0;  // local wall-clock seconds
  bool _lastPlayerOnlineState = false;
  bool _waitingForUnsyncedChoice = false;
  std::deque<bool> _dailyBonusTakes;  // doTake of each daily-bonus request not yet answered
  platform::RoutineHandle _transfer;
};

}  // namespace backend
