/*
 * The shop catalogue and shop master run inside a services world against an embedded backend, from
 * reading products to crediting coins for a rewarded ad. At start the catalogue compares the
 * server's version with the stored one, then raises its products either from storage or from the
 * server, and the master fills the shop view and ends its waiting state. Pressing a rewarded
 * product goes through a static buy event to the master and on to the ad road. The last tests
 * check which collections the backend lists and how one product document is parsed.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "platform/ads/MobileAds.h"
#include "platform/base/Log.h"
#include "platform/cloud/EmbeddedClient.h"
#include "services/ads/BaseAdsMaster.h"
#include "services/shop/CurrencyHelper.h"
#include "services/shop/ShopCatalogue.h"
#include "services/shop/ShopMaster.h"
#include "session/ports/IProductView.h"
#include "support/RewardRoad.h"
#include "support/ServicesWorld.h"
#include "ui/popups/BasePopupManager.h"
#include "ui/popups/BaseSimplePopup.h"
#include "ui/popups/PopupPrefabs.h"

namespace cloud = platform::cloud;
namespace sdk = platform::ads;
using services_test::ServicesWorld;
using Location = ShopMaster::VideoAdRewardCalledLocation;
using Strings = std::vector<std::string>;

namespace {

// Builds a product document as the backend stores it. Whole numbers are passed as 64-bit integers
// because the cloud value keeps integers, doubles and texts apart. Type 0 products land in the
// consumable list; the subscription below uses type 1.
cloud::Fields Product(const char* suffix, std::int64_t coins, cloud::Fields prices, std::int64_t type = 0,
                      const char* description = "coins") {
  return cloud::Fields{{"Description", description}, {"CoinValue", coins}, {"Discount", std::int64_t{10}},
                       {"Type", type}, {"SKUSuffix", suffix}, {"Currency", std::move(prices)}};
}

// Adds a catalogue and a master to the world's services object. Storage and backend belong to the
// world, so building a second Shop on the same world acts as the next start of the game. The world
// must outlive it.
struct Shop {
  explicit Shop(ServicesWorld& world) : world(world) {
    world.Runner.GetScene().Build([&] {
      catalogue = &world.Services->AddComponent<MavoShopCatalogue>();
      catalogue->CloudClientRef = world.Backend.Client.get();
      catalogue->LocalStorageRef = world.Storage;
      master = &world.Services->AddComponent<MavoShopMaster>();
      master->CatalogueRef = catalogue;
      master->BaseGameSettingsRef = world.Settings;
      master->ShopViewRef = &world.Shop;
    });
    // The callback holds this Shop's address, so a Shop must stay where it was built. The
    // subscription is the last member and is thus destroyed before the list its callback fills.
    subscription = catalogue->EProductDatasReceived.Attach(
        [this](std::shared_ptr<const ShopProductDescsInventory> c, bool fromServer) { received.emplace_back(c, fromServer); });
  }
  void Seed(std::int64_t version, std::vector<std::pair<std::string, cloud::Fields>> products) {
    world.Backend.Service->PutDocument("Shop/ShopVersion", {{"v", version}});
    for (auto& [id, fields] : products) world.Backend.Service->PutDocument("Shop/Products/AllProducts/" + id, fields);
  }
  // Init only begins the reads; the half second of frames lets the replies arrive and the
  // catalogue be raised.
  void Start() {
    master->Init();
    world.RunFor(0.5);
  }

  ServicesWorld& world;
  MavoShopCatalogue* catalogue = nullptr;
  MavoShopMaster* master = nullptr;
  // One entry for each raise; the flag is true when the products came from the server and false
  // for the stored copy.
  std::vector<std::pair<std::shared_ptr<const ShopProductDescsInventory>, bool>> received;
  EventSubscription subscription;
};

// Puts the price in effect beside the dollar price, so a fallback to dollars shows as the same
// amount twice.
std::string Describe(const ProductDesc& p) {
  char cost[64];
  std::snprintf(cost, sizeof cost, "%.2f %s (%.2f USD)", p.Cost, p.Currency.c_str(), p.CostInDefaultCurrency);
  return p.FullProductID() + " " + std::to_string(p.CoinValue) + " coins, " + cost;
}

Strings Describe(const std::vector<ProductDesc>& products) {
  Strings out;
  for (const auto& p : products) out.push_back(Describe(p));
  return out;
}

}  // namespace

TEST(ShopCatalogue, TheFirstStartReadsTheProductsAndTheNextOneUsesTheStoredCopy) {
  ServicesWorld world;
  // Set before the shop starts, because the price shown is chosen while the catalogue is read.
  CurrencyHelper::CurrencyCode = "EUR";
  {
    Shop shop(world);
    shop.Seed(3, {{"a", Product(".coins100", 100, {{"USD", 0.99}, {"EUR", 0.89}})},
                  {"b", Product(".coins500", 500, {{"USD", 3.99}, {"GBP", 3.49}})},
                  {"c", Product(".subscription", 0, {{"USD", 9.99}}, /*type=*/1)}});
    shop.Start();
    ASSERT_EQ(shop.received.size(), 1u);
    EXPECT_TRUE(shop.received[0].second);
    // Product a has a euro price and shows 0.89 EUR. Product b has only dollars and pounds, so it
    // falls back to 3.99 USD and the pound price is not used. The subscription is no consumable
    // and is absent.
    EXPECT_EQ(Describe(shop.received[0].first->Consumable),
              (Strings{"com.example.mavo.coins100 100 coins, 0.89 EUR (0.99 USD)",
                       "com.example.mavo.coins500 500 coins, 3.99 USD (3.99 USD)"}));
    EXPECT_EQ(world.Storage->GetSetting<std::int32_t>(ShopCatalogue::SHOP_VERSION_KEY, -1), 3);
    EXPECT_TRUE(shop.master->InitSuccess);
    EXPECT_FALSE(shop.master->Initializing);
    ASSERT_TRUE(shop.master->ProductsInventory);
    EXPECT_EQ(shop.master->ProductsInventory->AllProducts.size(), 2u);
    EXPECT_EQ(shop.master->ProductsInventory->ProductsByID.count("com.example.mavo.coins500"), 1u);
    EXPECT_EQ(world.Shop.Lines, Strings{"init server"});
    EXPECT_EQ(world.Backend.Client->Calls("List"), 1);
  }
  // The next start: same version on the server, so the stored catalogue, even if the products changed.
  world.Backend.Service->PutDocument("Shop/Products/AllProducts/a", Product(".coins100", 999, {{"USD", 0.5}}));
  // The view's lines are kept by the world, so the first start's entry has to go before the second
  // start is checked.
  world.Shop.Lines.clear();
  Shop again(world);
  again.Start();
  ASSERT_EQ(again.received.size(), 1u);
  EXPECT_FALSE(again.received[0].second);
  // The server now says 999, so 100 can only come from the stored copy.
  EXPECT_EQ(again.received[0].first->Consumable.front().CoinValue, 100);
  // The count covers both starts: the second one read the version but did not list the products.
  EXPECT_EQ(world.Backend.Client->Calls("List"), 1);
  EXPECT_EQ(world.Shop.Lines, Strings{"init stored"});

  // A new version reads the products again.
  world.Backend.Service->PutDocument("Shop/ShopVersion", {{"v", std::int64_t{4}}});
  Shop third(world);
  third.Start();
  ASSERT_EQ(third.received.size(), 1u);
  EXPECT_TRUE(third.received[0].second);
  EXPECT_EQ(third.received[0].first->Consumable.front().CoinValue, 999);
}

