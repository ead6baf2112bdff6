#pragma once
// The house-ad view as the house-ad provider drives it (the UI layer's BaseLocalAdsView implements it):
// it receives the house-ad pictures one by one, shows one when the ad scheduler shows the house-ad
// interstitial, and reports when it closed.
#include <memory>
#include <string>

#include "core/Event.h"
#include "platform/image/Image.h"

class ILocalAdsView {
public:
  // One house ad.
  struct AdObject {
    std::string ImageURL;  // the picture's local file
    std::shared_ptr<const platform::RgbaImage> AdImage;
    bool HasButton = false;
    bool IsInGameAd = false;

    AdObject Clone() const { return *this; }
    std::string ToString() const {
      return "ImageUrl: " + ImageURL + ", AdImage is null: " + (AdImage ? "False" : "True") +
             ", HasButton: " + (HasButton ? "True" : "False") + ", IsInGameAd: " + (IsInGameAd ? "True" : "False");
    }
  };

  // Raised by CloseAd; the house-ad provider handles it.
  Event<> EClosed;

  virtual ~ILocalAdsView() = default;
  virtual void AddImage(const AdObject& ad) = 0;
  virtual void ShowAd() = 0;
  // Called after the last picture was added (the game's view shuffles them).
  virtual void Init() {}
  virtual void CloseAd() { EClosed.Raise(); }
};
