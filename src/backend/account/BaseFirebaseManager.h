#pragma once
// The backend facade: turns the operations layer's calls into the program's account calls and keeps the
// account's backend state (the user documents read at login and the device pointer). This header holds
// the account calls (sign-in of the device account, "GetUserDatas", redirect, the user-document save,
// the sync code, the daily bonus, sign-out) and the remote settings and push token.
//
// Every call below that returns a RoutineHandle runs as a routine on this component, resuming once a
// frame: it builds its request, waits without a limit until the layer is ready, starts the operation,
// polls the handle once a frame, reads the JSON reply and raises its event. Failures raise the event
// with false or null (exceptions: the sync code without a device pointer or without an active user
// document raises nothing; the minimum-version read raises nothing when it fails).
//
// Index: [scene] [events] [state] [account] [settings] [push] [statistics] [presence]
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "backend/layer/BaseUserData.h"
#include "backend/layer/DailyBonusData.h"
#include "backend/layer/DocumentValue.h"
#include "backend/layer/DynamicAdSettingsData.h"
#include "backend/layer/FirebaseProcess.h"
#include "backend/layer/UserDataCollection.h"
#include "core/EnumNames.h"
#include "core/Event.h"
#include "platform/engine/Component.h"
#include "platform/engine/Routine.h"
#include "session/ports/UserGameStats.h"

class BaseLocalStorage;
class CensoredWordsHolder;
class FirebaseAsyncOperationsLayer;
class PlatformConnectivityMaster;

class BaseFirebaseManager : public platform::Component {
public:
  enum class ParseEventTriggerType : std::int32_t { None = 0, Connected = 1, ConnectionFailed = 2 };

  // ---- [scene] --------------------------------------------------------------------------------------
  PlatformConnectivityMaster* PlatformConnectivityMasterRef = nullptr;  // its PlatformID goes into requests
  BaseLocalStorage* LocalStorageRef = nullptr;
  FirebaseAsyncOperationsLayer* FirebaseLayerRef = nullptr;  // the layer's Instance when not set
  CensoredWordsHolder* CensoredWordsHolderRef = nullptr;     // the player-name utility's word list

  // ---- [events] -------------------------------------------------------------------------------------
  Event<bool> ELoginComplete;                   // the sign-in outcome, announced by the frame after it
  Event<bool> EPrivateDataReceivedDuringLogin;  // "GetUserDatas" read (true) or failed
  Event<bool> EPublicPrivateDataSaved;          // the user-document save, after its attempts
  Event<std::shared_ptr<const DailyBonusData>> EGotDailyBonus;  // null on failure
  Event<const std::optional<std::string>&> EGotSyncAccountCode;  // none on failure
  // The device pointer and user document of a sync code's account; none / null on failure.
  Event<const std::optional<std::string>&, std::shared_ptr<const BaseUserData>> ESyncAccountDataReceived;
  Event<const std::string&> EGotMinimumVersion;
  Event<std::shared_ptr<const DynamicAdSettingsData>> EDynamicAdsSettingsReceived;  // null on failure

  // ---- [state] --------------------------------------------------------------------------------------
  static constexpr const char* USER_DATA_REF_URL = "UserData/";
  static constexpr std::int32_t RETRY_COUNT_TOTAL = 3;
  // The statistics document's address, kept in local storage at each read of the user documents.
  static constexpr const char* PLAYER_GAME_STATS_ADDRESS_KEY = "PlayerGameStatsAddress";
  static constexpr const char* CENSORED_WORDS_ARRAY_VERDION_KEY = "CensoredWordsArrayVersionKey";
  static constexpr const char* FCM_TOKEN_KEY = "FcmTokenKey";
  static constexpr const char* FCM_PENDING_UPLOAD_KEY = "FcmPendingUploadKey";

  // The reply of the last successful "GetUserDatas"; null before. Only this component replaces it.
  std::shared_ptr<UserDataCollection> UserDatasFromFirebase;
  // The backend user id of the device account, set by each successful sign-in; empty before.
  std::string DevicePointerID;

  // The user document in use (changed in place by the player-data master); null without a collection.
  BaseUserData* ActiveUserData() const;
  std::string CurrentUserID() const;
  FirebaseAsyncOperationsLayer* Layer() const;

  // Subscribes to the layer's push events and, when the settings censor player names, starts the
  // censored-word download. Once, at the end of the player-data master's Init.
  void Init();