TEST(ShopCatalogue, ProductsWithoutAUsableDollarPriceAreLeftOutAndTheRestStay) {
  ServicesWorld world;
  Shop shop(world);
  // A price can be a finite number and still be unusable: -1.0 and 1e300 are dropped like a
  // product with no dollar price at all. The two good products carry dollars alone, so the
  // expected text is the same whichever currency is in effect.
  shop.Seed(1, {{"a", Product(".ok", 100, {{"USD", 1.99}})},
                {"b", Product(".euro-only", 100, {{"EUR", 1.99}})},
                {"c", Product(".negative", 100, {{"USD", -1.0}})},
                {"e", Product(".huge", 100, {{"USD", 1e300}})},
                {"f", Product(".ok2", 200, {{"USD", 2.99}})}});
  platform::LogCapture log;
  shop.Start();
  ASSERT_EQ(shop.received.size(), 1u);
  EXPECT_EQ(Describe(shop.received[0].first->Consumable),
            (Strings{"com.example.mavo.ok 100 coins, 1.99 USD (1.99 USD)", "com.example.mavo.ok2 200 coins, 2.99 USD (2.99 USD)"}));
  EXPECT_TRUE(log.Contains("the product .euro-only has no usable price in USD"));
  EXPECT_TRUE(log.Contains("the product .negative has no usable price in USD"));
}

