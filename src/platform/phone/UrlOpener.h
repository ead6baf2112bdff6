#pragma once
// Opening a web page in the desktop's browser: xdg-open, started directly with the address as its only
// argument (never through a shell). Only http and https addresses are opened; others are refused.
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class UrlOpener {
public:
  // True when the launcher was started. Refused addresses (another scheme, no host, spaces or control
  // characters, longer than MaxLength) are logged and return false.
  static bool OpenURL(std::string_view url);

  static bool IsAllowedUrl(std::string_view url);
  static constexpr std::size_t MaxLength = 8192;

  // The program started with the address (default "xdg-open", looked up on PATH).
  static void SetLauncher(std::string program);
  // Tests wait for the launcher to finish; the game never does.
  static void SetWaitForLauncher(bool wait);

  // Recorder for tests: addresses opened and addresses refused, in order.
  static std::vector<std::string> Opened();
  static std::vector<std::string> Refused();
  static void ResetForTests();
};

// Percent-encodes everything but unreserved characters (A-Z a-z 0-9 - . _ ~); a space becomes "%20".
std::string EscapeURL(std::string_view text);

}  // namespace platform
