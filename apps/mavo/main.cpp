// The game. Until the window and the scenes exist this is the headless program: it prepares the data
// folder and the log, then exits.
#include <filesystem>
#include <iostream>
#include <string>
#include <system_error>

#include "platform/base/AppPaths.h"
#include "platform/base/FileIO.h"
#include "platform/base/Log.h"

namespace {

constexpr const char* kUsage = "usage: mavo [--headless] [--data-dir DIR]\n";

int Fail(const std::string& message, int code) {
  std::cerr << "mavo: " << message << "\n";
  return code;
}

// The data folder must exist and take files: every save and the log go there. Checked before anything
// is written, so that a folder that cannot be used stops the program instead of losing what it saves.
bool DataFolderUsable(const std::filesystem::path& folder, std::string& reason) {
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (error) {
    reason = error.message();
    return false;
  }
  if (!std::filesystem::is_directory(folder, error)) {
    reason = "not a folder";
    return false;
  }
  const std::filesystem::path probe = folder / ".write-check";
  if (!platform::WriteFileAtomic(probe, "ok")) {
    reason = "cannot write files there";
    return false;
  }
  std::filesystem::remove(probe, error);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--data-dir") {
      if (i + 1 >= argc) return Fail("--data-dir needs a folder\n" + std::string(kUsage), 2);
      platform::AppPaths::SetDataDir(argv[++i]);
    } else if (arg == "--headless") {
    } else if (arg == "--help") {
      std::cout << kUsage;
      return 0;
    } else {
      return Fail("unknown option " + arg + "\n" + kUsage, 2);
    }
  }
  const std::filesystem::path folder = platform::AppPaths::DataDir();
  std::string reason;
  if (!DataFolderUsable(folder, reason)) return Fail("cannot use the data folder " + folder.string() + ": " + reason, 1);
  if (!platform::Log::OpenFile(folder / "mavo.log"))
    return Fail("cannot write the log file " + (folder / "mavo.log").string(), 1);
  platform::Log::Info("mavo started; data folder ", folder.string());
  return 0;
}
