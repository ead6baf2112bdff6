/*
 * Keeps the player's record on this device in step with the account's document on the server and
 * passes backend events on to the rest of the game. Login leads to a merge of the two records;
 * after that, changes go through one path that saves locally, uploads and raises an event. A
 * stored sync state, shared by login, merge, upload and account transfer, tells whether local
 * progress still has to reach the server. Init must run before InitialLogin, because login results
 * arrive through the events it subscribes to. Bonus, version, presence and statistics calls are
 * mostly forwarded to the backend facade.
 */
#include "backend/account/DatabaseMaster.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <limits>

#include "backend/account/BaseFirebaseManager.h"
#include "backend/account/FacebookMaster.h"
#include "backend/layer/FirebaseAsyncOperationsLayer.h"
#include "core/BaseGameSettings.h"
#include "core/BaseLocalStorage.h"
#include "core/NonHumanPlayerInfoGenerator.h"
#include "platform/base/Log.h"
#include "platform/device/DeviceInfo.h"
#include "platform/engine/CivilTime.h"
#include "platform/engine/Engine.h"
#include "session/ports/BaseAnalyticsMaster.h"
#include "session/ports/BaseSignUpPopup.h"
#include "session/ports/IBaseSyncCodeView.h"
#include "session/ports/IPopupManager.h"
#include "session/ports/ILoginerBase.h"
#include "session/ports/ISyncAccountView.h"

namespace backend {

namespace {

using Source = LoginMaster::LoginStartSource;
using Reasons = LoginMaster::CompleteReasons;

constexpr double kRetryLoginSeconds = 20.0;
constexpr double kRetryLoginLaterSeconds = 40.0;
// LoginComplete raises the count before comparing, so counting from 0 the first four failures wait
// 20 seconds (4 < 5) and the fifth and later ones 40.
constexpr std::int32_t kRetriesBeforeLaterDelay = 5;
constexpr double kRedirectWaitSeconds = 10.0;

// Adds in 64 bits and keeps the result between 0 and the largest 32-bit value, so a balance can
// neither go negative nor wrap. For example, 30 with an offset of -50 gives 0.
std::int32_t ClampedAdd(std::int32_t value, std::int64_t offset) {
  const std::int64_t sum = static_cast<std::int64_t>(value) + offset;
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(sum, 0, std::numeric_limits<std::int32_t>::max()));
}

BaseAnalyticsMaster* Analytics() { return BaseAnalyticsMaster::Instance; }

}  // namespace

DatabaseMaster::~DatabaseMaster() = default;

// ---- [login] ------------------------------------------------------------------------------------------------

void DatabaseMaster::Init() {
  // The manager is optional here and throughout the class. All handlers are attached before its
  // own Init runs at the end of this method, so an event raised during that call is not missed.
  if (FirebaseManagerRef) {
    BaseFirebaseManager& manager = *FirebaseManagerRef;
    manager.EPublicPrivateDataSaved.Subscribe([this](bool success) { PublicPrivateDataSaved(success); });
    manager.EGotDailyBonus.Subscribe([this](std::shared_ptr<const DailyBonusData> data) { GotDailyBonus(std::move(data)); });
    manager.EGotMinimumVersion.Subscribe([this](const std::string& version) { GetMinimumVersionComplete(version); });
    manager.ESyncAccountDataReceived.Subscribe(
        [this](const std::optional<std::string>& pointer, std::shared_ptr<const BaseUserData> userData) {
          SyncAccountDataReceived(pointer, std::move(userData));
        });
    // The class has events with the same names as the manager's. This handler and the similar ones
    // below raise the class's own event, so listeners need not know the manager.
    manager.EGotPlayerStats.Subscribe([this] { EGotPlayerStats(); });
    manager.EGotSyncAccountCode.Subscribe([this](const std::optional<std::string>& code) { EGotSyncAccountCode(code); });
    manager.EDynamicAdsSettingsReceived.Subscribe(
        [this](std::shared_ptr<const DynamicAdSettingsData> settings) { EDynamicAdsSettingsReceived(std::move(settings)); });
  }
  if (LoginMasterRef) {
    LoginMasterRef->EPrivateDataReady.Subscribe([this](bool isNew, std::int32_t status) { GotPlayerDataFromDB(isNew, status); });
    LoginMasterRef->ELoginProcessComplete.Subscribe([this](Reasons reason) { LoginComplete(reason); });
    // Taking the other account: its record is taken as it is, never overwritten by this device's.
    LoginMasterRef->EOtherAccountTaken.Subscribe([this] { SetDynamicParamsSyncedWithDB(AttributeSyncState::Synced); });
  }
  // Starting as true where the online state is shown lets SetPlayerOfflineInDB write even before
  // the first online write of this run.
  _lastPlayerOnlineState = GameSettingsRef && GameSettingsRef->ShowPlayerOnlineState();
  for (ILoginerBase* requestor : LoginRequestors) {
    if (!requestor) continue;
    requestor->ELoginRequested.Subscribe(
        [this](Source source, bool useFacebook, bool useApple) { Login(source, useFacebook, useApple); });
  }
  InitPrivateGameEvents();
  WireEmailLoginEvents();
  if (FirebaseManagerRef) FirebaseManagerRef->Init();
}

