/*
 * Reads the remote settings from the backend and keeps the push token and its upload state. Each
 * settings read waits for the layer, starts one request, polls its handle and then checks the
 * reply's kinds before anything is raised or stored. The censored-word list is guarded by a
 * version number in local storage, so the full document is fetched only when needed. The push
 * token follows a similar pattern: storing a changed token sets a pending flag, and the upload
 * routine clears that flag only after a confirmed success.
 */
#include "backend/account/BaseFirebaseManager.h"

#include <algorithm>

#include "backend/account/CensoredWordsHolder.h"
#include "backend/layer/FirebaseAsyncOperationsLayer.h"
#include "core/BaseLocalStorage.h"
#include "platform/base/Log.h"

// Remote settings and the push token. The account calls are in BaseFirebaseManager.cpp.

namespace {

// A whole number of exactly the integer kind, within 32 bits.
std::optional<std::int32_t> StrictInt32(const DocumentValue* value) {
  // A null pointer means the key is missing, so a missing key and a value of the wrong kind both
  // give none and callers need a single check.
  if (!value || !value->IsInteger()) return std::nullopt;
  return DocumentValues::NarrowToInt32(*value);
}

std::optional<std::string> StrictText(const DocumentValue* value) {
  if (!value || !value->IsText()) return std::nullopt;
  return value->AsText();
}

}  // namespace

// ---- minimum version ------------------------------------------------------------------------------------

platform::RoutineHandle BaseFirebaseManager::GetMinimumVersion() { return StartRoutine(GetMinimumVersionCR()); }

platform::Routine BaseFirebaseManager::GetMinimumVersionCR() {
  co_await WaitForFirebaseReadyForOperations();
  FirebaseProcessHandle process = Layer()->GetFieldAsRawJSONFromRef("Settings/VersionSettings/MinimumVersion");
  co_await platform::WaitWhile{[&process] { return StillRunning(process); }};
  if (!process->Success() || !process->ResultJSON()) co_return;  // the force-update check is skipped
  std::string version = *process->ResultJSON();
  // The raw JSON of a text field carries its quotes: "2.5.1" in quotes becomes 2.5.1, while an
  // unquoted number passes through unchanged.
  std::erase(version, '"');
  EGotMinimumVersion(version);
}

// ---- censored words -------------------------------------------------------------------------------------

platform::RoutineHandle BaseFirebaseManager::RetrieveCensoredWordsArray() { return StartRoutine(RetrieveCensoredWordsArrayCR()); }

// Works in two steps: it reads the version field alone, and only when that calls for it reads the
// whole document. Each early exit leaves the held list and the stored version as they were.
platform::Routine BaseFirebaseManager::RetrieveCensoredWordsArrayCR() {
  co_await WaitForFirebaseReadyForOperations();
  FirebaseProcessHandle versionRead = Layer()->GetFieldAsRawJSONFromRef("Settings/CensoredWords/Version");
  co_await platform::WaitWhile{[&versionRead] { return StillRunning(versionRead); }};
  if (!versionRead->Success()) co_return;
  const std::optional<std::int32_t> serverVersion = DocumentValues::NarrowToInt32(versionRead->ResultObject());
  if (!serverVersion) {
    platform::Log::Warning("!@# The censored-word version is not a whole number; the list stays as it is");
    co_return;
  }
  const bool held = CensoredWordsHolderRef && CensoredWordsHolderRef->HasCensoredWordsArray();
  // Any difference triggers the download, a lower server version included. With 4 stored and 4 on
  // the server the routine ends here only if the holder has a list; without one the words are
  // fetched again.
  if (*serverVersion == CensoredWordsArrayVersion() && held) co_return;

  FirebaseProcessHandle documentRead = Layer()->GetObjectFromFirestore("Settings/CensoredWords");
  co_await platform::WaitWhile{[&documentRead] { return StillRunning(documentRead); }};
  if (!documentRead->Success()) co_return;
  const DocumentValue* words = documentRead->ResultDict() ? documentRead->ResultDict()->Find("Words") : nullptr;
  if (!words || !words->IsList()) {
    platform::Log::Warning("!@# Couldn't fill CensoredWordsArray");
    co_return;
  }
  if (!CensoredWordsHolderRef) {
    platform::Log::Error("!@# No player-name utility holds the censored words");
    co_return;
  }
  // The document holds texts only; anything else is left out.
  CensoredWordsHolderRef->SetCensoredWordsArray(ObjectListToStringList(words->AsList()));
  // The version is stored only after the list was handed over. Storing it earlier would make a
  // failed download look current, and the next call could skip it.
  SetCensoredWordsArrayVersion(*serverVersion);
}

