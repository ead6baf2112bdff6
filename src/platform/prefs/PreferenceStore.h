#pragma once
// The key/value preference store: integer, float and text values under text keys, kept across runs.
//
// Contract shared by every implementation:
// - a key holds one value of one kind; setting it with another kind replaces the old value;
// - a read of a missing key, or of a key holding another kind, returns the caller's default;
// - Save() writes the store to its backing file (if any) atomically and reports whether that worked.
// The stores lock internally, so a worker thread may read or write them, but game code uses them from
// the main thread.
#include <cstddef>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

namespace platform {

class IPreferenceStore {
public:
  virtual ~IPreferenceStore() = default;

  virtual bool HasKey(const std::string& key) const = 0;
  virtual int GetInt(const std::string& key, int def = 0) const = 0;
  virtual float GetFloat(const std::string& key, float def = 0) const = 0;
  virtual std::string GetString(const std::string& key, std::string def = "") const = 0;
  virtual void SetInt(const std::string& key, int value) = 0;
  virtual void SetFloat(const std::string& key, float value) = 0;
  virtual void SetString(const std::string& key, std::string value) = 0;
  virtual void DeleteKey(const std::string& key) = 0;
  virtual void DeleteAll() = 0;
  // Writes the store to disk now. True when the content is on disk (always true in memory).
  virtual bool Save() = 0;
};

// One stored value: exactly one of integer, float or text.
using PreferenceValue = std::variant<int, float, std::string>;

// The store in memory only (tests, and the fallback when no data folder can be written).
class MemoryPreferenceStore : public IPreferenceStore {
public:
  bool HasKey(const std::string& key) const override;
  int GetInt(const std::string& key, int def = 0) const override;
  float GetFloat(const std::string& key, float def = 0) const override;
  std::string GetString(const std::string& key, std::string def = "") const override;
  void SetInt(const std::string& key, int value) override;
  void SetFloat(const std::string& key, float value) override;
  void SetString(const std::string& key, std::string value) override;
  void DeleteKey(const std::string& key) override;
  void DeleteAll() override;
  bool Save() override;

  // Every key and its value, in key order (for tests and the file store).
  std::map<std::string, PreferenceValue> Snapshot() const;

protected:
  // Called with the lock held after every change; the file store writes through from here.
  virtual void Changed() {}
  mutable std::recursive_mutex _mutex;
  std::map<std::string, PreferenceValue> _values;
};

// The store kept in a JSON file. When the file exists but cannot be read (broken, truncated, too large,
// not the expected shape), it is renamed aside to "<name>.broken-<n>" (kept for inspection), an error is
// logged and the store starts empty. Entries of a readable file that hold a wrong kind of value are
// skipped with a warning.
class FilePreferenceStore : public MemoryPreferenceStore {
public:
  enum class WriteMode {
    WriteThrough,  // every change is saved at once, so nothing is lost to a crash (default)
    Deferred,      // changes are saved by Save(), SaveIfDirty() or the destructor
  };

  // The default file: "preferences.json" in the app's data folder.
  static std::filesystem::path DefaultPath();

  explicit FilePreferenceStore(std::filesystem::path path, WriteMode mode = WriteMode::WriteThrough);
  ~FilePreferenceStore() override;

  bool Save() override;
  bool SaveIfDirty();
  const std::filesystem::path& Path() const { return _path; }

  // Files larger than this are treated as unreadable.
  static constexpr std::size_t MaxFileBytes = 16u << 20;

private:
  void Changed() override;
  void Load();

  std::filesystem::path _path;
  WriteMode _mode;
  bool _dirty = false;
};

// The preference file format: parse and write. Parsing never throws; none means the text is unreadable
// as a whole (the error says why). Bad single entries are skipped and reported in `skipped`.
struct PreferenceFileParse {
  std::map<std::string, PreferenceValue> values;
  std::size_t skipped = 0;
};
std::optional<PreferenceFileParse> ParsePreferenceFile(std::string_view text, std::string* error = nullptr);
std::string WritePreferenceFile(const std::map<std::string, PreferenceValue>& values);

// The process-wide store as returned by PreferenceStore(): it keeps the store alive while held and reads
// either way, PreferenceStore().GetInt("k") or PreferenceStore()->GetInt("k").
class PreferenceStoreRef {
public:
  explicit PreferenceStoreRef(std::shared_ptr<IPreferenceStore> store) : _store(std::move(store)) {}
  IPreferenceStore* operator->() const { return _store.get(); }
  IPreferenceStore& operator*() const { return *_store; }
  operator IPreferenceStore&() const { return *_store; }
  operator std::shared_ptr<IPreferenceStore>() const { return _store; }
  const std::shared_ptr<IPreferenceStore>& Shared() const { return _store; }

  bool HasKey(const std::string& key) const { return _store->HasKey(key); }
  int GetInt(const std::string& key, int def = 0) const { return _store->GetInt(key, def); }
  float GetFloat(const std::string& key, float def = 0) const { return _store->GetFloat(key, def); }
  std::string GetString(const std::string& key, std::string def = "") const { return _store->GetString(key, std::move(def)); }
  void SetInt(const std::string& key, int value) const { _store->SetInt(key, value); }
  void SetFloat(const std::string& key, float value) const { _store->SetFloat(key, value); }
  void SetString(const std::string& key, std::string value) const { _store->SetString(key, std::move(value)); }
  void DeleteKey(const std::string& key) const { _store->DeleteKey(key); }
  void DeleteAll() const { _store->DeleteAll(); }
  bool Save() const { return _store->Save(); }

private:
  std::shared_ptr<IPreferenceStore> _store;
};

// The process-wide store. Until start-up (or a test) sets one, it is a memory store; setting none
// goes back to a fresh memory store.
PreferenceStoreRef PreferenceStore();
void SetPreferenceStore(std::shared_ptr<IPreferenceStore> store);

}  // namespace platform
