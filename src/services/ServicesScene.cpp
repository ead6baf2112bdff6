/*
 * Assembles the analytics, crash-report, currency, ad and shop components on one game object and
 * connects them to the rest of the game. BuildServices hands the stage to the ad SDK, builds the
 * analytics sinks, then adds each component and sets its references and settings from refs and
 * config. It only wires: no Init is called, and the returned Services holds plain pointers to the
 * added components for the caller to start in order.
 */
#include "services/ServicesScene.h"

#include <cstdlib>

#include "platform/ads/Consent.h"
#include "platform/ads/MobileAds.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "services/analytics/BaseCrashlyticsHelper.h"
#include "services/analytics/CloudAnalyticsSink.h"
#include "services/analytics/MavoAnalyticsMaster.h"
#include "services/shop/CurrencyHelper.h"
#include "services/shop/ShopCatalogue.h"
#include "services/shop/ShopMaster.h"

namespace {

std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  // getenv gives null for an unset variable, and a std::string must not be built from null. Unset
  // and empty therefore look the same to the rest of the code.
  return value ? value : "";
}

}  // namespace

// Fields not assigned here keep the defaults of ServicesConfig, among them the ad providers and
// unit IDs.
ServicesConfig ServicesConfig::FromEnvironment() {
  ServicesConfig config;
  config.HouseAdServerHost = Environment("MAVO_HOUSE_AD_SERVER");
  config.GeolocationHost = Environment("MAVO_GEOLOCATION_URL");
  config.GeolocationAccessKey = Environment("MAVO_GEOLOCATION_KEY");
  return config;
}

Services BuildServices(platform::GameObject& object, const ServicesRefs& refs, const ServicesConfig& config) {
  Services services;
  platform::ads::MobileAds::SetStage(refs.Stage);
  platform::ads::ConsentInformation::SetStage(refs.Stage);

  // The local sink is added in every case and the cloud sink only with a client, so the analytics
  // component sees a single sink either way.
  auto sinks = std::make_shared<FanOutAnalyticsSink>();
  sinks->Add(std::make_shared<JsonLinesAnalyticsSink>());
  if (refs.Cloud)
    sinks->Add(std::make_shared<CloudAnalyticsSink>(refs.Cloud, [] {
      // The engine is looked up at each call instead of being captured, so the sink holds no
      // engine pointer that could go stale; with no current engine the time is 0.
      const platform::Engine* engine = platform::Engine::Current();
      return engine ? engine->GetClock().UnscaledTime() : 0.0;
    }));
  services.Analytics = &object.AddComponent<MavoAnalyticsMaster>();
  services.Analytics->MultiplayerMasterRef = refs.MultiplayerMaster;
  services.Analytics->SinkRef = sinks;
  services.Crashlytics = &object.AddComponent<BaseCrashlyticsHelper>();

  services.Currency = &object.AddComponent<CurrencyHelper>();
  services.Currency->LocalStorageRef = refs.Storage;
  services.Currency->GeolocationHost = config.GeolocationHost;
  services.Currency->GeolocationAccessKey = config.GeolocationAccessKey;

  services.Ads = &object.AddComponent<MavoAdsMaster>();
  // The references are passed on as they are, null included; of all refs, only Cloud is tested in
  // this function.
  MavoAdsMaster& ads = *services.Ads;
  ads.DatabaseMasterRef = refs.Database;
  ads.ShopViewRef = refs.ShopView;
  ads.PleaseWaitPopup = refs.PleaseWaitPopup;
  ads.LocalStorageRef = refs.Storage;
  ads.GameSettingsRef = refs.Settings;
  ads.InterstitialAdProvider = config.InterstitialAdProvider;
  ads.RewardedAdProvider = config.RewardedAdProvider;
  ads.RewardedInterstitialAdProvider = config.RewardedInterstitialAdProvider;
  ads.TimeBetweenInterstitialAds = config.TimeBetweenInterstitialAds;
  ads.DefaultInterstitialAdUnitID = config.DefaultInterstitialAdUnitID;
  ads.DefaultRewardedAdUnitID = config.DefaultRewardedAdUnitID;
  ads.DefaultRewardedInterstitialAdUnitID = config.DefaultRewardedInterstitialAdUnitID;
  ads.LocalAdsViewRef = refs.LocalAdsView;
  ads.HouseAdServerHost = config.HouseAdServerHost;

  // The catalogue is created before the shop because the shop's CatalogueRef is set from it.
  services.Catalogue = &object.AddComponent<MavoShopCatalogue>();
  services.Catalogue->CloudClientRef = refs.Cloud;
  services.Catalogue->LocalStorageRef = refs.Storage;
  services.Shop = &object.AddComponent<MavoShopMaster>();
  services.Shop->CatalogueRef = services.Catalogue;
  services.Shop->BaseGameSettingsRef = refs.Settings;
  services.Shop->ShopViewRef = refs.ShopView;
  return services;
}
