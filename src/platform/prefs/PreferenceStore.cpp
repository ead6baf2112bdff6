/*
 * Keeps typed values in a map under one recursive mutex and hands out the process-wide store.
 * Reads find the key and then ask the variant for the wanted kind, so a missing key and a value of
 * another kind both end in the caller's default. Writers change the map and call Changed() with
 * the lock still held, so a derived store sees exactly the content just written. A second mutex
 * guards the process-wide pointer alone, not the values behind it.
 */
#include "platform/prefs/PreferenceStore.h"

namespace platform {

bool MemoryPreferenceStore::HasKey(const std::string& key) const {
  std::lock_guard lock(_mutex);
  return _values.count(key) != 0;
}

int MemoryPreferenceStore::GetInt(const std::string& key, int def) const {
  std::lock_guard lock(_mutex);
  auto it = _values.find(key);
  if (it == _values.end()) return def;
  const int* value = std::get_if<int>(&it->second);
  return value ? *value : def;
}

float MemoryPreferenceStore::GetFloat(const std::string& key, float def) const {
  std::lock_guard lock(_mutex);
  auto it = _values.find(key);
  if (it == _values.end()) return def;
  const float* value = std::get_if<float>(&it->second);
  return value ? *value : def;
}

std::string MemoryPreferenceStore::GetString(const std::string& key, std::string def) const {
  std::lock_guard lock(_mutex);
  auto it = _values.find(key);
  if (it == _values.end()) return def;
  const std::string* value = std::get_if<std::string>(&it->second);
  return value ? *value : def;
}

void MemoryPreferenceStore::SetInt(const std::string& key, int value) {
  std::lock_guard lock(_mutex);
  _values[key] = value;
  // An override runs inside this lock; the mutex is recursive, so it may call Snapshot() from here
  // without deadlock.
  Changed();
}

void MemoryPreferenceStore::SetFloat(const std::string& key, float value) {
  std::lock_guard lock(_mutex);
  _values[key] = value;
  Changed();
}

void MemoryPreferenceStore::SetString(const std::string& key, std::string value) {
  std::lock_guard lock(_mutex);
  _values[key] = std::move(value);
  Changed();
}

void MemoryPreferenceStore::DeleteKey(const std::string& key) {
  std::lock_guard lock(_mutex);
  // Deleting an absent key changes nothing, so no write is triggered.
  if (_values.erase(key) != 0) Changed();
}

void MemoryPreferenceStore::DeleteAll() {
  std::lock_guard lock(_mutex);
  _values.clear();
  Changed();
}

bool MemoryPreferenceStore::Save() { return true; }

std::map<std::string, PreferenceValue> MemoryPreferenceStore::Snapshot() const {
  std::lock_guard lock(_mutex);
  return _values;
}

namespace {
std::mutex g_currentMutex;
std::shared_ptr<IPreferenceStore>& CurrentSlot() {
  static std::shared_ptr<IPreferenceStore> current = std::make_shared<MemoryPreferenceStore>();
  return current;
}
}  // namespace

PreferenceStoreRef PreferenceStore() {
  std::lock_guard lock(g_currentMutex);
  // The caller gets its own share of the store, so a later SetPreferenceStore() cannot destroy it
  // while it is in use.
  return PreferenceStoreRef(CurrentSlot());
}

void SetPreferenceStore(std::shared_ptr<IPreferenceStore> store) {
  std::lock_guard lock(g_currentMutex);
  CurrentSlot() = store ? std::move(store) : std::make_shared<MemoryPreferenceStore>();
}

}  // namespace platform
