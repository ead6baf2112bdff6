/*
 * Turns account requests into backend calls and reports their outcomes through events. Typically a
 * public method builds the request from the present state and starts a coroutine, which waits for
 * the backend layer, makes the call, waits while it runs and raises the event. Sign-ins instead
 * record a trigger that Update announces, and RedirectUserData hands its process to the caller.
 * GetUserData fills UserDatasFromFirebase, which saving, the sync code and the daily bonus depend
 * on: without a document there they give up early.
 */
#include "backend/account/BaseFirebaseManager.h"

#include "backend/account/PlatformConnectivityMaster.h"
#include "backend/layer/BackendJson.h"
#include "backend/layer/FirebaseAsyncOperationsLayer.h"
#include "backend/layer/GetOrRegisterSyncAccountCodeResultObject.h"
#include "backend/layer/SyncAccountResultObject.h"
#include "core/BaseGameSettings.h"
#include "core/BaseLocalStorage.h"
#include "core/Hasher.h"
#include "core/PlayerData.h"
#include "platform/base/Log.h"
#include "platform/engine/Engine.h"
#include "platform/phone/CrashKeys.h"
#include "session/ports/BaseAnalyticsMaster.h"

// Account calls. The remote settings and the push token are in BaseFirebaseManagerSettings.cpp.

namespace {

// A text for a request, or null when empty (the backend reads a missing id as null).
DocumentValue TextOrNull(const std::string& text) { return text.empty() ? DocumentValue() : DocumentValue(text); }

}  // namespace

// The result points into UserDatasFromFirebase and owns nothing. A logout that deletes the data,
// or a new reply to GetUserData, leaves it dangling, so fetch it again after a co_await and do not
// hold it across one.
BaseUserData* BaseFirebaseManager::ActiveUserData() const {
  if (!UserDatasFromFirebase || !UserDatasFromFirebase->AnonymousUserData) return nullptr;
  return &*UserDatasFromFirebase->AnonymousUserData;
}

// A layer set on this component takes precedence over the global instance. It is looked up on each
// call, so one that appears later is found.
FirebaseAsyncOperationsLayer* BaseFirebaseManager::Layer() const {
  return FirebaseLayerRef ? FirebaseLayerRef : FirebaseAsyncOperationsLayer::Instance;
}

std::string BaseFirebaseManager::CurrentUserID() const {
  const FirebaseAsyncOperationsLayer* layer = Layer();
  return layer ? layer->CurrentUserID() : std::string();
}

double BaseFirebaseManager::Now() const { return GetEngine().GetClock().Time(); }

void BaseFirebaseManager::Init() {
  // The start-up and the player-data master may both ask; the events are wired once.
  if (!_initiated) {
    _initiated = true;
    FirebaseAsyncOperationsLayer* layer = Layer();
    if (!layer) {
      platform::Log::Error("!@! BaseFirebaseManager: no backend layer; push tokens will not be registered");
    } else {
      layer->EPushTokenReceived.Subscribe([this](const std::string& token) { OnFCMTokenReceived(token); });
      layer->EPushMessageReceived.Subscribe([this](const std::string& sender) { OnFCMMessageReceived(sender); });
      // A token the client reported before this component was wired.
      if (!layer->PushToken().empty()) OnFCMTokenReceived(layer->PushToken());
    }
  }
  // Outside the guard above, so each call of Init with this setting on requests the words again.
  if (BaseGameSettings::Instance && BaseGameSettings::Instance->CensorePlayerNames) RetrieveCensoredWordsArray();
}

// There is no time limit: until a layer exists and is ready, the waiting coroutine stays suspended
// and its event is not raised. The coroutines rely on this wait to use Layer() without a null
// test.
platform::Routine BaseFirebaseManager::WaitForFirebaseReadyForOperations() {
  co_await platform::WaitUntil{[this] {
    const FirebaseAsyncOperationsLayer* layer = Layer();
    return layer && layer->IsReadyForFirebaseOperations;
  }};
}