// Makes a playable record available before any network answer, then starts the login. Returns true
// when nothing was saved on this device, which does not prove that the account is new.
bool DatabaseMaster::InitialLogin() {
  std::shared_ptr<PlayerData> saved = LocalStorageRef ? LocalStorageRef->LastSuccessfullPLayerData() : nullptr;
  const bool isNew = !saved;
  if (saved) {
    // Working on a clone keeps later changes to _player away from the object that storage
    // returned.
    _player = saved->Clone();
  } else {
    _player = std::make_shared<PlayerData>();
    _player->GoldCoins = GameSettingsRef ? GameSettingsRef->NewPlayerInitialCoins : 0;
    // Marks the record as new and untouched. LoginComplete offers the sign-up popup only in this
    // state, and the first change through SyncPrivateData moves it to DirtyUnsynced.
    SetDynamicParamsSyncedWithDB(AttributeSyncState::CleanUnsynced);
  }
  // Raised before the login starts, so the saved or new record can be shown at once. There is no
  // older record to compare with, so the current one is passed as the previous.
  EPlayerDataChanged(*_player, false);
  Login(Source::SavedAutoLogin);
  return isNew;
}

void DatabaseMaster::Login(Source source) {
  if (Analytics()) Analytics()->SendLoginEvent(BaseAnalyticsMaster::LoginEventType::LoginStarted, source, LoginMaster::LoginState::LoggedOut);
  if (LoginMasterRef) LoginMasterRef->Login();
}

// The two flags can only grant permission. Passing false leaves a stored permission as it is and
// does not withdraw it.
void DatabaseMaster::Login(Source source, bool useFacebookIfPossible, bool useAppleIfPossible) {
  if (LocalStorageRef) {
    if (useFacebookIfPossible) LocalStorageRef->SetAllowFacebookConnection(true);
    if (useAppleIfPossible) LocalStorageRef->SetAllowAppleConnection(true);
  }
  Login(source);
}

void DatabaseMaster::RetryLogin() { Login(Source::Retry); }

// Reacts to the end of a login attempt or of a logout. Success opens presence and statistics,
// failure plans a retry, and a logout starts the next login at once.
void DatabaseMaster::LoginComplete(Reasons reason) {
  switch (reason) {
    case Reasons::LoginOnly:
    case Reasons::LoginAndSyncToPlatform: {
      _hasPrivateData = true;
      // A Facebook session that was already open is linked to the record here. The call does
      // nothing if the same id is stored, so ordinary logins cause no extra upload.
      if (FacebookMasterRef && LocalStorageRef && LocalStorageRef->AllowFacebookConnection() &&
          FacebookMasterRef->State == FacebookMaster::ConnectionState::LoggedIn)
        ApplyFacebookDataToPlayer(FacebookMasterRef->UserID);
      SetPlayerOnlineInDB();
      CheckPrivateGameInvitations();
      const bool flagged = _player && _player->IsFlaggedForDeletion;
      // A cached record saves a server read at login. An account flagged for deletion reads
      // anyway, even when a record is cached.
      if (FirebaseManagerRef && (!FirebaseManagerRef->UserGameStatsFromFirebase() || flagged))
        FirebaseManagerRef->GetPlayerGameStats();
      else
        EPlayerStatsLoadedFromLocalStorage();
      EDatabaseConnected();
      if (_player) EPlayerDataChanged(*_player, false);
      break;
    }
    case Reasons::LoginFailure:
      _hasPrivateData = false;
      // The popup and the removal of the view blocker belong to the first failure only, so the
      // later retries do not disturb a player who is already playing offline.
      if (_retryLoginCount == 0) {
        if (DynamicParamsSyncedWithDB() == AttributeSyncState::CleanUnsynced) {
          IsNewPlayer = true;
          ShowSignUpPopup();
        }
        ERemoveAsyncLoginViewBlocker();
      }
      ++_retryLoginCount;
      // Cancelling first leaves at most one retry pending, however many failures are reported.
      CancelInvoke(RETRY_LOGIN_INVOKE);
      Invoke(RETRY_LOGIN_INVOKE, _retryLoginCount < kRetriesBeforeLaterDelay ? kRetryLoginSeconds : kRetryLoginLaterSeconds,
             [this] { RetryLogin(); });
      break;
    case Reasons::InitiatedLogout:
      _hasPrivateData = false;
      // The stored permissions are passed back in, so a player who allowed Facebook or Apple
      // before the logout keeps that choice.
      Login(Source::AutoLoginWithNoSavedData, LocalStorageRef && LocalStorageRef->AllowFacebookConnection(),
            LocalStorageRef && LocalStorageRef->AllowAppleConnection());
      break;
  }
  // Every requestor is told, not only the one that asked. Only LoginFailure is reported as false,
  // so a logout also counts as finished.
  for (ILoginerBase* requestor : LoginRequestors)
    if (requestor) requestor->LoginRequestFinished(reason != Reasons::LoginFailure);
}

