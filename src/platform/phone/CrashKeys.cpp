/*
 * Holds the keys in a mutex-guarded map and rewrites the whole JSON file whenever a key is added
 * or its value changes. The first such write for a data folder renames the file already there, and
 * PreviousRun uses the remembered folder to decide which of the two files holds the earlier run's
 * keys. File work in SetCustomKey happens under the lock, so concurrent writers cannot save their
 * maps out of order.
 */
#include "platform/phone/CrashKeys.h"

#include <mutex>

#include <nlohmann/json.hpp>

#include "platform/base/AppPaths.h"
#include "platform/base/FileIO.h"
#include "platform/base/Log.h"

namespace platform {
namespace {

struct State {
  std::mutex mutex;
  std::map<std::string, std::string> keys;
  std::filesystem::path rotatedFolder;  // the data folder whose old file was already kept aside
};

State& Shared() {
  static State state;
  return state;
}

// The cut counts bytes and can split a UTF-8 character. The replace handler used when the file is
// written turns such a broken end into U+FFFD instead of throwing.
std::string Clip(const std::string& text) {
  if (text.size() <= CrashKeys::MaxTextBytes) return text;
  return text.substr(0, CrashKeys::MaxTextBytes);
}

}  // namespace

void CrashKeys::SetCustomKey(const std::string& rawKey, const std::string& rawValue) {
  const std::string key = Clip(rawKey);
  const std::string value = Clip(rawValue);
  State& state = Shared();
  std::lock_guard lock(state.mutex);
  auto it = state.keys.find(key);
  if (it != state.keys.end() && it->second == value) return;
  // Only new keys are refused when the map is full; existing ones can still change their value.
  if (it == state.keys.end() && state.keys.size() >= MaxKeys) {
    Log::Warning("crash-report key \"", key.substr(0, 64), "\" dropped: already ", MaxKeys, " keys");
    return;
  }
  state.keys[key] = value;

  const std::filesystem::path folder = AppPaths::DataDir();
  const std::filesystem::path file = folder / "crash_keys.json";
  // This must come before the write below, which would otherwise overwrite the earlier run's file.
  if (state.rotatedFolder != folder) {
    // The previous run's breadcrumbs are what a crash investigation needs; keep them once per run.
    std::error_code error;
    if (std::filesystem::exists(file, error)) std::filesystem::rename(file, folder / "crash_keys.previous.json", error);
    state.rotatedFolder = folder;
  }
  nlohmann::json document = nlohmann::json::object();
  for (const auto& [k, v] : state.keys) document[k] = v;
  WriteFileAtomic(file, document.dump(1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n");
}

std::optional<std::string> CrashKeys::Get(const std::string& key) {
  std::lock_guard lock(Shared().mutex);
  auto it = Shared().keys.find(key);
  if (it == Shared().keys.end()) return std::nullopt;
  return it->second;
}

std::map<std::string, std::string> CrashKeys::All() {
  std::lock_guard lock(Shared().mutex);
  return Shared().keys;
}

std::map<std::string, std::string> CrashKeys::ReadFile(const std::filesystem::path& path) {
  std::map<std::string, std::string> keys;
  std::error_code error;
  if (!std::filesystem::exists(path, error)) return keys;
  std::optional<std::string> text = ReadWholeFile(path, 4u << 20);
  // Missing text becomes a discarded value, the same result a failed parse gives, so the one
  // object check below catches both.
  nlohmann::json document =
      text ? nlohmann::json::parse(*text, nullptr, false) : nlohmann::json(nlohmann::json::value_t::discarded);
  if (!document.is_object()) {
    Log::Warning("crash keys file ", path.string(), " is unreadable");
    return keys;
  }
  for (const auto& [key, value] : document.items())
    if (value.is_string() && keys.size() < MaxKeys) keys[key] = value.get<std::string>();
  return keys;
}

std::map<std::string, std::string> CrashKeys::PreviousRun() {
  const std::filesystem::path folder = AppPaths::DataDir();
  {
    // The lock is held through the read so that SetCustomKey cannot rename the file between the
    // check and the read. ReadFile takes no lock itself, so calling it here cannot deadlock.
    std::lock_guard lock(Shared().mutex);
    // Before this run wrote anything, the previous run's file is still in its usual place.
    if (Shared().rotatedFolder != folder) return ReadFile(folder / "crash_keys.json");
  }
  return ReadFile(folder / "crash_keys.previous.json");
}

void CrashKeys::ResetForTests() {
  std::lock_guard lock(Shared().mutex);
  Shared().keys.clear();
  Shared().rotatedFolder.clear();
}

}  // namespace platform
