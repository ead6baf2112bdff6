// The shop screen over the real shop service (catalogue from the embedded backend), ad scheduler and
// stand-in ad SDK: tiles in price order with their pictures, the rewarded-video tile in front, a coin
// credit through a rewarded video from the tile, the loading, error and loaded states; and the house-ad
// view's round of pictures.
#include <gtest/gtest.h>

#include "core/TranslateText.h"
#include "platform/ads/MobileAds.h"
#include "platform/crypto/RandomSource.h"
#include "platform/engine/GameObject.h"
#include "platform/phone/UrlOpener.h"
#include "platform/toolkit/Image.h"
#include "platform/toolkit/Label.h"
#include "platform/toolkit/Node.h"
#include "services/ads/BaseAdsMaster.h"
#include "services/shop/ShopCatalogue.h"
#include "services/shop/ShopMaster.h"
#include "support/RewardRoad.h"
#include "support/ServicesWorld.h"
#include "ui/SceneNode.h"
#include "ui/popups/BasePopupManager.h"
#include "ui/popups/PopupPrefabs.h"
#include "ui/shop/MavoLocalAdsView.h"
#include "ui/shop/MavoProductView.h"
#include "ui/shop/ShopPrefab.h"
#include "ui/shop/ShopView.h"

namespace {

namespace cloud = platform::cloud;
namespace sdk = platform::ads;
namespace tk = platform::toolkit;
using services_test::ServicesWorld;
using Spec = ProductDesc::ProductSpecification;
using Strings = std::vector<std::string>;

// Makes the document of one coin pack as the backend stores it. The zeros are spelled as 64-bit
// integers so that they are held in the same type as the coin value.
cloud::Fields Pack(const char* suffix, std::int64_t coins, double usd) {
  return cloud::Fields{{"Description", "coins"}, {"CoinValue", coins}, {"Discount", std::int64_t{0}},
                       {"Type", std::int64_t{0}}, {"SKUSuffix", suffix}, {"Currency", cloud::Fields{{"USD", usd}}}};
}

// The services of one device with the shop screen in the menu canvas.
struct ShopWorld {
  // Builds the screen inactive services first: catalogue, master and view are created in one
  // Build, the view is wired, and only then is the screen switched on and set to loading. Nothing
  // is loaded yet; that waits for StartShop or for a direct Init of the view.
  explicit ShopWorld(bool seedCatalogue = true) {
    world.UseRealPopups();
    // The balance from which the first test works out the reward of the video tile.
    world.Database.Record.GoldCoins = 500;
    tk::Node& canvas = world.Stage.CreateCanvas("Menu", 0);
    world.Runner.GetScene().Build([&] {
      catalogue = &world.Services->AddComponent<MavoShopCatalogue>();
      catalogue->CloudClientRef = world.Backend.Client.get();
      catalogue->LocalStorageRef = world.Storage;
      master = &world.Services->AddComponent<MavoShopMaster>();
      master->CatalogueRef = catalogue;
      master->BaseGameSettingsRef = world.Settings;
      screen = BuildShopScreen(world.Runner.GetScene(), canvas, nullptr);
    });
    view = screen.View;
    view->DatabaseMasterRef = &world.Database;
    // The view gets the address of the master's inventory pointer, not the inventory itself, so a
    // catalogue assigned to the master later is seen without wiring the view again.
    view->ProductsInventoryRef = &master->ProductsInventory;
    view->GameSettingsRef = world.Settings;
    master->ShopViewRef = view;
    screen.Object->SetActive(true);
    view->SetLoading();
    // Without these documents the backend has no shop, which leaves the tests of the loading and
    // error states to supply a catalogue themselves or go without.
    if (seedCatalogue) {
      world.Backend.Service->PutDocument("Shop/ShopVersion", {{"v", std::int64_t{1}}});
      // The prices run 4.90, 19.90, 9.90 in document order, so neither the stored order nor its
      // reverse matches the price order that the tiles must show.
      world.Backend.Service->PutDocument("Shop/Products/AllProducts/a", Pack(".coins1000", 1000, 4.90));
      world.Backend.Service->PutDocument("Shop/Products/AllProducts/b", Pack(".coins5000", 5000, 19.90));
      world.Backend.Service->PutDocument("Shop/Products/AllProducts/c", Pack(".coins2200", 2200, 9.90));
    }
  }
  // Adds the ad scheduler and the road that leads from a watched video to the credit. Init comes
  // last because the scheduler needs its references, and the road has to be wired to the shop
  // master before ads begin to run.
  void AddAds() {
    ads = &world.Add<MavoAdsMaster>();
    ads->LocalStorageRef = world.Storage;
    ads->GameSettingsRef = world.Settings;
    ads->ShopViewRef = view;
    ads->RewardedAdProvider = BaseAdsMaster::AdProvider::AdMob;
    ads->DefaultRewardedAdUnitID = "shop-rewarded";
    road = &world.Add<services_test::RewardRoad>();
    road->AdsMasterRef = ads;
    road->DatabaseMasterRef = &world.Database;
    road->GameSettingsRef = world.Settings;
    road->Wire(*master);
    ads->Init();
  }
  void StartShop() {
    master->Init();
    // Loading goes on over several frames, so time is run here before a test looks at the tiles.
    world.RunFor(0.5);
  }
  // The tile drawn i-th from the top.
  MavoProductView& Tile(std::size_t i) const {
    // The view's own list need not be in drawing order, so each tile is matched by its scene node
    // against the i-th child of the container. Taking the i-th entry of the list would miss a
    // wrong order on the screen.
    for (BaseProductView* tile : view->ProductViews())
      if (SceneNode::Of(tile->Object()) == &screen.Products->Child(i)) return dynamic_cast<MavoProductView&>(*tile);
    throw std::runtime_error("no tile at " + std::to_string(i));
  }
  // Reads the coins from top to bottom as text, so one comparison checks the number of tiles,
  // their order and their amounts.
  std::vector<std::string> TileCoins() const {
    std::vector<std::string> coins;
    for (std::size_t i = 0; i < screen.Products->ChildCount(); ++i) coins.push_back(std::to_string(Tile(i).ProductDescRef.CoinValue));
    return coins;
  }

