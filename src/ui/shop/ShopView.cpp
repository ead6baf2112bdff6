/*
 * Turns the shop catalogue into tiles and switches between the loading, loaded and error states.
 * Init sorts the catalogue through the virtual ProductSort and builds the coin tiles, while
 * AddRewardedAdProduct builds the video tile independently of it. Both record their tiles in
 * _productViews and subscribe to the player's data, so that PlayerDataChanged can refresh the
 * video tile's reward. An Init that finds no products shows the error and may be called again.
 */
#include "ui/shop/ShopView.h"

#include <algorithm>

#include "core/BaseGameSettings.h"
#include "core/PlayerData.h"
#include "core/TranslateText.h"
#include "platform/base/Log.h"
#include "platform/engine/GameObject.h"
#include "platform/toolkit/Node.h"
#include "session/ports/BaseAnalyticsMaster.h"
#include "session/ports/DatabaseMaster.h"
#include "ui/SceneNode.h"
#include "ui/shop/BaseProductView.h"

using Spec = ProductDesc::ProductSpecification;
using ClickType = BaseAnalyticsMaster::ShopProductClickedType;

namespace {
void SetShown(platform::GameObject* object, bool shown) {
  if (object) object->SetActive(shown);
}
}  // namespace

BaseGameSettings& ShopView::Settings() const { return GameSettingsRef ? *GameSettingsRef : *BaseGameSettings::Instance; }

std::int32_t ShopView::RewardedVideoCoins() const {
  const PlayerData* player = DatabaseMasterRef ? DatabaseMasterRef->Player() : nullptr;
  // Before the first record the reward is that of no coins.
  return Settings().GetRewardedVideoAdReward(player ? player->GoldCoins : 0);
}

void ShopView::SetLoading() {
  SetShown(LoadingIcon, true);
  SetShown(ShopFinishedLoadingContainer, false);
  if (ErrorText) ErrorText->Object().SetActive(false);
}

void ShopView::SetFinishedLoading(bool fromServer) {
  // A catalogue that did not come from the server is shown in the same way but sends no success
  // event.
  if (fromServer && BaseAnalyticsMaster::Instance) BaseAnalyticsMaster::Instance->SendShopSuccessLoadingEvent();
  FinishedLoadingSuccessfully = true;
  SetShown(LoadingIcon, false);
  SetShown(ShopFinishedLoadingContainer, true);
  if (ErrorText) ErrorText->Object().SetActive(false);
}

void ShopView::SetError() {
  if (BaseAnalyticsMaster::Instance) BaseAnalyticsMaster::Instance->SendShopFailedLoadingEvent();
  SetShown(LoadingIcon, false);
  SetShown(ShopFinishedLoadingContainer, false);
  if (ErrorText) {
    ErrorText->Object().SetActive(true);
    ErrorText->TranslatableTextProp().UpdateTranslation();
  }
}

void ShopView::Init(bool productsLoadedFromServer) {
  // The flag is set only at the end of a successful pass, so a failed attempt can be repeated
  // while a repeat after success adds no duplicate tiles.
  if (_initializedWithProducts) return;
  ListenToPlayerData();
  // Copying the shared pointer keeps this catalogue alive for the whole method, even if the
  // service puts another one in its place.
  const std::shared_ptr<ShopProductDescsInventory> inventory = ProductsInventoryRef ? *ProductsInventoryRef : nullptr;
  if (!inventory || inventory->AllProducts.empty()) {
    SetError();
    return;
  }
  SetFinishedLoading(productsLoadedFromServer);
  std::vector<ProductDesc>& products = inventory->AllProducts;
  // Sorts the shared catalogue itself, so its other holders see the new order too. Products that
  // compare equal keep their relative order.
  std::stable_sort(products.begin(), products.end(),
                   [this](const ProductDesc& x, const ProductDesc& y) { return ProductSort(x, y) < 0; });
  if (products.size() != CoinSprites.size())
    platform::Log::Warning("Not enough sprites for products in CoinSprites! Some shop products will be empty!");
  const bool coinEconomy = Settings().TypeOfEconomy == BaseGameSettings::EconomyType::Coin;
  for (std::size_t i = 0; i < products.size(); ++i) {
    const ProductDesc& product = products[i];
    // Skipped products still count in i, so a sprite belongs to a place in the whole sorted
    // catalogue and not to the n-th coin tile.
    if (product.Specification != Spec::ConsumableCoin || !coinEconomy) continue;
    for (const ProductTemplateByProductSpecification& entry : ProductTemplatesBySpecification) {
      if (entry.ProductSpecificationInst != product.Specification || !entry.ProductTemplateInst || !ProductContainer) continue;
      BaseProductView& tile = entry.ProductTemplateInst(*ProductContainer);
      std::optional<platform::toolkit::Sprite> sprite;
      // With three sprites, the products at 0 to 2 get one; a product at 3 is filled with no
      // sprite.
      if (i < CoinSprites.size()) sprite = CoinSprites[i];
      tile.Fill(product, ClickType::Coin, sprite);
      _productViews.push_back(&tile);
    }
  }
  _initializedWithProducts = true;
}

