#pragma once
// The only gateway to the device's preference store. Every key is stored as the settings'
// LocalStorageVersion followed directly by the key name; a build with a new version starts from an
// empty store (Init wipes everything once when "CurrentPrefixCheck" is missing under the new prefix).
//
// Typed accessors take 32-bit integers, floats, texts and enumerations stored by member name; any
// other type does not compile. A missing key, or a stored value of another kind, reads as the
// caller's default.
//
// The records that hold a whole game, a game request or a player record belong to higher layers;
// they reach this store through the small codec interfaces of SavedRecordCodecs.h, which those
// layers install at start-up.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "core/EnumNames.h"
#include "core/SavedRecordCodecs.h"
#include "platform/engine/Component.h"
#include "platform/prefs/PreferenceStore.h"

class BaseGameSettings;

template <typename T>
concept StorableSetting = std::is_same_v<T, std::int32_t> || std::is_same_v<T, float> ||
                          std::is_same_v<T, std::string> || NamedEnum<T>;

class BaseLocalStorage : public platform::Component {
public:
  BaseGameSettings* BaseGameSettingsRef = nullptr;  // the prefix is read from it at every access
  // Installed by the game layer (games and requests) and the backend layer (player records).
  std::shared_ptr<ISavedGameCodec> SavedGameCodecRef;
  std::shared_ptr<IPlayerRecordCodec> PlayerRecordCodecRef;

  const std::string GAME_DATA = "GameData";
  const std::string PRE_GAME_DATA = "PreGameData";
  const std::string LAST_ROOM = "LastRoom";
  const std::string ALLOW_FACEBOOK_CONNECTION = "AllowFacebookConnection";
  const std::string ALLOW_APPLE_CONNECTION = "AllowAppleConnection";
  const std::string LAST_LOGIN_WAS_SUCCESSFUL = "LastLoginWasSuccessful";
  const std::string LAST_PLAYER = "LastPlayer";
  const std::string TIMER_ON_QUIT = "TimerOnQuit";
  const std::string ABSOLUTE_TIME_ON_QUIT = "AbsoluteTimeOnQuit";
  const std::string CURRENT_PREFIX_CHECK = "CurrentPrefixCheck";

  // Runs the version wipe, then caches UniqueIdentifier. Once per process, before any service
  // reads stored data.
  void Init();

  // The full stored key: the prefix followed by the name.
  std::string FullKey(std::string_view key) const;

  template <StorableSetting T> T GetSetting(std::string_view key, T defaultVal) const {
    const std::string fullKey = FullKey(key);
    auto store = platform::PreferenceStore();
    if (!store.HasKey(fullKey)) return defaultVal;
    if constexpr (std::is_same_v<T, std::int32_t>) {
      return store.GetInt(fullKey, defaultVal);
    } else if constexpr (std::is_same_v<T, float>) {
      return store.GetFloat(fullKey, defaultVal);
    } else if constexpr (std::is_same_v<T, std::string>) {
      return store.GetString(fullKey, std::move(defaultVal));
    } else {
      return EnumFromName<T>(store.GetString(fullKey)).value_or(defaultVal);
    }
  }
  template <StorableSetting T> T GetSettingWithDefault(std::string_view key, T defaultVal) const {
    return GetSetting<T>(key, std::move(defaultVal));
  }
  // Plain text literals read as texts.
  std::string GetSetting(std::string_view key, const char* defaultVal) const {
    return GetSetting<std::string>(key, std::string(defaultVal));
  }

  template <StorableSetting T> void SetSetting(std::string_view key, const T& value) {
    const std::string fullKey = FullKey(key);
    auto store = platform::PreferenceStore();
    if constexpr (std::is_same_v<T, std::int32_t>) {
      store.SetInt(fullKey, value);
    } else if constexpr (std::is_same_v<T, float>) {
      store.SetFloat(fullKey, value);
    } else if constexpr (std::is_same_v<T, std::string>) {
      store.SetString(fullKey, value);
    } else {
      store.SetString(fullKey, EnumToText(value));
    }
  }
  void SetSetting(std::string_view key, const char* value) { SetSetting<std::string>(key, std::string(value)); }

  bool HasSetting(std::string_view key) const;
  void DeleteSetting(std::string_view key);

  // Simple records.
  std::optional<std::string> SavedRoomName() const;
  void SetSavedRoomName(const std::optional<std::string>& value);
  bool AllowFacebookConnection() const;
  void SetAllowFacebookConnection(bool value);
  bool AllowAppleConnection() const;
  void SetAllowAppleConnection(bool value);
  bool LastLoginWasSuccessful() const;
  void SetLastLoginWasSuccessful(bool value);
  float TimersDataOnSingleQuitSec() const;  // 0 when missing
  void SetTimersDataOnSingleQuitSec(float value);
  std::string AbsoluteTimeOnQuitTicks() const;  // "0" when missing; decimal ticks
  void SetAbsoluteTimeOnQuitTicks(const std::string& value);

  // Lower-case hexadecimal SHA-256 of the platform's device identifier; computed once per process.
  static std::string UniqueIdentifier();

  // Whole records (the codecs do the reading and writing of the texts).
  // The current game; none when nothing is stored (or no game codec is installed).
  std::shared_ptr<BaseGameData> SavedGameData() const;
  void SetSavedGameData(const std::shared_ptr<const BaseGameData>& value);
  // Never none while a game codec is installed: a missing key gives a new TotallyRandom request.
  std::shared_ptr<BasePreGameData> SavedPreGameData() const;
  void SetSavedPreGameData(const std::shared_ptr<const BasePreGameData>& value);
  // The last player record the backend confirmed; read once and cached until the next write.
  // An unreadable stored record reads as none (and stays stored until the next write).
  std::shared_ptr<PlayerData> LastSuccessfullPLayerData() const;
  void SetLastSuccessfullPLayerData(const std::shared_ptr<const PlayerData>& value);

  // A saved record that spans several keys: baseKey + "0", "1", ... up to the first missing index.
  std::vector<std::string> ReadKeySeries(std::string_view baseKey) const;
  // Deletes the old series (up to its first gap), then stores the parts from index 0.
  void WriteKeySeries(std::string_view baseKey, const std::vector<std::string>& parts);

protected:
  std::shared_ptr<BaseGameData> ReadGameSeries(std::string_view baseKey) const;
  void WriteGameSeries(std::string_view baseKey, const std::shared_ptr<const BaseGameData>& value);
  std::shared_ptr<BasePreGameData> ReadPreGameData(std::string_view key, bool newWhenMissing) const;
  void WritePreGameData(std::string_view key, const std::shared_ptr<const BasePreGameData>& value);

  bool ReadFlag(const std::string& key) const;
  void WriteFlag(const std::string& key, bool value);

private:
  static std::optional<std::string> _uniqueIDCache;
  mutable std::shared_ptr<PlayerData> _cachedLastSuccessfullPLayerData;
};
