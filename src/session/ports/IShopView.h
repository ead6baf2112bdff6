#pragma once
// The shop screen, as the ad scheduler and the shop service fill it. The UI layer's ShopView implements it.
class IShopView {
public:
  virtual ~IShopView() = default;
  // Shows the loading state.
  virtual void SetLoading() = 0;
  // Fills the screen from the shop service's catalogue (or shows its error state when there is none).
  virtual void Init(bool loadedFromServer) = 0;
  // Adds the rewarded-video tile; once per run.
  virtual void AddRewardedAdProduct() = 0;
};