// Returns a negative, zero or positive number. Lower specifications come first, then smaller coin
// values: packs of 500 and 100 coins are ordered 100, 500.
int ShopView::ProductSort(const ProductDesc& x, const ProductDesc& y) const {
  if (x.Specification != y.Specification) return x.Specification < y.Specification ? -1 : 1;
  return x.CoinValue < y.CoinValue ? -1 : (x.CoinValue > y.CoinValue ? 1 : 0);
}

void ShopView::ListenToPlayerData() {
  // Once, however often a catalogue fails to arrive.
  if (DatabaseMasterRef && !_playerDataChanged.Attached())
    _playerDataChanged = DatabaseMasterRef->EPlayerDataChanged.Attach(
        [this](const PlayerData& previous, bool isPlayerAction) { PlayerDataChanged(previous, isPlayerAction); });
}

void ShopView::AddRewardedAdProduct() {
  // The video tile's coins follow the balance even while no catalogue has arrived.
  ListenToPlayerData();
  ProductDesc product;
  product.Specification = Spec::RewardedAd;
  product.CoinValue = RewardedVideoCoins();
  for (const ProductTemplateByProductSpecification& entry : ProductTemplatesBySpecification) {
    if (entry.ProductSpecificationInst != Spec::RewardedAd || !entry.ProductTemplateInst || !ProductContainer) continue;
    BaseProductView& tile = entry.ProductTemplateInst(*ProductContainer);
    // The template appends the tile at the end. Moving it to the front puts it first whether the
    // coin tiles were made before or are added later.
    if (platform::toolkit::Node* node = SceneNode::Of(tile.Object())) node->SetAsFirstSibling();
    tile.Fill(product, ClickType::RewardedVideoAdShop, std::nullopt);
    _productViews.push_back(&tile);
  }
}

void ShopView::PlayerDataChanged(const PlayerData& /*previous*/, bool /*isPlayerAction*/) {
  const std::int32_t coins = RewardedVideoCoins();
  for (BaseProductView* tile : _productViews) {
    if (tile->ProductDescRef.Specification != Spec::RewardedAd) continue;
    // The change is made on a copy, so Fill does not receive a reference to the tile's own
    // description.
    ProductDesc product = tile->ProductDescRef;
    product.CoinValue = coins;
    tile->Fill(product, ClickType::RewardedVideoAdShop, std::nullopt);
  }
}

// Reverses both directions of the base order and compares cost instead of coins: 0.99, 9.99 and
// 4.99 become 9.99, 4.99, 0.99. Init calls it through the virtual method, so it also decides which
// sprite each pack gets.
int MavoShopView::ProductSort(const ProductDesc& x, const ProductDesc& y) const {
  if (x.Specification != y.Specification) return x.Specification > y.Specification ? -1 : 1;
  return x.Cost > y.Cost ? -1 : (x.Cost < y.Cost ? 1 : 0);
}