void BaseFirebaseManager::Update() {
  // One announcement per sign-in, from the frame after it; the trigger is cleared every frame.
  const ParseEventTriggerType trigger = _parseEventTrigger;
  // Cleared before the event is raised, so a result recorded by a listener during the event is
  // kept for the next frame.
  _parseEventTrigger = ParseEventTriggerType::None;
  if (trigger == ParseEventTriggerType::None) return;
  // Set ahead of the event, so a crash inside a listener is reported with the outcome already in
  // place.
  platform::CrashKeys::SetCustomKey("LoginComplete", std::string(EnumToName(trigger)));
  ELoginComplete(trigger == ParseEventTriggerType::Connected);
}

// Only records the outcome. A second result before the next Update replaces the first, and
// listeners hear just the later one.
void BaseFirebaseManager::LoginCallback(bool isValidRsult) {
  _parseEventTrigger = isValidRsult ? ParseEventTriggerType::Connected : ParseEventTriggerType::ConnectionFailed;
}

// ---- sign-in --------------------------------------------------------------------------------------------

platform::RoutineHandle BaseFirebaseManager::EmailLogin(const std::string& email, const std::string& password,
                                                        bool trySignUpFirst) {
  return StartRoutine(EmailLoginCR(email, password, trySignUpFirst));
}

// The parameters are taken by value because the coroutine outlives the call that started it;
// references to the caller's strings could dangle after the first suspension.
platform::Routine BaseFirebaseManager::EmailLoginCR(std::string email, std::string password, bool trySignUpFirst) {
  co_await WaitForFirebaseReadyForOperations();
  FirebaseProcessHandle process;
  if (trySignUpFirst) {
    process = Layer()->FirebaseEmailSignUp(email, password);
    // Capturing process by reference is fine here: it lives in the coroutine's frame, which stays
    // in place while suspended.
    co_await platform::WaitWhile{[&process] { return StillRunning(process); }};
    if (!process->Success()) process.reset();  // an existing account: sign in instead
  }
  // Null when no sign-up was asked for or when it failed. Any failed sign-up leads to a sign-in
  // attempt, whatever the reason, and that attempt then decides the outcome.
  if (!process) {
    process = Layer()->FirebaseEmailLogin(email, password);
    co_await platform::WaitWhile{[&process] { return StillRunning(process); }};
  }
  // Success alone is not enough: the reply must also hold a non-empty text under userDataPointer,
  // which GetOrRegisterSyncAccountCode later sends. Without it the login counts as failed and
  // DevicePointerID keeps its former value.
  const DocumentValue* pointer = process->Success() && process->ResultDict() ? process->ResultDict()->Find("userDataPointer") : nullptr;
  if (pointer && pointer->IsText() && !pointer->AsText().empty()) {
    DevicePointerID = pointer->AsText();
    LoginCallback(true);
  } else {
    LoginCallback(false);
  }
}

platform::RoutineHandle BaseFirebaseManager::AppleAuthLogin(const std::string& userID, const std::string& nonce,
                                                            const std::string& authorizationCode) {
  return StartRoutine(AppleAuthLoginCR(userID, nonce, authorizationCode));
}

platform::Routine BaseFirebaseManager::AppleAuthLoginCR(std::string userID, std::string nonce, std::string authorizationCode) {
  co_await WaitForFirebaseReadyForOperations();
  FirebaseProcessHandle process = Layer()->AppleAuthLogin(userID, nonce, authorizationCode);
  co_await platform::WaitWhile{[&process] { return StillRunning(process); }};
  // The process alone decides here; unlike the email login, this one reads no pointer from the
  // reply and leaves DevicePointerID as it was.
  LoginCallback(process->Success());
}

void BaseFirebaseManager::Logout(bool deleteDatas) {
  // Only the document goes, the collection stays. From here ActiveUserData returns null, so a save
  // still waiting for the backend reports failure instead of writing. Without deleteDatas the
  // document stays readable after the logout.
  if (deleteDatas && UserDatasFromFirebase) UserDatasFromFirebase->AnonymousUserData.reset();
  if (FirebaseAsyncOperationsLayer* layer = Layer()) layer->Logout();
}

