#pragma once
// The house-ad view: the house-ad pictures, shown one at a time over everything on a canvas of their
// own, each for AdDuration seconds or until the player closes it; the ad's button opens the web shop.
#include <functional>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "session/ports/ILocalAdsView.h"

namespace platform {
class GameObject;
}
namespace platform::toolkit {
class AspectRatioFitter;
class Image;
}  // namespace platform::toolkit

class BaseLocalAdsView : public platform::Component, public ILocalAdsView {};

class MavoLocalAdsView : public BaseLocalAdsView {
public:
  std::vector<AdObject> AdImages;
  platform::GameObject* AdCanvas = nullptr;
  platform::toolkit::AspectRatioFitter* AdAspectRatioFitter = nullptr;
  platform::toolkit::Image* AdImageComponent = nullptr;
  platform::GameObject* AdButton = nullptr;
  float AdDuration = 5;
  std::string WebShopURL;
  // Hands a picture to the renderer under a texture name.
  std::function<void(const std::string& name, const platform::RgbaImage& pixels)> UploadTexture;

  void AddImage(const AdObject& ad) override;
  void Init() override;
  void ShowAd() override;
  void CloseAd() override;
  void AdButtonPressed();
  int LastShownAdIndex() const { return lastShownAdIndex; }

private:
  void OpenAd(const AdObject& ad);
  int lastShownAdIndex = -1;
};