  // Declared first and so destroyed last; the pointers below refer to components that live in this
  // world.
  ServicesWorld world;
  MavoShopCatalogue* catalogue = nullptr;
  MavoShopMaster* master = nullptr;
  MavoAdsMaster* ads = nullptr;
  services_test::RewardRoad* road = nullptr;
  ShopScreen screen;
  MavoShopView* view = nullptr;
};

// Runs the whole path of a reward: the tile's button, the placeholder ad, the road to the database
// and at last the tile again. The ad has to be loaded before the tap, which the first assertion
// makes sure of.
TEST(ShopScreenTest, ARewardedVideoFromTheShopTileCreditsCoinsAndTheTileFollowsTheCoins) {
  ShopWorld shop;
  shop.AddAds();
  shop.StartShop();
  ASSERT_TRUE(shop.ads->Provider(BaseAdsMaster::AdKind::Rewarded)->CanShowAd());
  ASSERT_TRUE(shop.view->FinishedLoadingSuccessfully);

  // Most expensive first, with coin pictures 0, 1, 2; the rewarded tile before them all.
  const int reward = shop.world.Settings->GetRewardedVideoAdReward(500);
  EXPECT_EQ(shop.TileCoins(), (Strings{std::to_string(reward), "5000", "2200", "1000"}));
  EXPECT_EQ(shop.Tile(0).ProductDescRef.Specification, Spec::RewardedAd);
  EXPECT_EQ(shop.Tile(0).FrontSideColorContainer->GetColor(), MavoProductView::RewardedTint);
  EXPECT_FALSE(shop.Tile(0).InfoButton->ActiveSelf());
  for (std::size_t i = 1; i <= 3; ++i) {
    // Tile 0 is the video, so the pack at tile i carries picture i - 1: the 5000 coins at tile 1
    // have picture 0, and the 1000 coins at tile 3 have picture 2.
    EXPECT_EQ(shop.Tile(i).ProductIcon->GetSprite()->Texture, shop_art::CoinPack + std::to_string(i - 1));
    EXPECT_TRUE(shop.Tile(i).InfoButton->ActiveSelf());
    EXPECT_EQ(shop.Tile(i).AnalyticsProductType(), BaseAnalyticsMaster::ShopProductClickedType::Coin);
  }
  EXPECT_EQ(shop.Tile(1).PriceText->Text(), "19.90 USD");

  // The player taps the rewarded tile's buy button and watches the video to its end.
  shop.world.Frame();
  // The button is looked up under the front side of this very tile, since each tile has its own.
  ASSERT_TRUE(shop.world.Driver.Tap(*SceneNode::Of(*shop.Tile(0).FrontSideContainer)->Find("BuyButton")));
  shop.world.Frame();
  ASSERT_NE(sdk::MobileAds::Showing(), nullptr);
  // The reward is earned first and the ad closed afterwards, as when a player watches to the end.
  EXPECT_TRUE(shop.world.Driver.Tap("PlaceholderAd/Panel/Reward"));
  EXPECT_TRUE(shop.world.Driver.Tap("PlaceholderAd/Panel/Close"));
  // The credit arrives some time after the ad has closed, so the test waits until no road is
  // running, with a limit so that a stuck one fails instead of hanging.
  ASSERT_TRUE(shop.world.RunUntil([&] { return shop.road->RunningRoads == 0; }, 120));
  EXPECT_EQ(shop.world.Database.Credits,
            (std::vector<std::pair<int, CurrencySourceType>>{{reward, CurrencySourceType::RewardedVideoShop}}));

  // The player-data master reports the new coins: the rewarded tile follows them, the packs stay.
  PlayerData previous = shop.world.Database.Record;
  previous.GoldCoins = 500;
  // The event carries the old record, while the view reads the new balance from the database; the
  // reward expected below is therefore worked out from the record and not from 500.
  shop.world.Database.EPlayerDataChanged(previous, false);
  const int next = shop.world.Settings->GetRewardedVideoAdReward(shop.world.Database.Record.GoldCoins);
  EXPECT_EQ(shop.TileCoins(), (Strings{std::to_string(next), "5000", "2200", "1000"}));
  EXPECT_EQ(shop.Tile(0).CoinsText->Text(), TranslateUtil::GetCoinString(next, true));
}

// Leads one view through its states in order: loading, failed twice, then filled. The failures
// come first to show that an error is not final and that a later catalogue still fills the screen.
TEST(ShopScreenTest, LoadingErrorAndLoadedStates) {
  ShopWorld shop(false);
  EXPECT_TRUE(shop.view->LoadingIcon->ActiveSelf());
  EXPECT_FALSE(shop.view->ShopFinishedLoadingContainer->ActiveSelf());
  EXPECT_FALSE(shop.view->ErrorText->Object().ActiveSelf());

  // No catalogue: the error state, as often as asked, with one subscription to the record.
  shop.view->Init(false);
  shop.view->Init(true);
  EXPECT_TRUE(shop.view->ErrorText->Object().ActiveSelf());
  EXPECT_FALSE(shop.view->LoadingIcon->ActiveSelf());
  EXPECT_EQ(shop.world.Sink->Count("ShopLoadFailed"), 2);
  // Init ran twice, but a second subscription would make the view handle each change of the record
  // twice.
  EXPECT_EQ(shop.world.Database.EPlayerDataChanged.SubscriberCount(), 1u);

  // A catalogue read from the stored copy fills the screen without the success event; later calls do nothing.
  auto inventory = std::make_shared<ShopProductDescsInventory>();
  // Given out of price order, so that the 1990, 990, 490 expected below can only come from
  // sorting.
  for (auto [cost, coins] : {std::pair{4.9f, 490}, std::pair{19.9f, 1990}, std::pair{9.9f, 990}}) {
    ProductDesc pack;
    pack.Cost = cost;
    pack.CoinValue = coins;
    pack.SkuSuffix = std::to_string(coins);
    inventory->Consumable.push_back(pack);
  }
  // A video entry inside the catalogue must not become a tile; the tile for videos comes only
  // through AddRewardedAdProduct.
  ProductDesc rewardedInCatalogue;
  rewardedInCatalogue.Specification = Spec::RewardedAd;
  rewardedInCatalogue.SkuSuffix = ".video";
  inventory->Consumable.push_back(rewardedInCatalogue);
  // Called after the last product is added, so that the accessors cover the complete list.
  inventory->PopulateProductAccessors();
  shop.master->ProductsInventory = inventory;
  shop.view->Init(false);
  EXPECT_TRUE(shop.view->ShopFinishedLoadingContainer->ActiveSelf());
  EXPECT_FALSE(shop.view->ErrorText->Object().ActiveSelf());
  EXPECT_EQ(shop.world.Sink->Count("ShopLoadSuccess"), 0);
  EXPECT_EQ(shop.TileCoins(), (Strings{"1990", "990", "490"})) << "only coin packs get a tile";
  shop.view->Init(true);
  // Still three: a repeated Init on a loaded shop must not add the packs again.
  EXPECT_EQ(shop.screen.Products->ChildCount(), 3u);
  EXPECT_EQ(shop.world.Sink->Count("ShopLoadSuccess"), 0);

  // The rewarded tile, added after the packs, still stands first; before any record it pays as for 0 coins.
  shop.world.Database.Record.GoldCoins = 0;
  shop.view->AddRewardedAdProduct();
  EXPECT_EQ(shop.TileCoins().front(), std::to_string(shop.world.Settings->GetRewardedVideoAdReward(0)));
}

// The ad scheduler adds the video tile before any catalogue has arrived (or when none ever does): its
// coins still follow every change of the balance.
TEST(ShopScreenTest, TheVideoTileFollowsTheCoinsWithoutACatalogue) {
  ShopWorld shop(false);
  shop.world.Database.Record.GoldCoins = 2000;
  shop.view->AddRewardedAdProduct();
  shop.view->AddRewardedAdProduct();  // a second provider set-up adds a second tile; both follow
  ASSERT_EQ(shop.screen.Products->ChildCount(), 2u);
  PlayerData previous = shop.world.Database.Record;
  shop.world.Database.Record.GoldCoins = 50;
  // The balance falls from 2000 to 50 with no catalogue loaded, so the tiles can follow only if
  // adding a video tile has itself subscribed the view to the record.
  shop.world.Database.EPlayerDataChanged(previous, true);
  const std::string reward = std::to_string(shop.world.Settings->GetRewardedVideoAdReward(50));
  // Guards the test itself: if both balances paid the same reward, tiles that never changed would
  // pass too.
  ASSERT_NE(reward, std::to_string(shop.world.Settings->GetRewardedVideoAdReward(2000))) << "the brackets must differ";
  EXPECT_EQ(shop.TileCoins(), (Strings{reward, reward}));
  shop.view->Init(false);  // the catalogue's failure later keeps one subscription
  EXPECT_EQ(shop.world.Database.EPlayerDataChanged.SubscriberCount(), 1u);
}

TEST(ShopScreenTest, HouseAdsAreShownInARoundAndCloseByThemselves) {
  ServicesWorld world;
  // A fixed seed makes the order of the pictures the same in each run.
  platform::ScopedRandom random(3);
  platform::UrlOpener::ResetForTests();
  platform::UrlOpener::SetLauncher("true");  // never a real browser
  platform::UrlOpener::SetWaitForLauncher(true);
  HouseAdLayer layer;
  world.Runner.GetScene().Build([&] { layer = BuildHouseAdLayer(world.Runner.GetScene(), world.Stage); });
  MavoLocalAdsView& view = *layer.View;
  view.AdDuration = 4;
  view.WebShopURL = "https://shop.mavo-game.example/";
  std::vector<std::string> uploads;
  // Replaces the texture upload with a list of names, so no graphics device is needed.
  view.UploadTexture = [&](const std::string& name, const platform::RgbaImage&) { uploads.push_back(name); };
  int closes = 0;
  view.EClosed.Subscribe([&] { ++closes; });

  view.ShowAd();
  EXPECT_EQ(closes, 1) << "without pictures the view closes at once";

  auto picture = [](int width, int height) {
    auto image = std::make_shared<platform::RgbaImage>();
    image->width = width;
    image->height = height;
    // Four bytes per pixel, all 255, which is opaque white; a picture of 0 by 0 gets no bytes and
    // serves as the broken one.
    image->pixels.assign(static_cast<std::size_t>(width * height * 4), 255);
    return image;
  };
  // The first flag decides whether the ad has a button: a.png has one and b.png has none, which
  // the loop below checks for whichever is shown.
  view.AddImage({"a.png", picture(200, 100), true, false});
  view.AddImage({"b.png", picture(100, 300), false, false});
  view.AddImage({"broken.png", picture(0, 0), true, false});
  view.AddImage({"none.png", nullptr, true, false});
  view.Init();
  ASSERT_EQ(view.AdImages.size(), 2u) << "ads without a usable picture are left out";
  std::vector<std::string> order;
  for (int i = 0; i < 3; ++i) {
    view.ShowAd();
    world.Frame();
    // The index counts within AdImages after Init has dropped the two unusable entries, so it is
    // looked up there and not in the order of adding.
    order.push_back(view.AdImages[static_cast<std::size_t>(view.LastShownAdIndex())].ImageURL);
    EXPECT_TRUE(view.AdCanvas->ActiveSelf());
    EXPECT_EQ(view.AdButton->ActiveSelf(), order.back() == "a.png");
    // Slightly longer than the 4 seconds set above, so the timer is certain to have run out.
    world.RunFor(4.2);
    EXPECT_FALSE(view.AdCanvas->ActiveSelf()) << "each ad closes after its time";
  }
  // With two pictures the third showing repeats the first. Which one begins is left open; only the
  // alternation is checked.
  EXPECT_EQ(order[0], order[2]);
  EXPECT_NE(order[0], order[1]);
  // One close from the attempt without pictures and three from the timers.
  EXPECT_EQ(closes, 4);

  view.ShowAd();
  world.Frame();
  // Called directly because the picture now showing may be the one without a button to tap.
  view.AdButtonPressed();
  EXPECT_EQ(platform::UrlOpener::Opened(), Strings{"https://shop.mavo-game.example/"});
  platform::UrlOpener::ResetForTests();
  ASSERT_TRUE(world.Driver.Tap(*SceneNode::Of(*view.AdCanvas)->Find("CloseButton")));
  EXPECT_EQ(closes, 5);
  // Runs past the 4 seconds of the ad closed by hand; a timer left running would raise a sixth
  // close.
  world.RunFor(5);
  EXPECT_EQ(closes, 5) << "a closed ad's timer is cancelled";
}

}  // namespace