  // Ends as soon as the layer is ready: checks at once, then once a frame; no time limit.
  platform::Routine WaitForFirebaseReadyForOperations();

  // ---- [account] ------------------------------------------------------------------------------------
  // Signs the device account in (a sign-up first when asked, falling back to sign-in); sets
  // DevicePointerID on success. The outcome is announced by ELoginComplete from the next frame update.
  platform::RoutineHandle EmailLogin(const std::string& email, const std::string& password, bool trySignUpFirst);
  void LoginCallback(bool isValidRsult);
  // deleteDatas forgets the active user document; then signs the backend user out.
  void Logout(bool deleteDatas);
  // "GetUserDatas": on success replaces UserDatasFromFirebase and the statistics address. A reply
  // without a usable AnonymousUserData counts as failed and changes nothing.
  platform::RoutineHandle GetUserData(const std::string& anonymousUserID, const std::string& facebookUserID,
                                      const std::string& appleUserID, bool forceOverride);
  // Only when the layer is ready: calls "RedirectUserData" (under the session signed in now) and sends
  // the analytics sync-account event. Returns the call's handle so an account transfer can wait for it
  // before signing in again; null when not ready (nothing sent).
  FirebaseProcessHandle RedirectUserData(const std::string& correctUserID, const std::string& anonymousUserID,
                                         const std::string& facebookUserID, const std::string& appleUserID,
                                         bool isSyncAccountRequested);
  // Writes the active user document (the map taken when it is sent); up to three attempts per save,
  // each retry one frame after a failure. Without an active document: EPublicPrivateDataSaved(false).
  platform::RoutineHandle SavePrivateData(bool isRetry);
  platform::RoutineHandle GetOrRegisterSyncAccountCode();
  platform::RoutineHandle SyncAccount(const std::string& syncID);
  // Without an active document: EGotDailyBonus(null).
  platform::RoutineHandle GetDailyBonus(bool doTake);
  // Unused in this build (the backend offers no such sign-in); records a failed sign-in.
  platform::RoutineHandle AppleAuthLogin(const std::string& userID, const std::string& nonce,
                                         const std::string& authorizationCode);

  // ---- [settings] -----------------------------------------------------------------------------------
  // "Settings/VersionSettings/MinimumVersion" without its double quotes; nothing on failure.
  platform::RoutineHandle GetMinimumVersion();
  // Downloads "Settings/CensoredWords" when its version differs from the stored one or no list is held.
  platform::RoutineHandle RetrieveCensoredWordsArray();
  // "Settings/DynamicAdSettings" within timeout seconds of game time, strictly checked.
  platform::RoutineHandle GetDynamicAdsSettings(std::int32_t timeout);
  // The texts of the list, in order; other items are left out.
  static std::vector<std::string> ObjectListToStringList(const DocumentValue::List& list);
  // The record built from the settings document; none when a required key is missing or of another kind.
  static std::optional<DynamicAdSettingsData> ReadDynamicAdSettings(const DocumentMap& document);

  // ---- [push] ---------------------------------------------------------------------------------------
  void OnFCMTokenReceived(const std::string& token);
  void OnFCMMessageReceived(const std::string& sender);
  // Writes a pending token to "PushTokens/{objectId}" once a user document is active (60 s at most).
  platform::RoutineHandle RegisterToPushWhenReady();

  std::string FCMToken();
  void SetFCMToken(const std::string& token);
  bool FcmTokenPendingUpload() const;
  void SetFcmTokenPendingUpload(bool pending);
  std::int32_t CensoredWordsArrayVersion();
  void SetCensoredWordsArrayVersion(std::int32_t version);

  // ---- [statistics] (BaseFirebaseManagerStats.cpp) -------------------------------------------------
  static constexpr const char* USER_GAME_STATS_KEY = "UserGameStats";
  // Raised whenever the statistics may have changed or a read ended.
  Event<> EGotPlayerStats;
  // The last known statistics; loaded from local storage when none is held; null when none is known.
  std::shared_ptr<UserGameStats> UserGameStatsFromFirebase();
  // Keeps the record and stores its JSON (null forgets it).
  void SetUserGameStatsFromFirebase(std::shared_ptr<UserGameStats> stats);
  // "UserData/{objectId}/ExtraData/GameStats/" of the last login; empty when unknown.
  std::string PlayerGameStatsAddress() const;
  // Reads the statistics document (creating it with zeros when missing); EGotPlayerStats at the end.
  platform::RoutineHandle GetPlayerGameStats();
  void AddGamePlayedStat(bool isMultiplayer);
  void AddGameEndedStat(bool isMultiplayer, bool isWin, std::int32_t score, std::int32_t xp, std::int32_t gameTimeSec);
  static DocumentMap StatsAsDict(const UserGameStats& stats);
  // The twelve counters; one that is missing or not an integer reads as 0.
  static UserGameStats StatsFromDocument(const DocumentMap& document);

