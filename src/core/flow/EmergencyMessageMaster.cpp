/*
 * Fetches a notice as JSON and shows it in a popup if it is meant for this build.
 * GetEmergencyMessage starts a routine that waits for the response frame by frame and gives the
 * body to HandleDocument, which parses it, checks the version and languages, and fills the popup.
 * The address, the version strings and the popup must be set beforehand. A failed download or an
 * unreadable document ends in a log line, and the game goes on without the notice.
 */
#include "core/flow/EmergencyMessageMaster.h"

#include <algorithm>
#include <chrono>
#include <tuple>

#include "platform/base/Log.h"
#include "platform/engine/Awaitables.h"
#include "platform/engine/CivilTime.h"
#include "platform/http/HttpClient.h"
#include "platform/json/JsonRecord.h"
#include "session/ports/IPopupManager.h"
#include "ui/popups/BaseEmergencyPopup.h"

namespace {

// The document's shape; copied into the popup's records once read.
struct SettingsRecord {
  bool CloseButtonActive = false;
  std::string CloseButtonTranslationKey;
  std::vector<std::string> IncludedVersionNumbers;
  std::vector<std::string> IncludedVersionNames;
  // The quoted names are the keys in the document. A member can be renamed freely, but changing a
  // string breaks the match with documents already in use.
  static constexpr auto JsonFields() {
    using R = SettingsRecord;
    using platform::JsonField;
    return std::make_tuple(JsonField("CloseButtonActive", &R::CloseButtonActive),
                           JsonField("CloseButtonTranslationKey", &R::CloseButtonTranslationKey),
                           JsonField("IncludedVersionNumbers", &R::IncludedVersionNumbers),
                           JsonField("IncludedVersionNames", &R::IncludedVersionNames));
  }
};

struct LanguageRecord {
  std::string LanguageString;
  std::string Title;
  std::string Content;
  static constexpr auto JsonFields() {
    using R = LanguageRecord;
    using platform::JsonField;
    return std::make_tuple(JsonField("LanguageString", &R::LanguageString), JsonField("Title", &R::Title),
                           JsonField("Content", &R::Content));
  }
};

struct MessageRecord {
  SettingsRecord MessageSettings;
  std::vector<LanguageRecord> MessagesInLanguages;
  // Both members are made of the records above, so their own JsonFields describe the inner levels.
  static constexpr auto JsonFields() {
    using R = MessageRecord;
    using platform::JsonField;
    return std::make_tuple(JsonField("MessageSettings", &R::MessageSettings),
                           JsonField("MessagesInLanguages", &R::MessagesInLanguages));
  }
};

// Whole strings are compared, case included: "1.2" does not match "1.2.0".
bool Contains(const std::vector<std::string>& list, const std::string& value) {
  return std::find(list.begin(), list.end(), value) != list.end();
}

std::int64_t UtcTicksNow() {
  const auto sinceEpoch = std::chrono::system_clock::now().time_since_epoch();
  // A tick is 100 nanoseconds, ten to a microsecond: one second after the epoch adds 1,000,000 *
  // 10 = 10,000,000 ticks to kUnixEpochTicks.
  return platform::kUnixEpochTicks + std::chrono::duration_cast<std::chrono::microseconds>(sinceEpoch).count() * 10;
}

}  // namespace

// A reader's exception is turned into an empty result with its text in error. On success error is
// left as it was, so callers must go by the result.
std::optional<EmergencyMessage> EmergencyMessageMaster::Parse(const std::string& text, std::string& error) {
  MessageRecord record;
  try {
    platform::OverwriteFromJsonText(text, record);
  } catch (const std::exception& e) {
    error = e.what();
    return std::nullopt;
  }
  EmergencyMessage message;
  // The values are given by position, so their order must follow that of the popup's settings
  // record. Swapping the two version lists would still compile.
  message.MessageSettings = {record.MessageSettings.CloseButtonActive, record.MessageSettings.CloseButtonTranslationKey,
                             record.MessageSettings.IncludedVersionNumbers, record.MessageSettings.IncludedVersionNames};
  for (const LanguageRecord& entry : record.MessagesInLanguages)
    message.MessagesInLanguages.push_back({entry.LanguageString, entry.Title, entry.Content});
  return message;
}

bool EmergencyMessageMaster::TargetsThisBuild(const EmergencyMessage& message) const {
  // Number and name must both be listed, and at least one text must be present. An empty list
  // matches no build, so a notice cannot reach every version by leaving a list out.
  return Contains(message.MessageSettings.IncludedVersionNumbers, VersionNumber) &&
         Contains(message.MessageSettings.IncludedVersionNames, VersionName) && !message.MessagesInLanguages.empty();
}

bool EmergencyMessageMaster::HandleDocument(const std::string& text) {
  std::string error;
  std::optional<EmergencyMessage> message = Parse(text, error);
  if (!message) {
    platform::Log::Warning("!@! EmergencyMessageMaster: ", error);
    return false;
  }
  // No log line here, as a notice for other builds is an ordinary case and not an error.
  if (!TargetsThisBuild(*message)) return false;
  // TargetsThisBuild only made sure that there are entries; this asks whether any of them is in a
  // language the game knows.
  if (message->MessagesByLanguage().empty()) {
    platform::Log::Warning("!@! EmergencyMessageMaster: no entry in a known language");
    return false;
  }
  if (!EmergencyPopup || !IPopupManager::Instance) {
    platform::Log::Warning("!@! EmergencyMessageMaster: no popup to show the notice in");
    return false;
  }
  try {
    // Filled before it is shown, so an exception in Fill leaves the popup unopened. The catch also
    // keeps such an exception from reaching the routine that called.
    EmergencyPopup->Fill(*message);
    IPopupManager::Instance->ShowPopup(*EmergencyPopup, false);
  } catch (const std::exception& e) {
    platform::Log::Warning("!@! EmergencyMessageMaster: ", e.what());
    return false;
  }
  return true;
}

platform::RoutineHandle EmergencyMessageMaster::GetEmergencyMessage() { return StartRoutine(GetEmergencyMessageCR()); }

platform::Routine EmergencyMessageMaster::GetEmergencyMessageCR() {
  // An empty address switches the feature off without a request or a log line.
  if (EmergencyMessageURL.empty()) co_return;
  // The changing tick count makes each address new, so a cache on the way does not answer with an
  // old notice. As "?t=" is appended, EmergencyMessageURL must not have a query of its own.
  platform::HttpHandle request = platform::HttpClient::Get(EmergencyMessageURL + "?t=" + std::to_string(UtcTicksNow()));
  while (!request->Done()) co_await platform::NextFrame{};
  // A failed request is not repeated here; the next attempt needs another call of
  // GetEmergencyMessage.
  if (!request->Success()) {
    platform::Log::Info("Error getting emergency message text, error: ", request->Error());
    co_return;
  }
  // The result is not used: the routine ends the same way whether or not a popup was shown.
  HandleDocument(request->Body());
}
