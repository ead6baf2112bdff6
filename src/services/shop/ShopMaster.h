#pragma once
// The shop service: starts the catalogue's retrieval, keeps the catalogue in use and fills the shop
// screen with it, and turns a click on a rewarded-ad product (from any tile) into
// ERewardedVideoAdPressed, on which the flow controller shows a rewarded video and credits coins.
//
// States, by its two flags: not started (both false); retrieving (Initializing); ready (InitSuccess,
// Initializing false once the screen was filled); timed out (both false after "InitTimedOut" fired
// without a catalogue, 15 s after Init). Init may run again after a failed attempt: the handlers stay
// subscribed once (so one click is one event) and one retrieval runs at a time.
#include <cstdint>
#include <memory>

#include "core/Event.h"
#include "core/EnumNames.h"
#include "platform/engine/Component.h"
#include "platform/engine/Routine.h"
#include "session/ports/ProductDesc.h"

class BaseGameSettings;
class IShopView;
class ShopCatalogue;

class ShopMaster : public platform::Component {
public:
  // Where a rewarded video was asked for.
  enum class VideoAdRewardCalledLocation : std::int32_t { Shop = 0, LevelUpReward = 1, DailyBonus = 2, DailyBonusItem = 3 };

  static constexpr double InitTimeoutSeconds = 15;
  static constexpr const char* DailyBonusRewardedVideoDescription = "DailyBonusRewardedVideo";

  // Scene references (the backend facade's shop members are the catalogue).
  ShopCatalogue* CatalogueRef = nullptr;
  BaseGameSettings* BaseGameSettingsRef = nullptr;  // none: BaseGameSettings::Instance
  IShopView* ShopViewRef = nullptr;

  // The catalogue in use; null until one arrives.
  std::shared_ptr<ShopProductDescsInventory> ProductsInventory;
  bool Initializing = false;
  bool InitSuccess = false;

  Event<VideoAdRewardCalledLocation> ERewardedVideoAdPressed;

  virtual void Init();
  virtual void BuyClickedHandle(const ProductDesc& product);

  void ProductDatasReceived(std::shared_ptr<const ShopProductDescsInventory> catalogue, bool loadedFromServer);
  void InitTimedOut();

protected:
  void OnDestroy() override;

private:
  platform::Routine InitShop(bool loadedFromServer);

  // The buy event is process-wide: the subscription ends with this component.
  EventSubscription _catalogueSubscription;
  EventSubscription _buySubscription;
  platform::RoutineHandle _retrieval;
};

// The game's shop service; it adds nothing.
class MavoShopMaster : public ShopMaster {};

template <> struct EnumNames<ShopMaster::VideoAdRewardCalledLocation> {
  using E = ShopMaster::VideoAdRewardCalledLocation;
  static constexpr EnumMember<E> Members[] = {
      {E::Shop, "Shop"}, {E::LevelUpReward, "LevelUpReward"}, {E::DailyBonus, "DailyBonus"}, {E::DailyBonusItem, "DailyBonusItem"}};
};
