/*
 * Stores a tile's product, lets the subclass draw it and raises the shared buy event on a click.
 */
#include "ui/shop/BaseProductView.h"

#include "ui/sound/SoundMaster.h"

void BaseProductView::Fill(const ProductDesc& product, BaseAnalyticsMaster::ShopProductClickedType shopProductType,
                           const std::optional<platform::toolkit::Sprite>& sprite) {
  // Set before FillLocal, so the subclass can already read the new product there.
  ProductDescRef = product;
  _analyticsProductType = shopProductType;
  FillLocal(product, sprite);
}

void BaseProductView::BuyClicked(bool playSound) {
  if (playSound) SoundMaster::PlayClick(ISoundPlayer::ButtonClickType::Neutral);
  IProductView::EBuyClicked.Raise(ProductDescRef);
}