// The merge comes first, so the bonus check starts after the server's record has been taken or the
// player has been asked. The check runs even while that choice is open.
void DatabaseMaster::GotPlayerDataFromDB(bool isNewDBUser, std::int32_t rtdbSyncStatus) {
  InitPlayerDataFromDB(isNewDBUser);
  if (IsCoinEconomy()) CheckDailyBonus();
  if (rtdbSyncStatus > 0 && Analytics()) Analytics()->SendRealtimeDatabaseSyncEvent(rtdbSyncStatus);
}

// Builds a record from the document so that the merge compares two values of the same type.
// hadPicture must not be null: it tells the merge whether the picture came from the account or is
// a random avatar filled in here.
PlayerData DatabaseMaster::ServerCopy(const BaseUserData& document, bool* hadPicture) const {
  PlayerData server;
  server.DatabaseID = document.objectId;
  server.FullName = document.PlayerName;
  *hadPicture = !document.PlayerImageURL.empty();
  server.ImageUrl = *hadPicture ? document.PlayerImageURL : RandomAvatar();
  server.Score = document.Score;
  server.XP = document.XP;
  server.GoldCoins = document.GoldCoins;
  server.TotalGamesPlayed = document.TotalGamesPlayed;
  server.TotalSingleGamesPlayed = document.TotalSingleGamesPlayed;
  server.IsFlaggedForDeletion = document.IsFlaggedForDeletion;
  server.FacebookId = document.PlayerFaceBookId;
  return server;
}

// Merges the record on this device with the account's document. PlayerRecordMerge decides from the
// sync state and this method carries the decision out. It can run twice for one login, since the
// answer to the account choice calls it again with a new state.
void DatabaseMaster::InitPlayerDataFromDB(bool isNewDBUser) {
  const BaseUserData* document = FirebaseManagerRef ? FirebaseManagerRef->ActiveUserData() : nullptr;
  if (!document || !_player) {
    platform::Log::Warning("!@! InitPlayerDataFromDB: no user document or no record to merge");
    return;
  }
  bool hadPicture = true;
  const PlayerData server = ServerCopy(*document, &hadPicture);
  const PlayerRecordMerge merge =
      PlayerRecordMerge::Merge(DynamicParamsSyncedWithDB(), isNewDBUser, *_player, server, hadPicture);
  // Neither record is touched yet. The blocker has to go now, because the player must be able to
  // use the popup.
  if (merge.Result == PlayerRecordMerge::Outcome::AskPlayer) {
    ERemoveAsyncLoginViewBlocker();
    ShowUnsyncedChoice(server);
    return;
  }
  // Must be cleared before the upload below, as SyncPrivateData returns without uploading while it
  // is set.
  _waitingForUnsyncedChoice = false;
  if (merge.ShowSignUp) {
    IsNewPlayer = true;
    ShowSignUpPopup();
  }
  ERemoveAsyncLoginViewBlocker();
  // Copied before the record is overwritten, so listeners can compare old and new values.
  const PlayerData previous = *_player;
  if (merge.Result == PlayerRecordMerge::Outcome::KeepLocal) {
    *_player = merge.Record;
    // Saves and uploads the kept record, and derives the next sync state from the stored one.
    SyncPrivateData();
  } else {
    // Has to come before the possible upload. ModifyPlayerData ends in SyncPrivateData, which
    // reads this state and moves it on; setting it afterwards would overwrite that result.
    SetDynamicParamsSyncedWithDB(merge.State);
    *_player = merge.Record;
    if (LocalStorageRef) LocalStorageRef->SetLastSuccessfullPLayerData(_player);
    // The name and picture are the ones already in the record; the call is made for the save and
    // upload it causes. It also raises EPlayerDataChanged as a user action, so listeners hear two
    // events in this case.
    if (merge.Upload) ModifyPlayerData(merge.Record.FullName, merge.Record.ImageUrl);
  }
  EPlayerDataChanged(previous, false);
}

