#pragma once
// Subsystem 7 on the main scene: the scene builder makes its components here, on one scene object and
// with their references set, inside its Scene::Build; the flow controller then initialises them at its
// start-up steps, in this order:
//   1. Analytics->Init(), then the user properties and the app-initiated login event (the analytics step);
//   2. Ads->Init() (the ad-scheduler step, after the login has started);
//   3. the shop start-up: Currency->Init() while no currency symbol is known, then Shop->Init();
//      Shop->ERewardedVideoAdPressed goes to the flow's rewarded-video road.
// BaseCrashlyticsHelper needs no initialisation. The house-ad provider is created by the scheduler when
// the interstitial network is Local.
#include <string>

#include "services/ads/BaseAdsMaster.h"

class BaseCrashlyticsHelper;
class BaseGameSettings;
class BaseLocalStorage;
class CurrencyHelper;
class DatabaseMaster;
class ILocalAdsView;
class IPopupView;
class IShopView;
class MavoAnalyticsMaster;
class MavoShopCatalogue;
class MavoShopMaster;
namespace InfrMultiplayer {
class BaseMultiplayerMaster;
}
namespace platform {
class GameObject;
}
namespace platform::cloud {
class CloudClient;
}
namespace platform::toolkit {
class Stage;
}

// Scene values of the subsystem that no Part fixes, with the game's defaults.
struct ServicesConfig {
  BaseAdsMaster::AdProvider InterstitialAdProvider = BaseAdsMaster::AdProvider::AdMob;
  BaseAdsMaster::AdProvider RewardedAdProvider = BaseAdsMaster::AdProvider::AdMob;
  BaseAdsMaster::AdProvider RewardedInterstitialAdProvider = BaseAdsMaster::AdProvider::AdMob;
  float TimeBetweenInterstitialAds = 180;
  std::string DefaultInterstitialAdUnitID = "mavo-interstitial";
  std::string DefaultRewardedAdUnitID = "mavo-rewarded";
  std::string DefaultRewardedInterstitialAdUnitID = "mavo-rewarded-interstitial";
  // Outside services; empty: none (the house ads then show what is on disk, the currency is dollars).
  std::string HouseAdServerHost;     // https://..., or http to this machine
  std::string GeolocationHost;       // https://..., or http to this machine
  std::string GeolocationAccessKey;  // never logged

  // The defaults with the outside services taken from MAVO_HOUSE_AD_SERVER, MAVO_GEOLOCATION_URL and
  // MAVO_GEOLOCATION_KEY.
  static ServicesConfig FromEnvironment();
};

// What the subsystem reaches of the others.
struct ServicesRefs {
  BaseGameSettings* Settings = nullptr;
  BaseLocalStorage* Storage = nullptr;
  DatabaseMaster* Database = nullptr;
  InfrMultiplayer::BaseMultiplayerMaster* MultiplayerMaster = nullptr;
  platform::cloud::CloudClient* Cloud = nullptr;  // none: analytics stay local and the shop reads nothing
  platform::toolkit::Stage* Stage = nullptr;      // where the stand-in ad SDK draws its ads and dialog
  IShopView* ShopView = nullptr;
  ILocalAdsView* LocalAdsView = nullptr;
  IPopupView* PleaseWaitPopup = nullptr;
};

struct Services {
  MavoAnalyticsMaster* Analytics = nullptr;
  BaseCrashlyticsHelper* Crashlytics = nullptr;
  CurrencyHelper* Currency = nullptr;
  MavoAdsMaster* Ads = nullptr;
  MavoShopCatalogue* Catalogue = nullptr;
  MavoShopMaster* Shop = nullptr;
};

// Call inside the scene builder's Scene::Build. Analytics go to "analytics.jsonl" in the data folder
// and, with a backend client, to the backend.
Services BuildServices(platform::GameObject& object, const ServicesRefs& refs, const ServicesConfig& config);
