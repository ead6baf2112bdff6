#pragma once
// What the program was asked for on its command line and in its environment.
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/realtime/NetworkClient.h"

namespace platform::cloud {
class CloudClient;
}

struct AppOptions {
  bool Headless = false;
  // The development build's on-screen console (and its keys: left shift with Q, W, E, R sets the speed).
  bool Debug = false;
  // The room service ("ws://host:port"); empty: offline only (single-player games and the tutorial).
  std::string RealtimeUrl;
  // The backend service ("http://host:port"); empty: the embedded service on a file in the data folder.
  std::string CloudUrl;
  // Program tests: a client of a backend service the test holds (several programs on one service);
  // when set it replaces CloudUrl.
  std::function<std::unique_ptr<platform::cloud::CloudClient>()> MakeBackendClient;
  // The translation tables' folder.
  std::filesystem::path AssetsDir = DefaultAssetsDir();

  // MAVO_ASSETS_DIR, else the source tree's assets/.
  static std::filesystem::path DefaultAssetsDir();
  // MAVO_REALTIME, else empty.
  static std::string RealtimeFromEnvironment();
  // MAVO_CLOUD, else empty.
  static std::string CloudFromEnvironment();
};

// "ws://host:port" (the port may be left out: 7420). None and the reason for anything else.
std::optional<platform::realtime::NetworkSettings> ParseRealtimeUrl(const std::string& url, std::string& error);
