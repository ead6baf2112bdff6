/*
 * Resolves the data folder on first request, keeps it in one mutex-guarded global and makes sure
 * it exists each time it is asked for. A folder set explicitly replaces the kept one.
 */
#include "platform/base/AppPaths.h"

#include <cstdlib>
#include <mutex>

#include "platform/base/Log.h"

namespace platform {
namespace {
std::mutex g_mutex;
std::filesystem::path g_dataDir;
}  // namespace

std::filesystem::path AppPaths::DefaultDataDir() {
  // A variable that is set but empty counts as unset and falls through to the next choice.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::filesystem::path(xdg) / "mavo";
  if (const char* home = std::getenv("HOME"); home && *home)
    return std::filesystem::path(home) / ".local" / "share" / "mavo";
  return std::filesystem::temp_directory_path() / "mavo";
}

std::filesystem::path AppPaths::DataDir() {
  std::lock_guard lock(g_mutex);
  // An empty path means not chosen yet, so setting an empty path brings the default back on the
  // next call.
  if (g_dataDir.empty()) g_dataDir = DefaultDataDir();
  std::error_code error;
  std::filesystem::create_directories(g_dataDir, error);
  // A failure is only logged; the path is still returned, and later file operations on it report
  // their own errors.
  if (error) Log::Error("cannot create data folder ", g_dataDir.string(), ": ", error.message());
  return g_dataDir;
}

void AppPaths::SetDataDir(const std::filesystem::path& dir) {
  std::lock_guard lock(g_mutex);
  g_dataDir = dir;
}

}  // namespace platform
