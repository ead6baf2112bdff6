/*
 * Supplies start-up defaults from environment variables and turns a room service address into
 * network settings, or into a reason for refusing it.
 */
#include "AppOptions.h"

#include <charconv>
#include <cstdlib>

std::filesystem::path AppOptions::DefaultAssetsDir() {
  // A variable that is set but empty counts as unset.
  if (const char* dir = std::getenv("MAVO_ASSETS_DIR"); dir && *dir) return dir;
  return MAVO_DEFAULT_ASSETS_DIR;
}

std::string AppOptions::RealtimeFromEnvironment() {
  const char* url = std::getenv("MAVO_REALTIME");
  return url ? url : "";
}

std::string AppOptions::CloudFromEnvironment() {
  const char* url = std::getenv("MAVO_CLOUD");
  return url ? url : "";
}

std::optional<platform::realtime::NetworkSettings> ParseRealtimeUrl(const std::string& url, std::string& error) {
  constexpr std::string_view scheme = "ws://";
  if (url.rfind(scheme, 0) != 0) {
    error = "the room service address must start with ws://";
    return std::nullopt;
  }
  std::string rest = url.substr(scheme.size());
  if (const auto slash = rest.find('/'); slash != std::string::npos) {
    if (rest.find_first_not_of('/', slash) != std::string::npos) {
      error = "the room service address takes no path";
      return std::nullopt;
    }
    rest.resize(slash);
  }
  // Without a colon in the address the port keeps the default of NetworkSettings.
  platform::realtime::NetworkSettings settings;
  std::string host = rest;
  if (const auto colon = rest.rfind(':'); colon != std::string::npos) {
    host = rest.substr(0, colon);
    const std::string port = rest.substr(colon + 1);
    unsigned value = 0;
    const auto [end, ec] = std::from_chars(port.data(), port.data() + port.size(), value);
    // The whole text must be digits: "80x" stops the parse before its end, "host:" leaves an empty
    // port, and 70000 parses but exceeds the limit of a 16-bit port.
    if (port.empty() || ec != std::errc{} || end != port.data() + port.size() || value == 0 || value > 65535) {
      error = "the room service port must be a number from 1 to 65535";
      return std::nullopt;
    }
    settings.port = static_cast<std::uint16_t>(value);
  }
  if (host.empty() || host.find_first_of(" @[]") != std::string::npos) {
    error = "the room service address has no valid host";
    return std::nullopt;
  }
  settings.host = host;
  return settings;
}
