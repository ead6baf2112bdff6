#pragma once
// One kind of ad (interstitial, rewarded or rewarded interstitial) of one ad network, as the ad scheduler
// drives it: initialise, load an ad by ad-unit id with a retry budget, show it, and three events.
#include <optional>
#include <string>
#include <vector>

#include "core/Event.h"

class IAdProvider {
public:
  virtual ~IAdProvider() = default;

  // Ready to be asked to load.
  virtual bool AdShouldLoad() const = 0;
  // An ad is ready to be shown now.
  virtual bool CanShowAd() const = 0;
  // An ad is on screen.
  virtual bool AdPlaying() const = 0;
  // Initialisation finished.
  virtual Event<>& EInited() = 0;
  // Loading gave up (the retry budget is used up).
  virtual Event<>& EFailedToLoadAd() = 0;
  // The ad did its job: an interstitial was closed, a rewarded kind's reward was earned.
  virtual Event<>& EFinishedAd() = 0;

  virtual void Init() = 0;
  // leastFavourableAdSourceInstanceNames: ads served by these sources are refused (none: any source).
  virtual void LoadAd(const std::string& adUnitID, int retryCount,
                      const std::optional<std::vector<std::string>>& leastFavourableAdSourceInstanceNames) = 0;
  virtual void ShowAd() = 0;
};