void DatabaseMaster::ShowUnsyncedChoice(const PlayerData& server) {
  // Set before anything is shown, so progress made while the popup is open is saved on the device
  // but not uploaded over the account.
  _waitingForUnsyncedChoice = true;
  if (!SyncAccountViewRef) {
    // Nobody to ask: this device's progress is kept and uploaded, which loses nothing of it.
    platform::Log::Warning("!@! Unmerged progress meets an existing account, but there is no account-choice popup");
    UserDescisionOnUnsyncedPlayer(false);
    return;
  }
  // The order of the callbacks matters: the first keeps this device's progress, the second takes
  // the account's.
  SyncAccountViewRef->FillSyncAccount([this] { UserDescisionOnUnsyncedPlayer(false); },
                                      [this] { UserDescisionOnUnsyncedPlayer(true); }, nullptr, *_player, server);
  SyncAccountViewRef->SetSyncAccountPopupState(true, true);
  if (IPopupManager::Instance) IPopupManager::Instance->ShowPopup(*SyncAccountViewRef, false);
}

void DatabaseMaster::ShowSignUpPopup() {
  if (SignUpPopup && IPopupManager::Instance) IPopupManager::Instance->ShowPopup(*SignUpPopup, false);
}

// Turns the answer into a sync state and runs the merge again. Synced says that there is nothing
// local to defend, ChangedByUser that the local values are newer. The user document is looked up
// afresh, so the answer may come much later.
void DatabaseMaster::UserDescisionOnUnsyncedPlayer(bool useTheServerData) {
  SetDynamicParamsSyncedWithDB(useTheServerData ? AttributeSyncState::Synced : AttributeSyncState::ChangedByUser);
  InitPlayerDataFromDB(false);
}

DatabaseMaster::AttributeSyncState DatabaseMaster::DynamicParamsSyncedWithDB() const {
  // A device with no stored value, or without storage, counts as new and untouched.
  return LocalStorageRef ? LocalStorageRef->GetSetting(DYNAMIC_PARAMS_SYNCED_WITH_DB_KEY, AttributeSyncState::CleanUnsynced)
                         : AttributeSyncState::CleanUnsynced;
}

void DatabaseMaster::SetDynamicParamsSyncedWithDB(AttributeSyncState value) {
  if (LocalStorageRef) LocalStorageRef->SetSetting(DYNAMIC_PARAMS_SYNCED_WITH_DB_KEY, value);
}

// ---- [record] -----------------------------------------------------------------------------------------------

bool DatabaseMaster::IsCoinEconomy() const {
  // Without settings the game is treated as having coins.
  return !GameSettingsRef || GameSettingsRef->TypeOfEconomy == BaseGameSettings::EconomyType::Coin;
}

// The common path for changes to the record: copy the old values, apply the change, save and
// upload, then tell the listeners. The event comes last, so listeners find the new values already
// saved on the device. Without a record the change is never called.
template <typename Change> void DatabaseMaster::ChangePlayer(bool isUserAction, Change&& change) {
  if (!_player) return;
  const PlayerData previous = *_player;
  change(*_player);
  SyncPrivateData();
  EPlayerDataChanged(previous, isUserAction);
}

void DatabaseMaster::ModifyCoins(std::int32_t offset, CurrencySpendType spendType, CurrencySourceType earnType) {
  if (!_player || !IsCoinEconomy()) return;
  ChangePlayer(true, [&](PlayerData& p) { p.GoldCoins = ClampedAdd(p.GoldCoins, offset); });
  if (BaseAnalyticsMaster* analytics = Analytics()) {
    if (offset < 0 && spendType != CurrencySpendType::None) analytics->SendSpendMoneyEvent(spendType, offset);
    else if (earnType != CurrencySourceType::None) analytics->SendEarnedMoneyEvent(earnType, offset);
    // Sent after the change, so it carries the clamped balance, while the events above carry the
    // requested offset. Spending 50 with 30 coins reports -50 and a balance of 0.
    analytics->SetUserProperty(BaseAnalyticsMaster::UserProperties::GoldCoins, std::to_string(_player->GoldCoins));
  }
}

// Changes all three values in one step, which gives one save and one event instead of three.
// Outside the coin economy the coins are ignored but XP and score still count.
void DatabaseMaster::ModifyXPScoreAndCoins(std::int32_t xpToAdd, std::int32_t scoreToAdd, std::int32_t goldCoinsToAdd) {
  const bool coins = IsCoinEconomy();
  ChangePlayer(true, [&](PlayerData& p) {
    if (coins) p.GoldCoins = ClampedAdd(p.GoldCoins, goldCoinsToAdd);
    p.XP = ClampedAdd(p.XP, xpToAdd);
    p.Score = ClampedAdd(p.Score, scoreToAdd);
  });
}

