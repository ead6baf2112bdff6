/*
 * Holds a list of house-ad pictures and shows the next one each time ShowAd runs. AddImage gathers
 * the pictures, Init shuffles what has been gathered by then, and ShowAd advances
 * lastShownAdIndex, passes the picture to OpenAd and books a timed CloseAd. The timer and a close
 * by hand end in the same CloseAd.
 */
#include "ui/shop/MavoLocalAdsView.h"

#include "platform/crypto/RandomSource.h"
#include "platform/engine/GameObject.h"
#include "platform/phone/UrlOpener.h"
#include "platform/toolkit/AspectRatioFitter.h"
#include "platform/toolkit/Image.h"

namespace tk = platform::toolkit;

void MavoLocalAdsView::AddImage(const AdObject& ad) {
  // An ad without a usable picture could never be shown.
  if (!ad.AdImage || ad.AdImage->width <= 0 || ad.AdImage->height <= 0) return;
  AdImages.push_back(ad);
}

void MavoLocalAdsView::Init() {
  std::vector<AdObject> shuffled;
  for (std::size_t i = 0; i < AdImages.size(); ++i) {
    // shuffled holds i pictures at this point, so the insert needs a position from 0 to i: with i
    // = 2, slots 0, 1 and 2 are valid.
    const int position = platform::CurrentRandom().Range(0, static_cast<int>(i) + 1);
    shuffled.insert(shuffled.begin() + position, AdImages[i]);
  }
  AdImages = std::move(shuffled);
}

void MavoLocalAdsView::ShowAd() {
  if (AdImages.empty()) {
    CloseAd();
    return;
  }
  // The index starts at -1, so three pictures come up as 0, 1, 2 and then 0 again.
  lastShownAdIndex = (lastShownAdIndex + 1) % static_cast<int>(AdImages.size());
  OpenAd(AdImages[static_cast<std::size_t>(lastShownAdIndex)]);
  // A timer left from an earlier ad would close this one too soon.
  CancelInvoke("CloseAd");
  Invoke("CloseAd", AdDuration, [this] { CloseAd(); });
}

void MavoLocalAdsView::OpenAd(const AdObject& ad) {
  const auto width = static_cast<float>(ad.AdImage->width);
  const auto height = static_cast<float>(ad.AdImage->height);
  if (AdAspectRatioFitter) {
    AdAspectRatioFitter->SetAspectMode(tk::AspectRatioFitter::Mode::FitInParent);
    AdAspectRatioFitter->SetAspectRatio(width / height);
  }
  if (AdImageComponent) {
    const std::string name = "housead." + std::to_string(lastShownAdIndex);  // one texture per ad
    if (UploadTexture) UploadTexture(name, *ad.AdImage);
    tk::Sprite sprite = tk::Sprite::WholeTexture(name, width, height);
    AdImageComponent->SetSprite(sprite);
  }
  if (AdCanvas) AdCanvas->SetActive(true);
  if (AdButton) AdButton->SetActive(ad.HasButton);
}

void MavoLocalAdsView::CloseAd() {
  // After a close by hand the timer must go as well, or it would fire later for nothing.
  CancelInvoke("CloseAd");
  if (AdCanvas) AdCanvas->SetActive(false);
  BaseLocalAdsView::CloseAd();
}

void MavoLocalAdsView::AdButtonPressed() { platform::UrlOpener::OpenURL(WebShopURL); }
