/*
 * Keeps single settings and whole records in the platform's preference store, under keys that
 * start with the storage version. Init has to run before anything is written, because it empties a
 * store that lacks the current version's marker. Records pass through installable codecs: a saved
 * game is spread over numbered keys, while a game request and the last player each take one key.
 * The last player record and the hashed device id are also held in memory.
 */
#include "core/BaseLocalStorage.h"

#include "core/BaseGameSettings.h"
#include "core/Hasher.h"
#include "platform/base/Log.h"
#include "platform/device/DeviceInfo.h"

// Static, so all storage objects share one value for the life of the process.
std::optional<std::string> BaseLocalStorage::_uniqueIDCache;

std::string BaseLocalStorage::FullKey(std::string_view key) const {
  // The object's own reference wins over the global instance; with neither, the key is used
  // without a prefix. Version "v2" and key "Room" give "v2Room", with no separator added, so
  // changing the version hides every value stored under the old one.
  const BaseGameSettings* settings = BaseGameSettingsRef ? BaseGameSettingsRef : BaseGameSettings::Instance;
  std::string fullKey = settings ? settings->LocalStorageVersion : std::string();
  fullKey += key;
  return fullKey;
}

void BaseLocalStorage::Init() {
  auto store = platform::PreferenceStore();
  // The marker key carries the version prefix itself, so a changed version makes it look absent
  // and leads to the clearing below.
  if (!store.HasKey(FullKey(CURRENT_PREFIX_CHECK))) {
    // A new storage version: every key goes, also other prefixes and other subsystems' keys.
    platform::Log::Info("Local storage: new version \"", FullKey(""), "\", clearing the preference store");
    store.DeleteAll();
    // Must follow DeleteAll, which would otherwise erase the marker and make the next start clear
    // the store again.
    store.SetInt(FullKey(CURRENT_PREFIX_CHECK), 1);
    if (!store.Save()) platform::Log::Error("Local storage: the cleared preference store could not be saved");
  }
  // Called for its side effect of filling the cache at start-up; the result is not needed here.
  UniqueIdentifier();
}

bool BaseLocalStorage::HasSetting(std::string_view key) const { return platform::PreferenceStore().HasKey(FullKey(key)); }

void BaseLocalStorage::DeleteSetting(std::string_view key) { platform::PreferenceStore().DeleteKey(FullKey(key)); }

// Any positive number counts as true; a missing flag reads false.
bool BaseLocalStorage::ReadFlag(const std::string& key) const { return GetSetting<std::int32_t>(key, 0) > 0; }

void BaseLocalStorage::WriteFlag(const std::string& key, bool value) { SetSetting<std::int32_t>(key, value ? 1 : 0); }

std::optional<std::string> BaseLocalStorage::SavedRoomName() const {
  // Tells "no room saved" apart from a room saved with an empty name, which a plain read with a
  // default could not do.
  if (!HasSetting(LAST_ROOM)) return std::nullopt;
  return GetSetting<std::string>(LAST_ROOM, std::string());
}

void BaseLocalStorage::SetSavedRoomName(const std::optional<std::string>& value) {
  if (value) SetSetting(LAST_ROOM, *value);
  else DeleteSetting(LAST_ROOM);
}

bool BaseLocalStorage::AllowFacebookConnection() const { return ReadFlag(ALLOW_FACEBOOK_CONNECTION); }
void BaseLocalStorage::SetAllowFacebookConnection(bool value) { WriteFlag(ALLOW_FACEBOOK_CONNECTION, value); }
bool BaseLocalStorage::AllowAppleConnection() const { return ReadFlag(ALLOW_APPLE_CONNECTION); }
void BaseLocalStorage::SetAllowAppleConnection(bool value) { WriteFlag(ALLOW_APPLE_CONNECTION, value); }
bool BaseLocalStorage::LastLoginWasSuccessful() const { return ReadFlag(LAST_LOGIN_WAS_SUCCESSFUL); }
void BaseLocalStorage::SetLastLoginWasSuccessful(bool value) { WriteFlag(LAST_LOGIN_WAS_SUCCESSFUL, value); }

float BaseLocalStorage::TimersDataOnSingleQuitSec() const { return GetSetting<float>(TIMER_ON_QUIT, 0.0f); }
void BaseLocalStorage::SetTimersDataOnSingleQuitSec(float value) { SetSetting<float>(TIMER_ON_QUIT, value); }
// Kept as text and not parsed here; a missing value reads as "0".
std::string BaseLocalStorage::AbsoluteTimeOnQuitTicks() const { return GetSetting(ABSOLUTE_TIME_ON_QUIT, "0"); }
void BaseLocalStorage::SetAbsoluteTimeOnQuitTicks(const std::string& value) { SetSetting(ABSOLUTE_TIME_ON_QUIT, value); }

// The device id is hashed on the first call only; callers receive a copy of the hash, not the raw
// id.
std::string BaseLocalStorage::UniqueIdentifier() {
  if (!_uniqueIDCache) _uniqueIDCache = Hasher::Hash(platform::DeviceInfo::UniqueDeviceId());
  return *_uniqueIDCache;
}

// ---------------------------------------------------------------------------------------------------
// Whole records

std::vector<std::string> BaseLocalStorage::ReadKeySeries(std::string_view baseKey) const {
  // Reads baseKey0, baseKey1 and so on up to the first missing number. No count is stored, so a
  // gap ends the series: with keys 0, 1 and 3 present, two parts come back.
  std::vector<std::string> parts;
  for (std::size_t i = 0;; ++i) {
    const std::string key = std::string(baseKey) + std::to_string(i);
    if (!HasSetting(key)) break;
    parts.push_back(GetSetting<std::string>(key, std::string()));
  }
  return parts;
}

