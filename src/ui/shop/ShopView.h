#pragma once
// The shop screen: one tile per offered coin pack of the shop service's catalogue, the rewarded-video
// tile in front of them, and a loading, a loaded and an error state.
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "core/Event.h"
#include "platform/engine/Component.h"
#include "platform/toolkit/Sprite.h"
#include "session/ports/IShopView.h"
#include "session/ports/ProductDesc.h"

class BaseGameSettings;
class BaseProductView;
class DatabaseMaster;
class PlayerData;
class TranslateText;
namespace platform {
class GameObject;
}
namespace platform::toolkit {
class Node;
}

class ShopView : public platform::Component, public IShopView {
public:
  // A tile template: makes one tile as the last child of the container.
  using ProductTemplate = std::function<BaseProductView&(platform::toolkit::Node& container)>;
  struct ProductTemplateByProductSpecification {
    ProductTemplate ProductTemplateInst;
    ProductDesc::ProductSpecification ProductSpecificationInst = ProductDesc::ProductSpecification::ConsumableCoin;
  };

  DatabaseMaster* DatabaseMasterRef = nullptr;
  // The shop service's catalogue in use (its ProductsInventory).
  const std::shared_ptr<ShopProductDescsInventory>* ProductsInventoryRef = nullptr;
  BaseGameSettings* GameSettingsRef = nullptr;  // none: the published settings
  platform::toolkit::Node* ProductContainer = nullptr;
  std::vector<ProductTemplateByProductSpecification> ProductTemplatesBySpecification;
  std::vector<platform::toolkit::Sprite> CoinSprites;
  platform::GameObject* LoadingIcon = nullptr;
  platform::GameObject* ShopFinishedLoadingContainer = nullptr;
  TranslateText* ErrorText = nullptr;  // optional

  bool FinishedLoadingSuccessfully = false;

  void SetLoading() override;
  void Init(bool productsLoadedFromServer) override;
  void AddRewardedAdProduct() override;
  virtual int ProductSort(const ProductDesc& x, const ProductDesc& y) const;
  void PlayerDataChanged(const PlayerData& previous, bool isPlayerAction);

  const std::vector<BaseProductView*>& ProductViews() const { return _productViews; }

protected:
  bool _initializedWithProducts = false;

private:
  BaseGameSettings& Settings() const;
  std::int32_t RewardedVideoCoins() const;
  void ListenToPlayerData();
  void SetFinishedLoading(bool fromServer);
  void SetError();

  std::vector<BaseProductView*> _productViews;
  EventSubscription _playerDataChanged;
};

// The game's shop screen: the most expensive pack first.
class MavoShopView : public ShopView {
public:
  int ProductSort(const ProductDesc& x, const ProductDesc& y) const override;
  virtual void SetNarrowOrWideScreen(bool /*isNarrow*/, float /*bufferSize*/) {}
};
