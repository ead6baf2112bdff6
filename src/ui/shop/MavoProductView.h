#pragma once
// The game's shop tile: a coin pack (its coins, price and picture) or the rewarded video, which is
// tinted blue and has no info button.
#include "ui/shop/BaseProductView.h"

namespace platform {
class GameObject;
}
namespace platform::toolkit {
class Image;
class Label;
}  // namespace platform::toolkit

class MavoProductView : public BaseProductView {
public:
  static constexpr platform::toolkit::Color RewardedTint{0, 0.6666667f, 0.9137255f, 1};

  platform::toolkit::Image* ProductIcon = nullptr;
  platform::GameObject* InfoButton = nullptr;
  platform::GameObject* FrontSideContainer = nullptr;
  platform::toolkit::Image* FrontSideColorContainer = nullptr;
  platform::GameObject* BackSideContainer = nullptr;  // optional
  platform::toolkit::Image* BackSideColorContainer = nullptr;
  // The tile's texts: the coins and the price (the rewarded video shows its key instead of a price).
  platform::toolkit::Label* CoinsText = nullptr;
  platform::toolkit::Label* PriceText = nullptr;

protected:
  void FillLocal(const ProductDesc& product, const std::optional<platform::toolkit::Sprite>& sprite) override;
};