// Keeps the order of the texts and drops the rest: "a", 5, "b" gives "a", "b". A list without
// texts gives an empty result, not an error.
std::vector<std::string> BaseFirebaseManager::ObjectListToStringList(const DocumentValue::List& list) {
  std::vector<std::string> texts;
  for (const DocumentValue& item : list)
    if (item.IsText()) texts.push_back(item.AsText());
  return texts;
}

// ---- dynamic ad settings --------------------------------------------------------------------------------

platform::RoutineHandle BaseFirebaseManager::GetDynamicAdsSettings(std::int32_t timeout) {
  return StartRoutine(GetDynamicAdsSettingsCR(timeout));
}

platform::Routine BaseFirebaseManager::GetDynamicAdsSettingsCR(std::int32_t timeout) {
  co_await WaitForFirebaseReadyForOperations();
  FirebaseProcessHandle process = Layer()->GetObjectFromFirestore("Settings/DynamicAdSettings");
  // The clock starts once the request is under way, so the time spent waiting for the layer does
  // not count against the timeout.
  const double start = Now();
  co_await platform::WaitWhile{
      [this, &process, start, timeout] { return StillRunning(process) && Now() - start < static_cast<double>(timeout); }};
  std::shared_ptr<const DynamicAdSettingsData> settings;
  // Still running at this point means the time ran out. This is tested first because the result is
  // only meaningful once the process has ended.
  if (process->IsRunning()) {
    platform::Log::Warning("!@# The dynamic ad settings did not arrive within ", timeout, " s");
  } else if (process->Success() && process->ResultDict()) {
    if (auto read = ReadDynamicAdSettings(*process->ResultDict())) {
      settings = std::make_shared<const DynamicAdSettingsData>(std::move(*read));
    } else {
      platform::Log::Warning("!@# The dynamic ad settings document is malformed");
    }
  }
  // Reached on timeout, failure, malformed document and success alike, so a listener gets an
  // answer in each case, with null for the first three.
  EDynamicAdsSettingsReceived(settings);
}

// All or nothing: the first missing required key or wrong kind discards the whole record, so a
// caller never sees partly read settings.
std::optional<DynamicAdSettingsData> BaseFirebaseManager::ReadDynamicAdSettings(const DocumentMap& document) {
  DynamicAdSettingsData settings;
  const auto version = StrictInt32(document.Find("Version"));
  if (!version) return std::nullopt;
  settings.Version = *version;
  // Optional key: when absent, the record keeps its default, but a value that is present and not a
  // bool rejects the document.
  if (const DocumentValue* consent = document.Find("GatherConsent")) {
    if (!consent->IsBool()) return std::nullopt;
    settings.GatherConsent = consent->AsBool();
  }
  const DocumentValue* entries = document.Find("DynamicAdDatas");
  // The list itself is required, yet it may be empty, which gives settings without ads.
  if (!entries || !entries->IsList()) return std::nullopt;
  for (const DocumentValue& entry : entries->AsList()) {
    if (!entry.IsMap()) return std::nullopt;
    const DocumentMap& fields = entry.AsMap();
    DynamicAdData ad;
    auto appID = StrictText(fields.Find("AppID"));
    auto adType = StrictText(fields.Find("AdType"));
    auto adUnitID = StrictText(fields.Find("AdUnitID"));
    auto ratio = StrictInt32(fields.Find("Ratio"));
    auto deviceType = StrictText(fields.Find("DeviceType"));
    // One bad entry rejects the document, not just itself: with three entries and no Ratio in the
    // second, the result is none.
    if (!appID || !adType || !adUnitID || !ratio || !deviceType) return std::nullopt;
    ad.AppID = std::move(*appID);
    ad.AdType = std::move(*adType);
    ad.AdUnitID = std::move(*adUnitID);
    ad.Ratio = *ratio;
    ad.DeviceType = std::move(*deviceType);
    // Optional as well. A value that is not a list rejects the document, while items in it that
    // are not texts are merely left out.
    if (const DocumentValue* names = fields.Find("LeastFavourableAdSourceInstanceNames")) {
      if (!names->IsList()) return std::nullopt;
      ad.LeastFavourableAdSourceInstanceNames = ObjectListToStringList(names->AsList());
    }
    settings.DynamicAdDatas.push_back(std::move(ad));
  }
  return settings;
}

