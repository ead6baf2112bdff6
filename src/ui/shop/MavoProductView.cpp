/*
 * Fills a shop tile from a product description: picture, colour, visible side, coins and price.
 * The rewarded video takes its own branches, with a tint and a translated text where a coin pack
 * shows its cost.
 */
#include "ui/shop/MavoProductView.h"

#include <cstdio>

#include "core/TranslateUtil.h"
#include "platform/engine/GameObject.h"
#include "platform/toolkit/Image.h"
#include "platform/toolkit/Label.h"

void MavoProductView::FillLocal(const ProductDesc& product, const std::optional<platform::toolkit::Sprite>& sprite) {
  // Without a sprite the icon keeps the picture it already has, which is how the video tile keeps
  // the one set by its template.
  if (sprite && ProductIcon) ProductIcon->SetSprite(*sprite);
  const bool rewarded = product.Specification == ProductDesc::ProductSpecification::RewardedAd;
  if (rewarded) {
    for (platform::toolkit::Image* tinted : {FrontSideColorContainer, BackSideColorContainer})
      if (tinted) tinted->SetColor(RewardedTint);
    if (InfoButton) InfoButton->SetActive(false);
  }
  if (FrontSideContainer) FrontSideContainer->SetActive(true);
  if (BackSideContainer) BackSideContainer->SetActive(false);
  if (CoinsText) CoinsText->SetText(TranslateUtil::GetCoinString(product.CoinValue, true));
  if (PriceText) {
    if (rewarded) {
      PriceText->SetText(TranslateUtil::Translate("watchvideosandwin"));
    } else {
      char price[48];
      // A cost of 4.5 with currency EUR gives "4.50 EUR"; snprintf cuts longer text to fit the
      // buffer.
      std::snprintf(price, sizeof price, "%.2f %s", static_cast<double>(product.Cost), product.Currency.c_str());
      PriceText->SetPlainText(price);
    }
  }
}
