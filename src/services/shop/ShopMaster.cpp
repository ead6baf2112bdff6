/*
 * Connects the catalogue, the shop screen and the buy clicks. Init subscribes, arms a time-out and
 * starts the retrieval; the result comes back through ProductDatasReceived, which sets the
 * inventory before InitShop fills the view. The time-out and InitShop both end the Initializing
 * state.
 */
#include "services/shop/ShopMaster.h"

#include "core/BaseGameSettings.h"
#include "platform/base/Log.h"
#include "services/shop/ShopCatalogue.h"
#include "session/ports/IProductView.h"
#include "session/ports/IShopView.h"

void ShopMaster::Init() {
  if (CatalogueRef && !_catalogueSubscription.Attached())
    _catalogueSubscription = CatalogueRef->EProductDatasReceived.Attach(
        [this](std::shared_ptr<const ShopProductDescsInventory> catalogue, bool loadedFromServer) {
          ProductDatasReceived(std::move(catalogue), loadedFromServer);
        });
  if (!_buySubscription.Attached())
    _buySubscription = IProductView::EBuyClicked.Attach([this](const ProductDesc& product) { BuyClickedHandle(product); });
  Initializing = true;
  const BaseGameSettings* settings = BaseGameSettingsRef ? BaseGameSettingsRef : BaseGameSettings::Instance;
  // A game without an economy counts as ready at once, with no timer, no retrieval and a null
  // ProductsInventory.
  if (settings && settings->TypeOfEconomy == BaseGameSettings::EconomyType::None) {
    Initializing = false;
    InitSuccess = true;
    return;
  }
  // A repeated Init replaces the pending timer, so the new attempt gets its full 15 seconds.
  CancelInvoke("InitTimedOut");
  Invoke("InitTimedOut", InitTimeoutSeconds, [this] { InitTimedOut(); });
  // The timer is already armed here, so Initializing still falls back to false later.
  if (!CatalogueRef) {
    platform::Log::Warning("Shop: no catalogue is set");
    return;
  }
  if (_retrieval.IsRunning()) return;  // the earlier retrieval is still under way
  _retrieval = StartRoutine(CatalogueRef->RetrieveProductDatas());
}

void ShopMaster::BuyClickedHandle(const ProductDesc& product) {
  // Products made by ShopCatalogue::CreateProductDesc are ConsumableCoin, so clicks on them end
  // here.
  if (product.Specification != ProductDesc::ProductSpecification::RewardedAd) return;
  ERewardedVideoAdPressed.Raise(product.Description == DailyBonusRewardedVideoDescription
                                    ? VideoAdRewardCalledLocation::DailyBonus
                                    : VideoAdRewardCalledLocation::Shop);
}

void ShopMaster::ProductDatasReceived(std::shared_ptr<const ShopProductDescsInventory> catalogue, bool loadedFromServer) {
  if (!catalogue) return;
  // The received catalogue is const and shared, so the accessors are populated on a copy of its
  // own.
  ProductsInventory = std::make_shared<ShopProductDescsInventory>(*catalogue);
  ProductsInventory->PopulateProductAccessors();
  InitSuccess = true;
  StartRoutine(InitShop(loadedFromServer));
}

platform::Routine ShopMaster::InitShop(bool loadedFromServer) {
  if (ShopViewRef) ShopViewRef->Init(loadedFromServer);
  CancelInvoke("InitTimedOut");
  Initializing = false;
  co_return;
}

// The retrieval is not stopped; a catalogue that arrives later still sets InitSuccess and fills
// the screen.
void ShopMaster::InitTimedOut() { Initializing = false; }

void ShopMaster::OnDestroy() {
  _catalogueSubscription.Reset();
  _buySubscription.Reset();
}