void DatabaseMaster::ModifyXP(std::int32_t offset) {
  ChangePlayer(true, [&](PlayerData& p) { p.XP = ClampedAdd(p.XP, offset); });
}

void DatabaseMaster::ModifyScore(std::int32_t offset) {
  ChangePlayer(true, [&](PlayerData& p) { p.Score = ClampedAdd(p.Score, offset); });
}

void DatabaseMaster::IncreasePlayedGamesCount(bool isMultiplayer) {
  ChangePlayer(true, [&](PlayerData& p) {
    if (isMultiplayer) p.TotalGamesPlayed = ClampedAdd(p.TotalGamesPlayed, 1);
    else p.TotalSingleGamesPlayed = ClampedAdd(p.TotalSingleGamesPlayed, 1);
  });
}

void DatabaseMaster::ModifyPlayerData(const std::string& fullName, const std::string& imageURL) {
  ChangePlayer(true, [&](PlayerData& p) {
    p.FullName = fullName;
    p.ImageUrl = imageURL;
  });
}

// The flag itself is still uploaded, because SyncPrivateData checks whether the server document
// was flagged before this change. Later changes to the record are then kept on the device.
void DatabaseMaster::SetAccountForDeletion() {
  ChangePlayer(true, [](PlayerData& p) { p.IsFlaggedForDeletion = true; });
}

void DatabaseMaster::ApplyFacebookDataToPlayer(const std::string& facebookId) {
  // The comparison with the stored id matters because LoginComplete calls this after each
  // successful login; without it every one would replace the picture and upload the record.
  if (!_player || facebookId.empty() || facebookId == _player->FacebookId) return;
  ChangePlayer(true, [&](PlayerData& p) {
    p.FacebookId = facebookId;
    p.ImageUrl = FacebookMaster::FBIDToPictureURL(facebookId).value_or("");
  });
}

void DatabaseMaster::ClearPlayerFacebookData() {
  ChangePlayer(true, [&](PlayerData& p) {
    p.FacebookId.clear();
    // Tests whether the picture starts with "https", meaning it comes from the web. Such a picture
    // is replaced with a random avatar, while one chosen from elsewhere is kept.
    if (p.ImageUrl.rfind("https", 0) == 0) p.ImageUrl = RandomAvatar();
  });
}

std::string DatabaseMaster::RandomAvatar() const {
  return NonHumanPlayerInfoGeneratorRef
             ? NonHumanPlayerInfoGeneratorRef->GetRandomAvatar(NonHumanPlayerInfoGenerator::GenderName::Any)
             : std::string();
}

// Saves the record on the device, notes that it has changes and uploads it when possible. The
// local save and the state come first, so the progress is recorded even when there is no user
// document or an upload is already running.
void DatabaseMaster::SyncPrivateData() {
  if (!_player) return;
  if (LocalStorageRef) LocalStorageRef->SetLastSuccessfullPLayerData(_player);
  switch (DynamicParamsSyncedWithDB()) {
    // Progress that has never been merged with an account stays unsynced, so the next merge can
    // tell it from changes made to a known account.
    case AttributeSyncState::CleanUnsynced:
    case AttributeSyncState::DirtyUnsynced: SetDynamicParamsSyncedWithDB(AttributeSyncState::DirtyUnsynced); break;
    case AttributeSyncState::Synced:
    case AttributeSyncState::ChangedByUser: SetDynamicParamsSyncedWithDB(AttributeSyncState::ChangedByUser); break;
  }
  BaseUserData* active = FirebaseManagerRef ? FirebaseManagerRef->ActiveUserData() : nullptr;
  // While the player chooses between this device's progress and the account's, nothing is uploaded.
  if (!active || _waitingForUnsyncedChoice) return;
  // Only one upload runs at a time. A change that arrives meanwhile just sets this flag, and
  // PublicPrivateDataSaved starts another upload with the latest values. Clearing it here is right
  // for a fresh upload, which already includes all changes.
  _privateDataChangedDuringSync = false;
  if (_syncingPrivateData) {
    _privateDataChangedDuringSync = true;
    return;
  }
  // Must be read before the flag is copied into the document further down. Otherwise the upload
  // that first carries the deletion flag would be skipped as well.
  const bool alreadyFlagged = active->IsFlaggedForDeletion;
  // SavePrivateData is given no record, so the values are put into the active document before it
  // is called.
  active->GoldCoins = _player->GoldCoins;
  active->PlayerFaceBookId = _player->FacebookId;
  active->XP = _player->XP;
  active->Score = _player->Score;
  active->PlayerName = _player->FullName;
  active->PlayerImageURL = _player->ImageUrl;
  active->TotalGamesPlayed = _player->TotalGamesPlayed;
  active->TotalSingleGamesPlayed = _player->TotalSingleGamesPlayed;
  if (GameSettingsRef) {
    active->PlayerLanguage = EnumToText(GameSettingsRef->Language());
    active->PlayerOS = GameSettingsRef->OperatingSystem;
  }
  active->IsFlaggedForDeletion = _player->IsFlaggedForDeletion;
  _syncingPrivateData = true;
  if (alreadyFlagged) {
    // An account that was already flagged is not uploaded again. Completing the save by hand
    // clears _syncingPrivateData, which would otherwise block later calls, and sets the state to
    // Synced.
    PublicPrivateDataSaved(true);
    return;
  }
  FirebaseManagerRef->SavePrivateData(false);
}

