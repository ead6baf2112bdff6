/*
 * Names each folder by process id and a running counter, so test processes running side by side,
 * and several folders in one process, stay apart.
 */
#include "TempDir.h"

#include <unistd.h>

#include <atomic>
#include <cstdlib>

#include "platform/base/AppPaths.h"

namespace testing_support {

TempDir::TempDir(bool useAsDataDir) : _isDataDir(useAsDataDir) {
  static std::atomic<int> counter{0};
  _path = std::filesystem::temp_directory_path() /
          ("mavo-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
  // A process id can come round again, so leftovers under the same name go first.
  std::filesystem::remove_all(_path);
  std::filesystem::create_directories(_path);
  if (_isDataDir) platform::AppPaths::SetDataDir(_path);
}

TempDir::~TempDir() {
  std::error_code error;
  // With an error code, a failed removal does not throw from the destructor.
  std::filesystem::remove_all(_path, error);
  if (_isDataDir) platform::AppPaths::SetDataDir({});
}

std::filesystem::path SourceDir() {
  if (const char* dir = std::getenv("MAVO_SOURCE_DIR"); dir && *dir) return dir;
  return MAVO_SOURCE_ROOT;
}

}  // namespace testing_support