TEST(ShopCatalogue, FailedReadsChangeNothingAndTheShopTimesOut) {
  struct Case {
    const char* what;
    std::function<void(Shop&)> seed;
  };
  const Case cases[] = {
      {"no version document", [](Shop&) {}},
      {"a version that is no whole number",
       [](Shop& s) { s.world.Backend.Service->PutDocument("Shop/ShopVersion", {{"v", "three"}}); }},
      {"a malformed product document",
       [](Shop& s) {
         // One malformed document fails the whole read: product a is valid, yet no catalogue is
         // raised. An unusable price, by contrast, costs only its own product.
         s.Seed(2, {{"a", Product(".ok", 100, {{"USD", 1.0}})},
                    {"b", cloud::Fields{{"CoinValue", "lots"}, {"Currency", cloud::Fields{{"USD", 1.0}}}}}});
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ServicesWorld world;
    Shop shop(world);
    c.seed(shop);
    shop.Start();
    EXPECT_TRUE(shop.received.empty());
    // A failed read is not reported to the master at once; it goes on waiting until its own
    // time-out ends the start without success.
    EXPECT_TRUE(shop.master->Initializing);
    world.RunFor(15);
    EXPECT_FALSE(shop.master->Initializing);
    EXPECT_FALSE(shop.master->InitSuccess);
    // With neither the version nor the products saved, the next start cannot take a failed read
    // for an up-to-date copy.
    EXPECT_EQ(world.Stored(ShopCatalogue::SHOP_VERSION_KEY), "<missing>");
    EXPECT_EQ(world.Stored(ShopCatalogue::PRODUCTS_INVENTORY_JSON_KEY), "<missing>");
  }
}

TEST(ShopCatalogue, AnUnreadableStoredCatalogueIsReadFromTheServerAgain) {
  ServicesWorld world;
  Shop shop(world);
  shop.Seed(5, {{"a", Product(".ok", 100, {{"USD", 1.0}})}});
  // The stored version equals the server's, so a version change is ruled out and only the failed
  // parse can cause the new read. The stored text is valid JSON whose product has a specification
  // that is not accepted.
  world.Storage->SetSetting(ShopCatalogue::SHOP_VERSION_KEY, 5);
  world.Storage->SetSetting(ShopCatalogue::PRODUCTS_INVENTORY_JSON_KEY, std::string(R"({"Consumable":[{"Specification":7}]})"));
  platform::LogCapture log;
  shop.Start();
  EXPECT_TRUE(log.Contains("!@! Error with parsing ProductsJSON: "));
  ASSERT_EQ(shop.received.size(), 1u);
  EXPECT_TRUE(shop.received[0].second);
  // The accessor holds the catalogue read from the server, which has replaced the unreadable one.
  ASSERT_TRUE(shop.catalogue->ProductsJSON());
  EXPECT_EQ(shop.catalogue->ProductsJSON()->Consumable.size(), 1u);
}

TEST(ShopCatalogue, WithoutAnEconomyNothingIsReadAndTheShopIsReadyAtOnce) {
  ServicesWorld world;
  // Must be set before Init, which decides from it whether there is anything to wait for.
  world.Settings->TypeOfEconomy = BaseGameSettings::EconomyType::None;
  Shop shop(world);
  shop.master->Init();
  // Checked before any frame runs, so success comes from Init itself and not from a reply.
  EXPECT_TRUE(shop.master->InitSuccess);
  EXPECT_FALSE(shop.master->Initializing);
  world.RunFor(1);
  EXPECT_EQ(world.Backend.Client->Calls("Get"), 0);
}

TEST(ShopCatalogue, ACatalogueArrivingAfterTheShopStopsWaitingStillFillsTheScreen) {
  ServicesWorld world;
  Shop shop(world);
  shop.catalogue->CloudClientRef = nullptr;  // nothing answers
  shop.master->Init();
  world.RunFor(12);
  // The master is still waiting after 12 seconds, so the catalogue raised below arrives before the
  // time-out and ends the wait itself.
  EXPECT_TRUE(shop.master->Initializing);
  auto late = std::make_shared<ShopProductDescsInventory>();
  late->Consumable.push_back(ProductDesc{});
  shop.catalogue->EProductDatasReceived.Raise(late, true);
  EXPECT_EQ(world.Shop.Lines, Strings{"init server"});
  EXPECT_FALSE(shop.master->Initializing);
  EXPECT_TRUE(shop.master->InitSuccess);
  // This reaches 17 seconds after Init. The failed-read test sees the time-out within 15.5, so a
  // timer left running would have fired by now and cleared the success.
  world.RunFor(5);  // the time-out was cancelled
  EXPECT_TRUE(shop.master->InitSuccess);
  EXPECT_EQ(world.Shop.Lines, Strings{"init server"});
}

TEST(ShopCatalogue, OneIdNamesOneProduct) {
  ServicesWorld world;
  ShopProductDescsInventory catalogue;
  ProductDesc a;
  a.SkuSuffix = ".pack";
  a.CoinValue = 1;
  // The copy keeps the suffix, which gives a and b the same full id with different coin values.
  ProductDesc b = a;
  b.CoinValue = 2;
  ProductDesc c;
  c.SkuSuffix = ".other";
  catalogue.Consumable = {a, b, c};
  platform::LogCapture log;
  catalogue.PopulateProductAccessors();
  EXPECT_EQ(catalogue.AllProducts.size(), 2u);
  // The first product with an id wins, so the coin value is 1; together with c that leaves two
  // products.
  EXPECT_EQ(catalogue.ProductsByID.at("com.example.mavo.pack").CoinValue, 1);
  EXPECT_TRUE(log.Contains("a second product with the id com.example.mavo.pack is left out"));
}

TEST(ShopMaster, ARewardedProductRaisesThePressOnceAndACoinPackNothing) {
  ServicesWorld world;
  Shop shop(world);
  shop.Seed(1, {});
  std::vector<Location> pressed;
  shop.master->ERewardedVideoAdPressed.Subscribe([&](Location l) { pressed.push_back(l); });
  shop.Start();
  shop.Start();  // a second start after a failed one subscribes nothing twice
  ProductDesc rewarded;
  rewarded.Specification = ProductDesc::ProductSpecification::RewardedAd;
  // A daily bonus video has the same specification as the shop's own and is told apart by its
  // description alone.
  ProductDesc dailyBonus = rewarded;
  dailyBonus.Description = "DailyBonusRewardedVideo";
  ProductDesc pack;
  IProductView::EBuyClicked.Raise(rewarded);
  IProductView::EBuyClicked.Raise(dailyBonus);
  IProductView::EBuyClicked.Raise(pack);
  // Each rewarded press is reported once although Start ran twice, and the default product, which
  // is not a rewarded ad, reports nothing.
  EXPECT_EQ(pressed, (std::vector<Location>{Location::Shop, Location::DailyBonus}));
  // The buy event is static and outlives the component, so destroying the master has to end its
  // subscription.
  world.Runner.GetScene().Destroy(*shop.master);
  IProductView::EBuyClicked.Raise(rewarded);  // a destroyed shop service hears nothing
  EXPECT_EQ(pressed.size(), 2u);
}

// The shop tile's rewarded video, on the road the flow controller runs: the ad plays, the player earns
// the reward, coins are credited once with the success popup; with no ad, the no-ads popup.
TEST(ShopMaster, ARewardedAdFromTheShopTileCreditsCoinsOnceAndWithoutAnAdShowsTheNoAdsPopup) {
  ServicesWorld world;
  world.UseRealPopups();
  // The reward is worked out from the balance, so the same 500 is passed when the expected amount
  // is computed below.
  world.Database.Record.GoldCoins = 500;
  Shop shop(world);
  shop.Seed(1, {});
  auto& ads = world.Add<MavoAdsMaster>();
  ads.LocalStorageRef = world.Storage;
  ads.GameSettingsRef = world.Settings;
  ads.ShopViewRef = &world.Shop;
  ads.RewardedAdProvider = BaseAdsMaster::AdProvider::AdMob;
  ads.DefaultRewardedAdUnitID = "shop-rewarded";
  auto& road = world.Add<services_test::RewardRoad>();
  road.AdsMasterRef = &ads;
  road.DatabaseMasterRef = &world.Database;
  road.GameSettingsRef = world.Settings;
  // The road listens to this master's press event, so it is wired before any tile is pressed.
  road.Wire(*shop.master);
  ads.Init();
  shop.Start();
  shop.Start();
  // A press with no ad loaded would lead to the no-ads popup, so the test stops here unless one is
  // ready.
  ASSERT_TRUE(ads.Provider(BaseAdsMaster::AdKind::Rewarded)->CanShowAd());

  ProductDesc tile;
  tile.Specification = ProductDesc::ProductSpecification::RewardedAd;
  IProductView::EBuyClicked.Raise(tile);
  world.Frame();
  ASSERT_NE(sdk::MobileAds::Showing(), nullptr);
  // The reward is earned while the ad is open, and closing it then lets the road finish; the
  // second round closes without this tap.
  EXPECT_TRUE(world.Driver.Tap("PlaceholderAd/Panel/Reward"));
  EXPECT_TRUE(world.Driver.Tap("PlaceholderAd/Panel/Close"));
  ASSERT_TRUE(world.RunUntil([&] { return road.RunningRoads == 0; }, 120));
  const int reward = world.Settings->GetRewardedVideoAdReward(500);
  // A reward of zero would make the credit check below say little.
  ASSERT_GT(reward, 0);
  EXPECT_EQ(world.Database.Credits, (std::vector<std::pair<int, CurrencySourceType>>{{reward, CurrencySourceType::RewardedVideoShop}}));
  EXPECT_EQ(world.OpenPopups(), Strings{"success/coinsweresuccessfullyaddedtoyouraccount"});
  EXPECT_FALSE(ads.RewardPending);
  // Another second of frames gives a late or repeated credit the chance to show up.
  world.RunFor(1);
  EXPECT_EQ(world.Database.Credits.size(), 1u);
  world.RealPopups->Manager->ClosePopup(*world.RealPopups->BasicPopup);  // the player's "ok"

  // Closed before the reward: nothing credited. Then no ad at all: the no-ads popup.
  world.RunFor(0.5);
  IProductView::EBuyClicked.Raise(tile);
  world.Frame();
  ASSERT_NE(sdk::MobileAds::Showing(), nullptr);
  // Set while the second ad is on screen: that ad can still be closed normally, but the load that
  // follows gets no fill, which leaves the third press without an ad.
  sdk::MobileAds::SetDefaultOutcome({false, "", "No fill.", false});
  EXPECT_TRUE(world.Driver.Tap("PlaceholderAd/Panel/Close"));
  ASSERT_TRUE(world.RunUntil([&] { return road.RunningRoads == 0; }, 120));
  EXPECT_EQ(world.Database.Credits.size(), 1u);
  world.RunFor(0.5);
  IProductView::EBuyClicked.Raise(tile);
  ASSERT_TRUE(world.RunUntil([&] { return road.RunningRoads == 0; }, 120));
  EXPECT_EQ(world.OpenPopups(), Strings{"watchvideosandwin/rewardedadcurrentlyunavailable"});
  EXPECT_EQ(world.Database.Credits.size(), 1u);
  EXPECT_FALSE(ads.NoAdsAvailable);
  // One popup view is recorded for the three presses, as only the last one found no ad.
  EXPECT_EQ(world.Sink->Count("PopupView{PopupName:string=\"RewardedAdsCurrentlyUnavailable\"}"), 1);
}

// The backend lists a whole collection only where everyone may read every document.
TEST(ShopCatalogue, OnlyTheCatalogueAndTheSettingsCanBeListed) {
  services_test::EmbeddedBackend backend;
  backend.Service->PutDocument("Shop/Products/AllProducts/x", Product(".x", 1, {{"USD", 1.0}}));
  backend.Service->PutDocument("Settings/DynamicAdSettings", {{"Version", std::int64_t{1}}});
  backend.Service->PutDocument("UserData/someone", {{"GoldCoins", std::int64_t{5}}});
  struct Case {
    const char* collection;
    cloud::CloudError error;
    std::size_t documents;
  };
  // Slashes at either end are ignored, and a collection with no documents under an open path is an
  // empty list, not an error. Private collections are denied, while malformed paths are invalid:
  // "Shop/ShopVersion" names a document, and "Shop/../UserData" has three parts like a real
  // collection but is refused for its dots.
  const Case cases[] = {
      {"Shop/Products/AllProducts", cloud::CloudError::None, 1},
      {"/Shop/Products/AllProducts/", cloud::CloudError::None, 1},
      {"Settings", cloud::CloudError::None, 1},
      {"Shop/Products/Nothing", cloud::CloudError::None, 0},
      {"UserData", cloud::CloudError::PermissionDenied, 0},
      {"_analytics", cloud::CloudError::InvalidArgument, 0},
      {"Shop/ShopVersion", cloud::CloudError::InvalidArgument, 0},
      {"Shop/../UserData", cloud::CloudError::InvalidArgument, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.collection);
    auto handle = backend.Client->List(c.collection);
    ASSERT_TRUE(handle->WaitForTests(std::chrono::seconds(30)));
    EXPECT_EQ(handle->Result().error, c.error) << handle->Result().message;
    EXPECT_EQ(handle->Result().documents.size(), c.documents);
  }
}

TEST(ShopCatalogue, AProductDocumentIsReadByItsFieldNamesAndKinds) {
  using cloud::Fields;
  struct Case {
    const char* what;
    Fields fields;
    bool ok;
  };
  // A number's form may differ if its value fits: 250.0 is read as 250, but 2.5 and 2 to the power
  // of 40, beyond the 32-bit limit of 2147483647, are refused. Texts are not parsed as prices. An
  // empty document passes here; the need for a dollar price is applied when the catalogue is put
  // together.
  const Case cases[] = {
      {"every field", Product(".p", 100, {{"USD", 1.5}, {"EUR", std::int64_t{1}}}), true},
      {"missing fields take their defaults", Fields{}, true},
      {"whole numbers stored as doubles", Fields{{"CoinValue", 250.0}, {"Type", 0.0}}, true},
      {"a coin value with a fraction", Fields{{"CoinValue", 2.5}}, false},
      {"a coin value beyond 32 bits", Fields{{"CoinValue", std::int64_t{1} << 40}}, false},
      {"a description that is a number", Fields{{"Description", std::int64_t{3}}}, false},
      {"prices that are a list", Fields{{"Currency", cloud::Value::List{1.0}}}, false},
      {"a price that is a text", Fields{{"Currency", Fields{{"USD", "1.99"}}}}, false},
      {"a suffix that is a map", Fields{{"SKUSuffix", Fields{}}}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(ShopCatalogue::ToShopProduct(c.fields).has_value(), c.ok);
  }
  // Conversion goes both ways: a double becomes the whole coin value, and an integer price becomes
  // 2.0.
  auto product = ShopCatalogue::ToShopProduct(Fields{{"CoinValue", 250.0}, {"Currency", Fields{{"USD", std::int64_t{2}}}}});
  ASSERT_TRUE(product);
  EXPECT_EQ(product->CoinValue, 250);
  EXPECT_EQ(product->Currency.at("USD"), 2.0);
}