// ---- user documents -------------------------------------------------------------------------------------

platform::RoutineHandle BaseFirebaseManager::GetUserData(const std::string& anonymousUserID, const std::string& /*facebookUserID*/,
                                                         const std::string& appleUserID, bool /*forceOverride*/) {
  // The request is put together before the wait for the backend, so it carries the ids as they
  // were at the call, not at the time of sending.
  const std::string platformID = PlatformConnectivityMasterRef ? PlatformConnectivityMasterRef->PlatformID : std::string();
  DocumentMap request;
  request.Set("anonymousUserID", anonymousUserID);
  request.Set("localUniqueParseSyncString", Hasher::Hash(BaseLocalStorage::UniqueIdentifier()));
  if (LocalStorageRef) {
    const std::shared_ptr<PlayerData> last = LocalStorageRef->LastSuccessfullPLayerData();
    // With no earlier player or no database id the key is left out altogether, whereas the empty
    // ids below are sent as null.
    if (last && !last->DatabaseID.empty()) request.Set("privateUserDataObjectId", last->DatabaseID);
  }
  request.Set("platformUserID", TextOrNull(platformID));
  request.Set("platformParseSyncString", TextOrNull(platformID));
  request.Set("appleUserID", TextOrNull(appleUserID));
  request.Set("playerOS", BaseGameSettings::Instance ? BaseGameSettings::Instance->OperatingSystem : std::string());
  request.Set("isFirestoreRequest", true);
  return StartRoutine(GetUserDataCR(std::move(request)));
}

platform::Routine BaseFirebaseManager::GetUserDataCR(DocumentMap request) {
  co_await WaitForFirebaseReadyForOperations();
  FirebaseProcessHandle process = Layer()->ExecuteCloudFunction("GetUserDatas", request);
  co_await platform::WaitWhile{[&process] { return StillRunning(process); }};
  // Stays false on each failing path, and the single event at the end is raised either way, so a
  // login waiting for it always gets an answer once the call has ended.
  bool success = false;
  if (process->Success() && process->ResultJSON()) {
    std::string error;
    auto reply = BackendJson::TryReadReply<UserDataCollection>(*process->ResultJSON(), &error);
    if (!reply) {
      platform::Log::Warning("!@! GetUserDatas: unreadable reply: ", error);
    } else if (!reply->AnonymousUserData) {
      platform::Log::Warning("!@! GetUserDatas: the reply holds no user document");
    } else {
      // Reached only with a document in hand, so a failed fetch leaves the earlier collection in
      // use. A new object is made rather than the old one changed; whoever shares the old one
      // keeps it intact.
      UserDatasFromFirebase = std::make_shared<UserDataCollection>(std::move(*reply));
      if (LocalStorageRef) {
        // For the objectId abc the address is USER_DATA_REF_URL followed by
        // abc/ExtraData/GameStats/. It is written again with each successful fetch, so it follows
        // a change of account.
        LocalStorageRef->SetSetting(PLAYER_GAME_STATS_ADDRESS_KEY,
                                    USER_DATA_REF_URL + UserDatasFromFirebase->AnonymousUserData->objectId + "/ExtraData/GameStats/");
      }
      success = true;
    }
  }
  EPrivateDataReceivedDuringLogin(success);
}

