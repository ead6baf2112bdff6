/*
 * Loads preferences when the store is constructed and writes them back as one whole file. Load
 * first clears leftover temporaries, then parses the file; one it cannot use is moved aside and
 * the store starts empty. Changes set a dirty flag, and in write-through mode they also save at
 * once. The destructor saves whatever is still marked dirty.
 */
#include <system_error>

#include "platform/base/AppPaths.h"
#include "platform/base/FileIO.h"
#include "platform/base/Log.h"
#include "platform/prefs/PreferenceStore.h"

namespace platform {
namespace {

// Moves an unreadable file to the first free "<name>.broken-<n>" so it is kept for inspection.
void MoveAside(const std::filesystem::path& path) {
  std::error_code error;
  // With "broken-1" already taken, "broken-2" is tried, so earlier kept files are not overwritten.
  for (int n = 1; n < 1000; ++n) {
    std::filesystem::path aside = path;
    aside += ".broken-" + std::to_string(n);
    if (std::filesystem::exists(aside, error)) continue;
    std::filesystem::rename(path, aside, error);
    if (error)
      Log::Error("cannot move the unreadable preference file ", path.string(), " aside: ", error.message());
    else
      Log::Error("moved the unreadable preference file to ", aside.string());
    return;
  }
  Log::Error("too many unreadable preference files beside ", path.string(), "; leaving it in place");
}

// A save killed half-way leaves its temporary file behind; the target itself is intact.
void RemoveStaleTemporaries(const std::filesystem::path& path) {
  std::error_code error;
  const std::string prefix = path.filename().string() + ".tmp";
  // A bare file name has no parent path, and an empty path cannot be listed, so the current folder
  // is named explicitly.
  std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : ".";
  for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    // Searching backwards from position 0 can match only at the start, which makes this a
    // starts-with test.
    if (it->path().filename().string().rfind(prefix, 0) == 0) std::filesystem::remove(it->path(), error);
  }
}

}  // namespace

std::filesystem::path FilePreferenceStore::DefaultPath() { return AppPaths::DataDir() / "preferences.json"; }

FilePreferenceStore::FilePreferenceStore(std::filesystem::path path, WriteMode mode)
    : _path(std::move(path)), _mode(mode) {
  Load();
}

FilePreferenceStore::~FilePreferenceStore() { SaveIfDirty(); }

void FilePreferenceStore::Load() {
  RemoveStaleTemporaries(_path);
  std::error_code error;
  // A missing file is normal, as on a first run, and leaves the store empty without a log entry.
  if (!std::filesystem::exists(_path, error)) return;
  std::optional<std::string> text = ReadWholeFile(_path, MaxFileBytes);
  std::string why;
  std::optional<PreferenceFileParse> parsed;
  if (!text)
    why = "unreadable or larger than " + std::to_string(MaxFileBytes) + " bytes";
  else
    parsed = ParsePreferenceFile(*text, &why);
  if (!parsed) {
    Log::Error("preference file ", _path.string(), ": ", why, "; starting with an empty store");
    // Once moved, the file is out of the way of the next save, which writes to the same path.
    MoveAside(_path);
    return;
  }
  if (parsed->skipped > 0)
    Log::Warning("preference file ", _path.string(), ": skipped ", parsed->skipped, " malformed entries");
  std::lock_guard lock(_mutex);
  _values = std::move(parsed->values);
}

// The result of the save is not checked here; after a failure the flag stays set.
void FilePreferenceStore::Changed() {
  _dirty = true;
  if (_mode == WriteMode::WriteThrough) Save();
}

bool FilePreferenceStore::Save() {
  std::lock_guard lock(_mutex);
  // The flag is cleared only after a successful write, so a failed one is tried again by the next
  // SaveIfDirty.
  if (!WriteFileAtomic(_path, WritePreferenceFile(_values))) return false;
  _dirty = false;
  return true;
}

bool FilePreferenceStore::SaveIfDirty() {
  std::lock_guard lock(_mutex);
  // With nothing to save this reports success without touching the file.
  return !_dirty || Save();
}

}  // namespace platform