void BaseLocalStorage::WriteKeySeries(std::string_view baseKey, const std::vector<std::string>& parts) {
  // The old series goes first, because the reader stops only at a gap. Writing three parts over
  // five would otherwise leave numbers 3 and 4 to be read as part of the new record. An empty list
  // of parts thus simply deletes the series.
  for (std::size_t i = 0;; ++i) {
    const std::string key = std::string(baseKey) + std::to_string(i);
    if (!HasSetting(key)) break;
    DeleteSetting(key);
  }
  for (std::size_t i = 0; i < parts.size(); ++i) SetSetting(std::string(baseKey) + std::to_string(i), parts[i]);
}

std::shared_ptr<BaseGameData> BaseLocalStorage::ReadGameSeries(std::string_view baseKey) const {
  std::vector<std::string> parts = ReadKeySeries(baseKey);
  // Tested before the codec, so having no saved game is not reported as an error. Callers get null
  // in both cases.
  if (parts.empty()) return nullptr;
  if (!SavedGameCodecRef) {
    platform::Log::Error("Local storage: a saved game is stored but no game codec is installed");
    return nullptr;
  }
  return SavedGameCodecRef->GameDataFromParts(parts);
}

void BaseLocalStorage::WriteGameSeries(std::string_view baseKey, const std::shared_ptr<const BaseGameData>& value) {
  // Null means "forget the saved game" and needs no codec.
  if (!value) {
    WriteKeySeries(baseKey, {});
    return;
  }
  if (!SavedGameCodecRef) {
    // Keep the old save rather than wiping it for a write that cannot happen.
    platform::Log::Error("Local storage: no game codec is installed; the game was not saved");
    return;
  }
  WriteKeySeries(baseKey, SavedGameCodecRef->GameDataToParts(*value));
}

std::shared_ptr<BasePreGameData> BaseLocalStorage::ReadPreGameData(std::string_view key, bool newWhenMissing) const {
  // Checked before the key, since the codec is needed both to parse a stored request and to make a
  // new one.
  if (!SavedGameCodecRef) {
    platform::Log::Error("Local storage: no game codec is installed; no saved request can be read");
    return nullptr;
  }
  // A stored text always goes to the codec, whatever it returns; a new request is made only when
  // the key is missing.
  if (HasSetting(key)) return SavedGameCodecRef->PreGameDataFromText(GetSetting<std::string>(key, std::string()));
  return newWhenMissing ? SavedGameCodecRef->NewTotallyRandomPreGameData() : nullptr;
}

void BaseLocalStorage::WritePreGameData(std::string_view key, const std::shared_ptr<const BasePreGameData>& value) {
  if (!value) {
    DeleteSetting(key);
    return;
  }
  if (!SavedGameCodecRef) {
    platform::Log::Error("Local storage: no game codec is installed; the request was not saved");
    return;
  }
  SetSetting(key, SavedGameCodecRef->PreGameDataToText(*value));
}

std::shared_ptr<BaseGameData> BaseLocalStorage::SavedGameData() const { return ReadGameSeries(GAME_DATA); }
void BaseLocalStorage::SetSavedGameData(const std::shared_ptr<const BaseGameData>& value) { WriteGameSeries(GAME_DATA, value); }
// With nothing saved, this asks the codec for a new request on each call and does not store it;
// call the setter to keep one.
std::shared_ptr<BasePreGameData> BaseLocalStorage::SavedPreGameData() const { return ReadPreGameData(PRE_GAME_DATA, true); }
void BaseLocalStorage::SetSavedPreGameData(const std::shared_ptr<const BasePreGameData>& value) {
  WritePreGameData(PRE_GAME_DATA, value);
}

std::shared_ptr<PlayerData> BaseLocalStorage::LastSuccessfullPLayerData() const {
  // Callers share this one object, so a change made through the pointer is seen by later readers
  // but does not reach the store. A failed parse leaves the cache empty, so the next call parses
  // and warns again.
  if (_cachedLastSuccessfullPLayerData) return _cachedLastSuccessfullPLayerData;
  if (!HasSetting(LAST_PLAYER)) return nullptr;
  if (!PlayerRecordCodecRef) {
    platform::Log::Error("Local storage: no player-record codec is installed; \"LastPlayer\" cannot be read");
    return nullptr;
  }
  _cachedLastSuccessfullPLayerData = PlayerRecordCodecRef->PlayerDataFromJson(GetSetting<std::string>(LAST_PLAYER, std::string()));
  // Unreadable: none, and the stored text stays until the next successful login overwrites it.
  if (!_cachedLastSuccessfullPLayerData) platform::Log::Warning("Local storage: the stored \"LastPlayer\" record is unreadable");
  return _cachedLastSuccessfullPLayerData;
}

void BaseLocalStorage::SetLastSuccessfullPLayerData(const std::shared_ptr<const PlayerData>& value) {
  // Dropped before anything else, so the next read decodes what is stored instead of returning the
  // previous player. The passed object is not cached itself, which keeps later changes to it out
  // of this class.
  _cachedLastSuccessfullPLayerData.reset();
  if (!value) {
    DeleteSetting(LAST_PLAYER);
    return;
  }
  if (!PlayerRecordCodecRef) {
    platform::Log::Error("Local storage: no player-record codec is installed; the player record was not saved");
    return;
  }
  SetSetting(LAST_PLAYER, PlayerRecordCodecRef->PlayerDataToJson(*value));
}