FirebaseProcessHandle BaseFirebaseManager::RedirectUserData(const std::string& correctUserID, const std::string& anonymousUserID,
                                                            const std::string& /*facebookUserID*/, const std::string& appleUserID,
                                                            bool isSyncAccountRequested) {
  FirebaseAsyncOperationsLayer* layer = Layer();
  // Does not wait for the backend as the coroutines do: the caller gets null at once and has to
  // test for it. Otherwise the caller must follow the returned process itself, as no event is
  // raised here.
  if (!layer || !layer->IsReadyForFirebaseOperations) return nullptr;
  const std::string platformID = PlatformConnectivityMasterRef ? PlatformConnectivityMasterRef->PlatformID : std::string();
  DocumentMap request;
  request.Set("anonymousUserID", anonymousUserID);
  request.Set("platformID", TextOrNull(platformID));
  request.Set("appleUserID", TextOrNull(appleUserID));
  request.Set("correctUserID", correctUserID);
  request.Set("isFirestoreRequest", true);
  FirebaseProcessHandle process = layer->ExecuteCloudFunction("RedirectUserData", request);
  // Reports that the redirect was requested; its result is not known yet.
  if (BaseAnalyticsMaster::Instance) BaseAnalyticsMaster::Instance->SendSyncAccountEvent(isSyncAccountRequested);
  return process;
}

platform::RoutineHandle BaseFirebaseManager::SavePrivateData(bool isRetry) { return StartRoutine(SavePrivateDataCR(isRetry)); }

platform::Routine BaseFirebaseManager::SavePrivateDataCR(bool isRetry) {
  // The document is read further down, so changes made during the rest of this frame are still
  // included in the save.
  co_await platform::NextFrame{};
  if (isRetry) {
    // With a RETRY_COUNT_TOTAL of 3, the retries bring the counter to 2 and 1 and run; the next
    // brings it to 0 and reports failure, which makes three attempts in all. The counter belongs
    // to the component, so a new save also resets it for one that is still retrying.
    if (--_privateDataRetryCount <= 0) {
      EPublicPrivateDataSaved(false);
      co_return;
    }
  } else {
    _privateDataRetryCount = RETRY_COUNT_TOTAL;
  }
  co_await WaitForFirebaseReadyForOperations();
  // A login may have dropped the document while this save waited.
  const BaseUserData* active = ActiveUserData();
  if (!active) {
    platform::Log::Warning("!@! SavePrivateData: no active user document");
    EPublicPrivateDataSaved(false);
    co_return;
  }
  // Each attempt takes the document as it is now, so a retry sends newer values than the attempt
  // that failed. The pointer is not used after the wait below, during which the document may be
  // replaced.
  DocumentMap document = active->ToKeyValDictionary();
  FirebaseProcessHandle process = Layer()->UpdateDBRef(USER_DATA_REF_URL + active->objectId, document);
  co_await platform::WaitWhile{[&process] { return StillRunning(process); }};
  if (process->Success()) {
    EPublicPrivateDataSaved(true);
  } else {
    // Starts a new coroutine and lets this one end without an event; listeners hear only of the
    // final outcome. The handle returned for the first attempt does not cover the retries.
    SavePrivateData(true);
  }
}

// ---- sync code ------------------------------------------------------------------------------------------

platform::RoutineHandle BaseFirebaseManager::GetOrRegisterSyncAccountCode() {
  // Both refusals return an empty handle and raise no event, so a caller has to look at the handle
  // before waiting for EGotSyncAccountCode.
  if (DevicePointerID.empty()) {
    platform::Log::Warning("!@! string.IsNullOrEmpty(DevicePointerID)");
    return {};
  }
  const BaseUserData* active = ActiveUserData();
  if (!active) {
    platform::Log::Warning("!@! GetOrRegisterSyncAccountCode: no active user document");
    return {};
  }
  DocumentMap request;
  request.Set("userID", active->objectId);
  request.Set("pointer", DevicePointerID);
  return StartRoutine(GetOrRegisterSyncAccountCodeCR(std::move(request)));
}

