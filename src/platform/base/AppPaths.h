#pragma once
// The app's persistent data folder: --data-dir, else $XDG_DATA_HOME/mavo, else ~/.local/share/mavo.
#include <filesystem>

namespace platform {

class AppPaths {
public:
  static std::filesystem::path DataDir();           // created on first use
  static void SetDataDir(const std::filesystem::path& dir);  // --data-dir and tests
  static std::filesystem::path DefaultDataDir();
};

}  // namespace platform