  // ---- [presence] (BaseFirebaseManagerStats.cpp) ---------------------------------------------------
  // Writes "UserOnlineState/{objectId}" with "online" = state and "updated" = now, once a user document
  // is active. A newer call supersedes one still waiting, so only the latest state is written.
  platform::RoutineHandle SetPlayerOnlineState(std::int32_t state);

  // ---- [e-mail login] (BaseFirebaseManagerEmail.cpp) -----------------------------------------------
  // The player's e-mail and password are a credential of their record, checked by the service under
  // the device's session (the device stays signed in with its own account; nothing is stored here).
  enum class EmailLoginOutcome : std::int32_t { Failed = 0, OwnAccount = 1, OtherAccount = 2 };
  // "EmailLogin": OwnAccount when the address is (now) this record's; OtherAccount with that record's
  // device pointer and document, whose transfer the service granted ("RedirectUserData" completes it);
  // Failed for a wrong password, a refusal or an unreadable reply.
  Event<EmailLoginOutcome, const std::string& /*pointer*/, std::shared_ptr<const BaseUserData>> EEmailLoginAnswered;
  platform::RoutineHandle EmailPasswordLogin(const std::string& email, const std::string& password);
  // "RecoverPassword": true once the service took the request (it answers alike whether or not the
  // address has a login), false when it refused or could not be reached.
  Event<bool> ERecoverPassAnswered;
  platform::RoutineHandle RecoverPass(const std::string& email);

protected:
  void Update() override;

  platform::Routine EmailLoginCR(std::string email, std::string password, bool trySignUpFirst);
  platform::Routine GetUserDataCR(DocumentMap request);
  platform::Routine SavePrivateDataCR(bool isRetry);
  platform::Routine GetOrRegisterSyncAccountCodeCR(DocumentMap request);
  platform::Routine SyncAccountCR(DocumentMap request);
  platform::Routine GetDailyBonusCR(DocumentMap request);
  platform::Routine AppleAuthLoginCR(std::string userID, std::string nonce, std::string authorizationCode);
  platform::Routine GetMinimumVersionCR();
  platform::Routine RetrieveCensoredWordsArrayCR();
  platform::Routine GetDynamicAdsSettingsCR(std::int32_t timeout);
  platform::Routine RegisterToPushWhenReadyCR();
  platform::Routine GetPlayerGameStatsCR();
  platform::Routine SetPlayerOnlineStateCR(std::int32_t state);
  platform::Routine EmailPasswordLoginCR(DocumentMap request);
  platform::Routine RecoverPassCR(DocumentMap request);

  // Game-clock seconds.
  double Now() const;

private:
  ParseEventTriggerType _parseEventTrigger = ParseEventTriggerType::None;
  std::int32_t _privateDataRetryCount = RETRY_COUNT_TOTAL;
  std::string _fcmToken;
  std::optional<std::int32_t> _censoredWordsArrayVersion;
  std::shared_ptr<UserGameStats> _userGameStats;
  platform::RoutineHandle _presenceWrite;
  FirebaseProcessHandle _presenceInFlight;
  bool _initiated = false;
};

template <> struct EnumNames<BaseFirebaseManager::EmailLoginOutcome> {
  using E = BaseFirebaseManager::EmailLoginOutcome;
  static constexpr EnumMember<E> Members[] = {
      {E::Failed, "Failed"}, {E::OwnAccount, "OwnAccount"}, {E::OtherAccount, "OtherAccount"}};
};

template <> struct EnumNames<BaseFirebaseManager::ParseEventTriggerType> {
  using E = BaseFirebaseManager::ParseEventTriggerType;
  static constexpr EnumMember<E> Members[] = {
      {E::None, "None"}, {E::Connected, "Connected"}, {E::ConnectionFailed, "ConnectionFailed"}};
};