platform::Routine BaseFirebaseManager::GetOrRegisterSyncAccountCodeCR(DocumentMap request) {
  co_await WaitForFirebaseReadyForOperations();
  FirebaseProcessHandle process = Layer()->ExecuteCloudFunction("GetOrRegisterSyncAccountCode", request);
  co_await platform::WaitWhile{[&process] { return StillRunning(process); }};
  // Remains empty after a failed call, an unreadable reply or an empty code; listeners cannot tell
  // these apart, though an unreadable reply is logged.
  std::optional<std::string> code;
  if (process->Success() && process->ResultJSON()) {
    std::string error;
    auto reply = BackendJson::TryReadReply<GetOrRegisterSyncAccountCodeResultObject>(*process->ResultJSON(), &error);
    if (!reply) {
      platform::Log::Warning("!@! GetOrRegisterSyncAccountCode: unreadable reply: ", error);
    } else if (!reply->syncCode.empty()) {
      code = reply->syncCode;
    }
  }
  EGotSyncAccountCode(code);
}

platform::RoutineHandle BaseFirebaseManager::SyncAccount(const std::string& syncID) {
  DocumentMap request;
  request.Set("syncCode", syncID);
  return StartRoutine(SyncAccountCR(std::move(request)));
}

platform::Routine BaseFirebaseManager::SyncAccountCR(DocumentMap request) {
  co_await WaitForFirebaseReadyForOperations();
  FirebaseProcessHandle process = Layer()->ExecuteCloudFunction("SyncAccount", request);
  co_await platform::WaitWhile{[&process] { return StillRunning(process); }};
  if (!process->Success() || !process->ResultJSON()) {
    // No pointer and no document together stand for failure.
    ESyncAccountDataReceived(std::nullopt, nullptr);
    co_return;
  }
  std::string error;
  auto reply = BackendJson::TryReadReply<SyncAccountResultObject>(*process->ResultJSON(), &error);
  if (!reply) {
    platform::Log::Warning("!@! Error with parsing sync account result object: ", error);
    ESyncAccountDataReceived(std::nullopt, nullptr);
    co_return;
  }
  // The two parts are independent: a reply may hold a pointer without a document or the reverse,
  // and with neither it looks to listeners like a failed call. Nothing is adopted here;
  // DevicePointerID and UserDatasFromFirebase stay as they are, and acting on the result is up to
  // the listeners.
  std::optional<std::string> pointer;
  if (!reply->pointer.empty()) pointer = reply->pointer;
  std::shared_ptr<const BaseUserData> document;
  if (reply->userData) document = std::make_shared<const BaseUserData>(*reply->userData);
  ESyncAccountDataReceived(pointer, document);
}

// ---- daily bonus ----------------------------------------------------------------------------------------

platform::RoutineHandle BaseFirebaseManager::GetDailyBonus(bool doTake) {
  const BaseUserData* active = ActiveUserData();
  if (!active) {
    platform::Log::Warning("!@! GetDailyBonus: no active user document");
    // Raised before this method returns, so a listener has to be subscribed before the call.
    // Unlike the sync code, a missing document is answered through the event as well as by the
    // empty handle.
    EGotDailyBonus(nullptr);
    return {};
  }
  DocumentMap request;
  request.Set("privateDataID", active->objectId);
  // Both values of doTake go to the same cloud function and come back through the same event,
  // which does not say which of the two was asked for.
  request.Set("doTake", doTake);
  request.Set("isFirestoreRequest", true);
  return StartRoutine(GetDailyBonusCR(std::move(request)));
}

platform::Routine BaseFirebaseManager::GetDailyBonusCR(DocumentMap request) {
  co_await WaitForFirebaseReadyForOperations();
  FirebaseProcessHandle process = Layer()->ExecuteCloudFunction("GetMyDailyBonus", request);
  co_await platform::WaitWhile{[&process] { return StillRunning(process); }};
  // Null tells listeners that the call failed or its reply could not be read.
  std::shared_ptr<const DailyBonusData> data;
  if (process->Success() && process->ResultJSON()) {
    std::string error;
    if (auto reply = BackendJson::TryReadReply<DailyBonusData>(*process->ResultJSON(), &error)) {
      data = std::make_shared<const DailyBonusData>(std::move(*reply));
    } else {
      platform::Log::Warning("!@! GetMyDailyBonus: unreadable reply: ", error);
    }
  }
  EGotDailyBonus(data);
}