// Ends the upload started by SyncPrivateData and settles the sync state.
void DatabaseMaster::PublicPrivateDataSaved(bool success) {
  _syncingPrivateData = false;
  if (!success) {
    // No retry is started here. The state keeps the record marked as changed, and the next change
    // or merge can upload it.
    SetDynamicParamsSyncedWithDB(AttributeSyncState::ChangedByUser);
    return;
  }
  // The finished upload carried older values. If 100 coins were being saved when the balance
  // became 120, this starts a second upload with 120, and only its success leads to Synced.
  if (_privateDataChangedDuringSync) {
    SetDynamicParamsSyncedWithDB(AttributeSyncState::ChangedByUser);
    SyncPrivateData();
    return;
  }
  SetDynamicParamsSyncedWithDB(AttributeSyncState::Synced);
}

// ---- [transfer] ---------------------------------------------------------------------------------------------

void DatabaseMaster::GetOrRegisterSyncAccountCode() {
  if (FirebaseManagerRef) FirebaseManagerRef->GetOrRegisterSyncAccountCode();
}

void DatabaseMaster::SyncAccount(const std::string& syncID) {
  if (FirebaseManagerRef) FirebaseManagerRef->SyncAccount(syncID);
}

void DatabaseMaster::ShowSyncFailedPopup(const std::string& contentKey) {
  if (IPopupManager::Instance) {
    auto popup = std::make_shared<PopupData>();
    popup->AnalyticsName = "SyncFailed";
    popup->TitleKey = "syncfailed";
    popup->ContentKey = contentKey;
    popup->ConfirmBtnTextKey = "ok";
    IPopupManager::Instance->ShowPopup(popup, false);
  }
  // Called even when no popup could be shown, so the code view still learns that the attempt
  // ended.
  if (BaseSyncCodeViewRef) BaseSyncCodeViewRef->EnterIDPressed();
}

void DatabaseMaster::SyncAccountDataReceived(const std::optional<std::string>& pointer,
                                             std::shared_ptr<const BaseUserData> userData) {
  const std::string own = FirebaseManagerRef ? FirebaseManagerRef->DevicePointerID : std::string();
  // Checked first, so that entering one's own code gets its own message instead of an offer to
  // move the account onto itself.
  if (pointer && *pointer == own) {
    ShowSyncFailedPopup("cannotsynctoyourownaccount");
    return;
  }
  // An unknown code, an empty pointer and a missing user document all end here, because each
  // leaves nothing to offer.
  if (!pointer || pointer->empty() || !userData) {
    ShowSyncFailedPopup("cannotsyncwiththisid");
    return;
  }
  OfferOtherAccount(own, *pointer, *userData);
}

// Shows both accounts side by side and starts the transfer only when the player picks one. The ids
// are captured by value because the answer comes after this method has returned.
// ESyncAccountDataReceived is raised in either case, even when there is no popup to ask with.
void DatabaseMaster::OfferOtherAccount(const std::string& own, const std::string& other, const BaseUserData& userData) {
  if (SyncAccountViewRef && _player) {
    SyncAccountViewRef->FillSyncAccount(
        [this, own, other] {
          // Stopping the previous routine first means that a second answer replaces a transfer
          // still waiting instead of running beside it.
          StopRoutine(_transfer);
          _transfer = StartRoutine(TransferCR(own, other, false));
        },
        [this, other, own] {
          StopRoutine(_transfer);
          // Taking the other account passes its id twice: it is both the account to continue with
          // and the pointer that was looked up. When this device's account is kept, the first
          // argument is own instead.
          _transfer = StartRoutine(TransferCR(other, other, true));
        },
        [] {}, *_player, userData.ToPartialPlayerData());
    SyncAccountViewRef->SetSyncAccountPopupState(true, false);
    if (IPopupManager::Instance) IPopupManager::Instance->ShowPopup(*SyncAccountViewRef, false);
  } else {
    platform::Log::Warning("!@! A sync code was resolved, but there is no account-choice popup to ask");
  }
  ESyncAccountDataReceived();
}