// ---- push token -----------------------------------------------------------------------------------------

void BaseFirebaseManager::OnFCMTokenReceived(const std::string& token) {
  platform::Log::Info("!@# Received a push registration token");  // never the token itself
  // The token is stored before the routine starts, because the routine decides by the pending flag
  // that this call may set.
  SetFCMToken(token);
  RegisterToPushWhenReady();
}

void BaseFirebaseManager::OnFCMMessageReceived(const std::string& sender) {
  platform::Log::Info("Received a new message from: ", sender);
}

platform::RoutineHandle BaseFirebaseManager::RegisterToPushWhenReady() { return StartRoutine(RegisterToPushWhenReadyCR()); }

// Waits in turn for a user document, a token and the layer, then uploads. Ending early leaves the
// pending flag untouched, so a later run can still send the token.
platform::Routine BaseFirebaseManager::RegisterToPushWhenReadyCR() {
  double start = Now();
  co_await platform::WaitUntil{[this, start] { return ActiveUserData() != nullptr || Now() - start >= 60.0; }};
  if (!ActiveUserData()) co_return;
  start = Now();
  co_await platform::WaitUntil{[this, start] { return !FCMToken().empty() || Now() - start >= 6.0; }};
  // A token report starts this routine even when the token is unchanged; an already uploaded token
  // ends here without a request.
  if (!FcmTokenPendingUpload()) {
    platform::Log::Info("No FCM Token Pending Upload");
    co_return;
  }
  co_await WaitForFirebaseReadyForOperations();
  // Looked up again after the wait, since a login or sign-out in the meantime may have replaced or
  // removed the document.
  const BaseUserData* active = ActiveUserData();
  if (!active) co_return;  // signed out meanwhile: the flag stays set for the next token report
  FirebaseProcessHandle process = Layer()->RegisterForPush(active->objectId, FCMToken());
  start = Now();
  co_await platform::WaitWhile{[this, &process, start] { return StillRunning(process) && Now() - start < 6.0; }};
  // An upload that fails or takes 6 seconds or longer keeps the flag set, and the token is sent
  // again on the next run.
  if (!process->IsRunning() && process->Success()) SetFcmTokenPendingUpload(false);
}

std::string BaseFirebaseManager::FCMToken() {
  // Loaded from local storage on first use; while the held token is empty, each call looks there
  // again.
  if (_fcmToken.empty() && LocalStorageRef) _fcmToken = LocalStorageRef->GetSetting<std::string>(FCM_TOKEN_KEY, std::string());
  return _fcmToken;
}

void BaseFirebaseManager::SetFCMToken(const std::string& token) {
  // Read before the new token is stored, and through the getter, so that after a restart the
  // comparison is with the stored token. Reporting "abc" twice sets the flag the first time only.
  const std::string held = FCMToken();
  if (token != held || (held.empty() && !token.empty())) SetFcmTokenPendingUpload(true);
  if (LocalStorageRef) LocalStorageRef->SetSetting(FCM_TOKEN_KEY, token);
  _fcmToken = token;
}

bool BaseFirebaseManager::FcmTokenPendingUpload() const {
  // Without local storage this is false, so the upload routine ends before sending anything.
  return LocalStorageRef && LocalStorageRef->GetSetting<std::int32_t>(FCM_PENDING_UPLOAD_KEY, 0) == 1;
}

void BaseFirebaseManager::SetFcmTokenPendingUpload(bool pending) {
  if (LocalStorageRef) LocalStorageRef->SetSetting<std::int32_t>(FCM_PENDING_UPLOAD_KEY, pending ? 1 : 0);
}

std::int32_t BaseFirebaseManager::CensoredWordsArrayVersion() {
  // With nothing stored the version reads as -1, which differs from any server version of 0 or
  // more and so leads to a download.
  _censoredWordsArrayVersion = LocalStorageRef ? LocalStorageRef->GetSetting<std::int32_t>(CENSORED_WORDS_ARRAY_VERDION_KEY, -1) : -1;
  return *_censoredWordsArrayVersion;
}

void BaseFirebaseManager::SetCensoredWordsArrayVersion(std::int32_t version) {
  if (LocalStorageRef) LocalStorageRef->SetSetting<std::int32_t>(CENSORED_WORDS_ARRAY_VERDION_KEY, version);
  _censoredWordsArrayVersion = version;
}
