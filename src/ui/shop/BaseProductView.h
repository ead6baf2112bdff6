#pragma once
// A shop tile: it shows one product and raises the one buy event of all tiles from its buy button.
#include <optional>

#include "platform/engine/Component.h"
#include "platform/toolkit/Sprite.h"
#include "session/ports/BaseAnalyticsMaster.h"
#include "session/ports/IProductView.h"

class BaseProductView : public platform::Component, public IProductView {
public:
  ProductDesc ProductDescRef;

  void Fill(const ProductDesc& product, BaseAnalyticsMaster::ShopProductClickedType shopProductType,
            const std::optional<platform::toolkit::Sprite>& sprite);
  void BuyClicked(bool playSound);
  BaseAnalyticsMaster::ShopProductClickedType AnalyticsProductType() const { return _analyticsProductType; }

protected:
  virtual void FillLocal(const ProductDesc& product, const std::optional<platform::toolkit::Sprite>& sprite) = 0;

private:
  BaseAnalyticsMaster::ShopProductClickedType _analyticsProductType = BaseAnalyticsMaster::ShopProductClickedType::Coin;
};
