// The game. Until the window and the scenes exist this is the headless program: it prepares the data
// folder and the log, then exits.
#include <cstring>
#include <iostream>
#include <string>

#include "platform/base/AppPaths.h"
#include "platform/base/Log.h"

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--data-dir" && i + 1 < argc) {
      platform::AppPaths::SetDataDir(argv[++i]);
    } else if (arg == "--headless") {
    } else if (arg == "--help") {
      std::cout << "usage: mavo [--headless] [--data-dir DIR]\n";
      return 0;
    } else {
      std::cerr << "mavo: unknown option " << arg << "\n";
      return 2;
    }
  }
  platform::Log::OpenFile(platform::AppPaths::DataDir() / "mavo.log");
  platform::Log::Info("mavo started; data folder ", platform::AppPaths::DataDir().string());
  return 0;
}
