#pragma once
// The consent step before the ad SDK starts: update the consent information, then show the consent form
// when the consent SDK says one is required.
#include <functional>
#include <optional>
#include <string>

class GoogleConsentHelper {
public:
  // onComplete gets the error's message, or none on success; it runs once either way.
  static void GatherConsent(std::function<void(std::optional<std::string> error)> onComplete);
  // Asked of the consent SDK each time.
  static bool CanRequestAds();
};
