#pragma once
// Crash-report custom keys: the breadcrumbs a crash report carries ("InitAll", "LoginState", ...).
// The key->value map is mirrored to "crash_keys.json" in the data folder on every change, written
// atomically, so the last values survive a crash. The first write of a run keeps the previous run's
// file as "crash_keys.previous.json".
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

class CrashKeys {
public:
  static void SetCustomKey(const std::string& key, const std::string& value);
  static std::optional<std::string> Get(const std::string& key);
  static std::map<std::string, std::string> All();

  // The keys the previous run left behind (empty when none or unreadable).
  static std::map<std::string, std::string> PreviousRun();
  // Reads a keys file; bad files give an empty map and a warning.
  static std::map<std::string, std::string> ReadFile(const std::filesystem::path& path);

  static void ResetForTests();

  static constexpr std::size_t MaxKeys = 256;
  static constexpr std::size_t MaxTextBytes = 4096;
};

}  // namespace platform
