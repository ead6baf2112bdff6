/*
 * Builds the services into a scene with an in-memory world around them, starts them one after
 * another and checks what each leaves behind. Analytics starts first so that the events of the
 * later services have somewhere to go; ads, currency and shop follow. The results are then read
 * from the shop view, the product inventory, the analytics file and the backend's store.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "platform/ads/MobileAds.h"
#include "platform/json/Json.h"
#include "services/ServicesScene.h"
#include "services/analytics/MavoAnalyticsMaster.h"
#include "services/shop/CurrencyHelper.h"
#include "services/shop/ShopCatalogue.h"
#include "services/shop/ShopMaster.h"
#include "servers/cloud/Store.h"
#include "support/ServicesWorld.h"

using services_test::ServicesWorld;

// The subsystem built as the scene builder builds it and started in the flow controller's order.
TEST(ServicesScene, TheSubsystemStartsInTheFlowControllersOrder) {
  ServicesWorld world;
  // The version and one product are in the backend before anything starts, because the shop reads
  // them during its Init and the frames after it.
  world.Backend.Service->PutDocument("Shop/ShopVersion", {{"v", std::int64_t{1}}});
  world.Backend.Service->PutDocument(
      "Shop/Products/AllProducts/a",
      {{"Description", "coins"}, {"CoinValue", std::int64_t{100}}, {"Type", std::int64_t{0}}, {"SKUSuffix", ".coins100"},
       {"Currency", platform::cloud::Fields{{"USD", 0.99}}}});
  ServicesRefs refs;
  refs.Settings = world.Settings;
  refs.Storage = world.Storage;
  refs.Database = &world.Database;
  refs.Cloud = world.Backend.Client.get();
  refs.Stage = &world.Stage;
  refs.ShopView = &world.Shop;
  Services services;
  // The references are filled in before this call, since BuildServices receives them together with
  // the new object and wires the services from them.
  world.Runner.GetScene().Build([&] {
    services = BuildServices(world.Runner.GetScene().CreateObject("Services7"), refs, ServicesConfig{});
  });

  services.Analytics->Init();
  EXPECT_EQ(BaseAnalyticsMaster::Instance, services.Analytics);
  services.Analytics->SetUserProperty(BaseAnalyticsMaster::UserProperties::BundleID, "com.example.mavo");
  services.Analytics->SendLoginEvent(BaseAnalyticsMaster::LoginEventType::AppInitiated, std::string("LoginScreen"),
                                     std::string("LoggedOut"));
  services.Ads->Init();
  services.Currency->Init();
  services.Shop->Init();
  // The services finish their work over later frames; two seconds give the ads time to load and
  // the shop time to receive its products.
  world.RunFor(2);

  EXPECT_TRUE(services.Ads->Provider(BaseAdsMaster::AdKind::Rewarded)->CanShowAd());
  EXPECT_EQ(world.Shop.Lines, (std::vector<std::string>{"rewarded tile", "init server"}));
  EXPECT_EQ(CurrencyHelper::CurrencyCode, "USD");  // no geolocation service configured
  ASSERT_TRUE(services.Shop->InitSuccess);
  EXPECT_EQ(services.Shop->ProductsInventory->AllProducts.size(), 1u);

  // The events went to the file in the data folder and to the backend.
  std::ifstream file(world.DataDir / "analytics.jsonl");
  std::vector<std::string> events;
  for (std::string line; std::getline(file, line);) {
    const auto json = platform::Json::parse(line);
    // Lines without an event field are skipped, so events counts only real events and can be
    // matched with the backend.
    if (json.contains("event")) events.push_back(json["event"]);
  }
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events.front(), "login");
  std::size_t kept = 0;
  world.Backend.Service->Service().GetStore().Transact(
      false, [&](servers::cloud::Transaction& tx) { kept = tx.List("_analytics").size(); });
  // Each event must have reached both places: a count that differs means one of the two was missed
  // or written twice.
  EXPECT_EQ(kept, events.size());
}