// The strings are taken by value because the coroutine suspends and would outlive references to a
// caller's temporaries. A login follows only after a confirmed redirect; each failure shows the
// popup and leaves the current login alone.
platform::Routine DatabaseMaster::TransferCR(std::string correctUserID, std::string otherPointer, bool takeOther) {
  const std::string own = FirebaseManagerRef ? FirebaseManagerRef->DevicePointerID : std::string();
  FirebaseProcessHandle redirect =
      FirebaseManagerRef ? FirebaseManagerRef->RedirectUserData(correctUserID, own, otherPointer, "", true) : nullptr;
  if (!redirect) {
    platform::Log::Warning("!@! Account transfer: the backend is not ready; nothing was transferred");
    ShowSyncFailedPopup("cannotsyncwiththisid");
    co_return;
  }
  // The new login must find the redirect done, or it would read the old account's documents.
  const double start = GetEngine().GetClock().Time();
  co_await platform::WaitWhile{[&] { return redirect->IsRunning() && GetEngine().GetClock().Time() - start < kRedirectWaitSeconds; }};
  // Still running after 10 seconds is treated like a failure, so the player is not left waiting.
  if (redirect->IsRunning() || !redirect->Success()) {
    platform::Log::Warning("!@! Account transfer failed or took too long; the current account stays");
    ShowSyncFailedPopup("cannotsyncwiththisid");
    co_return;
  }
  // The other account's record is taken as it is, never overwritten by this device's values.
  if (takeOther) SetDynamicParamsSyncedWithDB(AttributeSyncState::Synced);
  // The sync state has to be set before this call, because the merge that follows the login reads
  // it.
  if (LoginMasterRef) LoginMasterRef->Login();
}

// ---- [bonus/version/presence] ------------------------------------------------------------------------------

void DatabaseMaster::CheckDailyBonus() {
  if (!FirebaseManagerRef) return;
  // The answer does not say whether it belongs to a check or a collection, so each request leaves
  // a mark in a queue and GotDailyBonus takes the oldest. The mark is added before the call, in
  // case the answer comes at once. This relies on one answer per request, in order: a check
  // followed by a collection gives false, then true.
  _dailyBonusTakes.push_back(false);
  FirebaseManagerRef->GetDailyBonus(false);
}

void DatabaseMaster::CollectDailyBonus() {
  if (!FirebaseManagerRef) return;
  _dailyBonusTakes.push_back(true);
  FirebaseManagerRef->GetDailyBonus(true);
}

void DatabaseMaster::GotDailyBonus(std::shared_ptr<const DailyBonusData> data) {
  bool wasTake = false;
  // An answer with no request on record is treated as a check, so it never takes back a credit.
  if (!_dailyBonusTakes.empty()) {
    wasTake = _dailyBonusTakes.front();
    _dailyBonusTakes.pop_front();
  }
  // Only a real answer replaces the stored data, so a failed request leaves the last known bonus
  // in place. Both events below are raised with null as well.
  if (data) ReceivedDailyBonusData = data;
  // Only a failed collection takes back what was credited; a failed check credited nothing.
  else if (wasTake) EDailyBonusFailed();
  EGotDailyBonus(data);
  EGotDailyBonusDays(data);
}

void DatabaseMaster::CheckIfForceUpdateNeeded() {
  if (FirebaseManagerRef) FirebaseManagerRef->GetMinimumVersion();
}

// Compares versions as numbers, part by part: 2.10.0 is newer than 2.9.3, although as text it
// would sort first. No value is returned when either version cannot be read, which callers must
// keep apart from false.
std::optional<bool> DatabaseMaster::IsUpdateNeeded(const std::string& appVersion, const std::string& minimumVersion) {
  auto parse = [](const std::string& text) -> std::optional<std::array<long long, 3>> {
    std::array<long long, 3> parts{};
    std::size_t begin = 0;
    for (int i = 0; i < 3; ++i) {
      // When no further dot is found, the part runs to the end of the text.
      const std::size_t end = std::min(text.find('.', begin), text.size());
      const char* first = text.data() + begin;
      const char* last = text.data() + end;
      if (first == last) return std::nullopt;
      const auto [ptr, ec] = std::from_chars(first, last, parts[i]);
      // The whole part must be a number that is not negative, so "3b" and "-1" are rejected.
      if (ec != std::errc() || ptr != last || parts[i] < 0) return std::nullopt;
      if (end == text.size() && i < 2) return std::nullopt;
      begin = end + 1;
    }
    return parts;
  };
  const auto app = parse(appVersion);
  const auto minimum = parse(minimumVersion);
  if (!app || !minimum) return std::nullopt;
  // Arrays compare from the first element on, so a later part counts only when the earlier ones
  // are equal. Equal versions need no update.
  return *app < *minimum;
}

std::string DatabaseMaster::OwnVersion() const { return AppVersion.empty() ? platform::DeviceInfo::AppVersion() : AppVersion; }

void DatabaseMaster::GetMinimumVersionComplete(const std::string& version) {
  const std::optional<bool> needed = IsUpdateNeeded(OwnVersion(), version);
  if (!needed) {
    // An unreadable version never forces an update: the check is skipped.
    platform::Log::Warning("!@! Cannot compare the app version ", OwnVersion(), " with the minimum version \"", version,
                           "\"; no update is forced");
    return;
  }
  // Raised for both results, so a listener also learns that the version is recent enough.
  EForceUpdateNeeded(*needed);
}

double DatabaseMaster::LocalNowSeconds() const {
  return static_cast<double>(GetEngine().GetClock().LocalNowTicks()) / platform::kTicksPerSecond;
}

// Writes the online state and plans the next refresh. It does nothing before a successful login or
// when private games or the online display are turned off.
void DatabaseMaster::SetPlayerOnlineInDB() {
  if (!GameSettingsRef || !GameSettingsRef->AllowPrivateGame || !_hasPrivateData || !GameSettingsRef->ShowPlayerOnlineState()) return;
  if (FirebaseManagerRef) FirebaseManagerRef->SetPlayerOnlineState(1);
  // The refresh is due 5 seconds before the online state expires, so the player does not appear
  // offline in between. With an expiry of 60 seconds it is due after 55.
  _nextRefreshOnlineState = LocalNowSeconds() + (GameSettingsRef->PlayerOnlineStateExpirySeconds - 5);
  _lastPlayerOnlineState = true;
}

void DatabaseMaster::SetPlayerOfflineInDB() {
  // The remembered state keeps repeated losses of focus from writing offline again and again.
  if (!_lastPlayerOnlineState || !GameSettingsRef || !GameSettingsRef->AllowPrivateGame) return;
  if (FirebaseManagerRef) FirebaseManagerRef->SetPlayerOnlineState(0);
  _lastPlayerOnlineState = false;
}

void DatabaseMaster::OnFocusStateChanged(bool focus) {
  if (focus) SetPlayerOnlineInDB();
  else SetPlayerOfflineInDB();
}

void DatabaseMaster::Update() {
  // Once the due time has passed, each call tries again until SetPlayerOnlineInDB really writes
  // and moves the time forward.
  if (_hasPrivateData && _nextRefreshOnlineState < LocalNowSeconds()) SetPlayerOnlineInDB();
}

void DatabaseMaster::GetDynamicAdsData(std::int32_t timeoutSeconds) {
  if (!FirebaseManagerRef) {
    // Answers with null at once, so a caller waiting for the settings can go on without them.
    EDynamicAdsSettingsReceived(nullptr);
    return;
  }
  FirebaseManagerRef->GetDynamicAdsSettings(timeoutSeconds);
}

// ---- [statistics] -------------------------------------------------------------------------------------------

void DatabaseMaster::GetPlayerGameStats() {
  if (FirebaseManagerRef) FirebaseManagerRef->GetPlayerGameStats();
}

void DatabaseMaster::AddGamePlayedStat(bool isMultiplayer) {
  if (FirebaseManagerRef) FirebaseManagerRef->AddGamePlayedStat(isMultiplayer);
}

void DatabaseMaster::AddGameEndedStat(bool isMultiplayer, bool isWin, std::int32_t score, std::int32_t xp, float gameTime) {
  if (!FirebaseManagerRef) return;
  // Whole seconds; a negative or absurd duration (clock changes) counts as 0 or the largest value.
  const double seconds = gameTime > 0 ? static_cast<double>(gameTime) : 0.0;
  // The limit is applied while the value is still a double, because converting one that does not
  // fit into 32 bits is undefined. The fraction is cut off: 12.9 becomes 12.
  const auto whole = static_cast<std::int32_t>(std::min(seconds, static_cast<double>(std::numeric_limits<std::int32_t>::max())));
  FirebaseManagerRef->AddGameEndedStat(isMultiplayer, isWin, score, xp, whole);
}

// Gives a read-only view of the cached record, not a copy. Later games change the same object, so
// copy the values if they must stay fixed. Null means that no record is known yet.
std::shared_ptr<const UserGameStats> DatabaseMaster::LastKnownUserGameStats() const {
  return FirebaseManagerRef ? FirebaseManagerRef->UserGameStatsFromFirebase() : nullptr;
}

}  // namespace backend
