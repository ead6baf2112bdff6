#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "platform/base/FileIO.h"
#include "platform/base/Log.h"
#include "platform/image/Image.h"
#include "platform/json/Json.h"
#include "services/ads/BaseAdsMaster.h"
#include "services/ads/BaseLocalAdProvider.h"
#include "services/shop/CurrencyHelper.h"
#include "support/ServicesWorld.h"
#include "support/TinyHttpServer.h"

namespace fs = std::filesystem;
using services_test::ServicesWorld;
using testing_support::ScriptedResponse;
using testing_support::TinyHttpServer;
using Strings = std::vector<std::string>;

namespace {

std::string Png(int width, int height, std::uint8_t shade = 90) {
  platform::RgbaImage image;
  image.width = width;
  image.height = height;
  image.pixels.resize(static_cast<std::size_t>(width) * height * 4);
  std::uint32_t noise = shade;  // a fixed pseudo-random picture, so it does not compress away
  for (auto& byte : image.pixels) {
    noise = noise * 1664525u + 1013904223u;
    byte = static_cast<std::uint8_t>(noise >> 24);
  }
  return platform::EncodePng(image).value();
}

void WriteFile(const fs::path& path, const std::string& bytes) {
  fs::create_directories(path.parent_path());
  ASSERT_TRUE(platform::WriteFileAtomic(path, bytes));
}

std::set<std::string> Names(const fs::path& folder) {
  std::set<std::string> names;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(folder, error)) names.insert(entry.path().filename().string());
  return names;
}

class HouseAdsTest : public ::testing::Test {
protected:
  void SetUp() override {
    CurrencyHelper::CurrencyCode = "USD";
    server.Route("/pics/a_1080x1920px.png", {ScriptedResponse::Kind::Normal, 200, Png(6, 4), {}});
    server.Route("/pics/b_withButton.png", {ScriptedResponse::Kind::Normal, 200, Png(3, 5), {}});
  }

  LocalInterstitialAdProvider& Provider() {
    auto& provider = world.Add<LocalInterstitialAdProvider>();
    provider.LocalStorageRef = world.Storage;
    provider.LocalAdsViewRef = &world.LocalAdsView;
    provider.AdServerHost = server.Url("");
    provider.HttpGet = world.Http.Getter();
    provider.EInited().Subscribe([this] { ++inited; });
    return provider;
  }
  void Reply(int version, const Strings& urls) {
    platform::Json reply = platform::Json::object();
    reply["AdURLs"] = urls;
    reply["Version"] = version;
    reply["JSONData"] = R"({"hasInGameAd":false})";
    server.Route("/mavoweb/mavo_ad_server/", {ScriptedResponse::Kind::Normal, 200, reply.dump(), {}});
  }
  fs::path Root() const { return world.DataDir.Path() / "house_ads"; }
  void StoreVersion(int version) { world.Storage->SetSetting(BaseLocalAdProvider::AD_BUNDLE_VERSION_KEY, version); }
  int StoredVersion() { return world.Storage->GetSetting<std::int32_t>(BaseLocalAdProvider::AD_BUNDLE_VERSION_KEY, 0); }
  std::vector<std::string> BundleRequests() const {
    std::vector<std::string> found;
    for (const auto& path : server.RequestedPaths())
      if (path.rfind("/mavoweb/mavo_ad_server/", 0) == 0) found.push_back(path);
    return found;
  }

  TinyHttpServer server;
  ServicesWorld world;
  int inited = 0;
};

}  // namespace

TEST_F(HouseAdsTest, ANewVersionReplacesTheOldFoldersAndDownloadsEachPictureOnce) {
  StoreVersion(12);
  WriteFile(Root() / "v_12_eng" / "old.png", Png(2, 2));
  WriteFile(Root() / "v_12_heb" / "old.png", Png(2, 2));
  WriteFile(Root() / "v_7_eng" / "older.png", Png(2, 2));
  WriteFile(Root() / "notes" / "keep.txt", "mine");
  WriteFile(Root() / "xv_12_eng" / "keep.png", Png(2, 2));
  WriteFile(Root() / "v_12_eng.bak" / "keep.png", Png(2, 2));
  WriteFile(world.DataDir.Path() / "elsewhere" / "keep.png", Png(2, 2));
  fs::create_directory_symlink(world.DataDir.Path() / "elsewhere", Root() / "v_3_eng");
  WriteFile(world.DataDir.Path() / "v_12_eng" / "outside-the-cache.png", Png(2, 2));
  Reply(13, {server.Url("/pics/a_1080x1920px.png"), server.Url("/pics/b_withButton.png")});

  auto& provider = Provider();
  provider.Init();
  ASSERT_TRUE(world.RunUntil([&] { return inited > 0; }, 600));
  world.RunFor(1);

  EXPECT_EQ(StoredVersion(), 13);
  EXPECT_EQ(Names(Root()), (std::set<std::string>{"notes", "v_12_eng.bak", "v_13_eng", "v_3_eng", "xv_12_eng"}));
  EXPECT_TRUE(fs::exists(world.DataDir.Path() / "elsewhere" / "keep.png"));        // a link is not followed
  EXPECT_TRUE(fs::exists(world.DataDir.Path() / "v_12_eng" / "outside-the-cache.png"));  // nor is anything outside
  EXPECT_EQ(Names(Root() / "v_13_eng"), (std::set<std::string>{"a_1080x1920px.png", "b_withButton.png"}));
  auto saved = platform::DecodeImage(*platform::ReadWholeFile(Root() / "v_13_eng" / "b_withButton.png"));
  ASSERT_TRUE(saved);
  EXPECT_EQ(saved->width, 3);
  EXPECT_EQ(saved->height, 5);

  ASSERT_EQ(world.LocalAdsView.Ads.size(), 2u);
  EXPECT_EQ(world.LocalAdsView.Ads[0].ImageURL, (Root() / "v_13_eng" / "a_1080x1920px.png").string());
  EXPECT_FALSE(world.LocalAdsView.Ads[0].HasButton);
  EXPECT_TRUE(world.LocalAdsView.Ads[1].HasButton);
  EXPECT_FALSE(world.LocalAdsView.Ads[1].IsInGameAd);
  EXPECT_EQ(world.LocalAdsView.Ads[0].AdImage->width, 6);
  EXPECT_EQ(world.LocalAdsView.Inits, 1);
  EXPECT_EQ(inited, 1);
  EXPECT_TRUE(provider.CanShowAd());
  EXPECT_FALSE(provider.AdShouldLoad());

  const Strings bundle = BundleRequests();
  ASSERT_EQ(bundle.size(), 1u);
  const std::string prefix = "/mavoweb/mavo_ad_server/?localization=eng&v=5&t=";
  ASSERT_EQ(bundle[0].rfind(prefix, 0), 0u) << bundle[0];
  const std::string ticks = bundle[0].substr(prefix.size());
  EXPECT_FALSE(ticks.empty());
  EXPECT_EQ(ticks.find_first_not_of("0123456789"), std::string::npos) << ticks;
  EXPECT_GT(std::stoll(ticks), 638'000'000'000'000'000LL);  // 100-ns units since the year 1
}

TEST_F(HouseAdsTest, AnUnchangedVersionWithEveryFileShowsTheFolderWithoutDownloading) {
  StoreVersion(12);
  for (const char* name : {"0.png", "1.PNG", "2.jpeg"}) WriteFile(Root() / "v_12_eng" / name, Png(2, 3));
  WriteFile(Root() / "v_12_eng" / "readme.txt", "not a picture");
  Reply(12, {server.Url("/pics/0.png"), server.Url("/pics/1.PNG"), server.Url("/pics/2.jpeg")});
  Provider().Init();
  ASSERT_TRUE(world.RunUntil([&] { return !world.LocalAdsView.Ads.empty(); }, 600));
  EXPECT_EQ(world.LocalAdsView.Ads.size(), 1u);  // picture i comes after i x 0.5 s
  world.RunFor(0.4);
  EXPECT_EQ(world.LocalAdsView.Ads.size(), 1u);
  world.RunFor(0.2);
  EXPECT_EQ(world.LocalAdsView.Ads.size(), 2u);
  EXPECT_EQ(inited, 0);
  world.RunFor(1.0);
  EXPECT_EQ(world.LocalAdsView.Ads.size(), 3u);  // the text file is skipped; the set still ends
  EXPECT_EQ(inited, 1);
  EXPECT_EQ(world.LocalAdsView.Inits, 1);
  EXPECT_EQ(server.RequestedPaths().size(), 1u);  // the bundle request alone
}

TEST_F(HouseAdsTest, ShekelsAskForHebrewAndAnUnknownCurrencyKeepsTheOldVersion) {
  CurrencyHelper::CurrencyCode = "ILS";
  Reply(13, {server.Url("/pics/b_withButton.png")});
  Provider().Init();
  ASSERT_TRUE(world.RunUntil([&] { return inited > 0; }, 600));
  EXPECT_NE(BundleRequests().at(0).find("localization=heb"), std::string::npos);
  EXPECT_TRUE(fs::exists(Root() / "v_13_heb" / "b_withButton.png"));
}

// With the currency still unknown the provider waits up to 10 s, asks in English, keeps its stored
// version and saves the pictures under it, so the next start downloads them again.
TEST(HouseAds, WithTheCurrencyUnknownThePicturesGoUnderTheOldVersion) {
  TinyHttpServer server;
  ServicesWorld world;
  CurrencyHelper::CurrencyCode.reset();
  server.Route("/pics/b_withButton.png", {ScriptedResponse::Kind::Normal, 200, Png(3, 5), {}});
  platform::Json reply = platform::Json::object();
  reply["AdURLs"] = Strings{server.Url("/pics/b_withButton.png")};
  reply["Version"] = 13;
  server.Route("/mavoweb/mavo_ad_server/", {ScriptedResponse::Kind::Normal, 200, reply.dump(), {}});
  world.Storage->SetSetting(BaseLocalAdProvider::AD_BUNDLE_VERSION_KEY, 12);
  auto& provider = world.Add<LocalInterstitialAdProvider>();
  provider.LocalStorageRef = world.Storage;
  provider.LocalAdsViewRef = &world.LocalAdsView;
  provider.AdServerHost = server.Url("");
  provider.HttpGet = world.Http.Getter();
  provider.Init();
  world.RunFor(9.5);
  EXPECT_TRUE(world.Http.Urls().empty());
  ASSERT_TRUE(world.RunUntil([&] { return world.LocalAdsView.Ads.size() == 1; }, 200));
  ASSERT_EQ(world.Http.Urls().size(), 2u);
  EXPECT_NE(world.Http.Urls()[0].find("localization=eng"), std::string::npos);
  EXPECT_EQ(world.Storage->GetSetting<std::int32_t>(BaseLocalAdProvider::AD_BUNDLE_VERSION_KEY, 0), 12);
  EXPECT_TRUE(fs::exists(world.DataDir.Path() / "house_ads" / "v_12_eng" / "b_withButton.png"));
}

TEST_F(HouseAdsTest, AnUnreachableServerIsAskedFourTimesThenThePicturesOnDiskAreShown) {
  StoreVersion(12);
  WriteFile(Root() / "v_12_eng" / "kept.png", Png(2, 2));
  server.Route("/mavoweb/mavo_ad_server/", {ScriptedResponse::Kind::Normal, 503, "busy", {}});
  platform::LogCapture log;
  Provider().Init();
  std::vector<double> asked;
  while (world.Runner.GetEngine().GetClock().Time() < 45) {
    const std::size_t before = BundleRequests().size();
    world.Frame();
    world.Http.WaitForAll();
    if (BundleRequests().size() != before) asked.push_back(world.Runner.GetEngine().GetClock().Time());
  }
  ASSERT_EQ(asked.size(), 4u);
  EXPECT_NEAR(asked[1] - asked[0], 10, 0.1);
  EXPECT_NEAR(asked[3] - asked[2], 10, 0.1);
  EXPECT_TRUE(log.Contains("Mavo Ad Server error: HTTP 503"));
  EXPECT_TRUE(log.Contains("Mavo Ad Server retrying, retries left: 3"));
  EXPECT_TRUE(log.Contains("Mavo Ad Server retrying, retries left: 1"));
  EXPECT_FALSE(log.Contains("Mavo Ad Server retrying, retries left: 0"));
  EXPECT_TRUE(log.Contains("Mavo Ad Server finished retrying."));
  ASSERT_EQ(world.LocalAdsView.Ads.size(), 1u);
  EXPECT_EQ(inited, 1);
}

TEST_F(HouseAdsTest, AnUnreadableReplyShowsNothingThisRun) {
  StoreVersion(12);
  WriteFile(Root() / "v_12_eng" / "kept.png", Png(2, 2));
  server.Route("/mavoweb/mavo_ad_server/", {ScriptedResponse::Kind::Normal, 200, "<html>maintenance</html>", {}});
  platform::LogCapture log;
  Provider().Init();
  world.RunFor(3);
  EXPECT_TRUE(log.Contains("MavoAdsMaster could not parse to JSON, exception: "));
  EXPECT_TRUE(world.LocalAdsView.Ads.empty());
  EXPECT_EQ(StoredVersion(), 12);
  EXPECT_TRUE(fs::exists(Root() / "v_12_eng" / "kept.png"));
}

// Whatever the server lists, nothing lands outside the cache folder and only checked pictures are kept.
TEST_F(HouseAdsTest, HostileAddressesAndPicturesAreRefusedAndTheRestStillLoad) {
  server.Route("/pics/good.png", {ScriptedResponse::Kind::Normal, 200, Png(8, 8), {}});
  server.Route("/pics/wide.png", {ScriptedResponse::Kind::Normal, 200, Png(100, 2), {}});
  server.Route("/pics/noise.png", {ScriptedResponse::Kind::Normal, 200, Png(60, 60), {}});  // ~14 KB
  server.Route("/pics/text.png", {ScriptedResponse::Kind::Normal, 200, "GIF89a not really", {}});
  server.Route("/pics/moved.png", {ScriptedResponse::Kind::Normal, 302, "", {{"Location", "/pics/good.png"}}});
  Reply(5, {server.Url("/pics/good.png?size=1#top"), server.Url("/pics/../../escape.png"),
            server.Url("/pics/%2e%2e%2fescape.png"), server.Url("/pics/..%2Fescape.png"), server.Url("/pics/"),
            "http://203.0.113.7/pics/plain.png", "file:///etc/passwd", "https://user@pics.example/a.png",
            server.Url("/pics/") + std::string(200, 'n') + ".png", server.Url("/pics/wide.png"),
            server.Url("/pics/noise.png"), server.Url("/pics/moved.png"), server.Url("/pics/text.png")});
  auto& provider = Provider();
  provider.PictureLimits = {4000, 64 * 64, 64};
  provider.Init();
  ASSERT_TRUE(world.RunUntil([&] { return inited > 0; }, 600));
  EXPECT_EQ(Names(Root()), std::set<std::string>{"v_5_eng"});
  EXPECT_EQ(Names(Root() / "v_5_eng"), std::set<std::string>{"good.png"});
  EXPECT_FALSE(fs::exists(world.DataDir.Path() / "escape.png"));
  EXPECT_FALSE(fs::exists(Root() / "escape.png"));
  ASSERT_EQ(world.LocalAdsView.Ads.size(), 1u);
  EXPECT_EQ(inited, 1);  // the set ends although its last picture was refused
}

TEST(HouseAdReply, OnlyAWellFormedReplyIsRead) {
  struct Case {
    const char* text;
    bool ok;
  };
  const Case cases[] = {
      {R"({"AdURLs":["https://a.example/1.png"],"Version":3,"JSONData":"{\"hasInGameAd\":true}"})", true},
      {R"({"AdURLs":[],"Version":0})", true},
      {R"({"AdURLs":[],"Version":1,"JSONData":null,"Extra":{"x":1}})", true},
      {R"({"AdURLs":"https://a.example/1.png","Version":3})", false},
      {R"({"AdURLs":[1,2],"Version":3})", false},
      {R"({"Version":3})", false},
      {R"({"AdURLs":[],"Version":-1})", false},
      {R"({"AdURLs":[],"Version":"3"})", false},
      {R"({"AdURLs":[],"Version":3.5})", false},
      {R"({"AdURLs":[],"Version":4294967296})", false},
      {R"([1,2,3])", false},
      {R"({"AdURLs":[], "Version":)", false},
      {"", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::string error;
    auto reply = BaseLocalAdProvider::ParseReply(c.text, &error);
    EXPECT_EQ(reply.has_value(), c.ok) << error;
    if (!c.ok) {
      EXPECT_FALSE(error.empty());
    }
  }
  std::string many = R"({"Version":1,"AdURLs":[)";
  for (int i = 0; i < 51; ++i) many += std::string(i ? "," : "") + "\"https://a.example/" + std::to_string(i) + ".png\"";
  std::string error;
  EXPECT_FALSE(BaseLocalAdProvider::ParseReply(many + "]}", &error));
  EXPECT_FALSE(BaseLocalAdProvider::ParseReply(std::string(300000, ' ') + "{}", &error));
  error = "unchanged";
  EXPECT_FALSE(BaseLocalAdProvider::ParseReply("null", &error));  // no object: nothing to report
  EXPECT_TRUE(error.empty());
}

TEST(HouseAdReply, PictureFileNamesComeFromAnAllowList) {
  struct Case {
    const char* url;
    const char* name;  // nullptr: refused
  };
  const Case cases[] = {
      {"https://ads.example/pics/summer_1080x1920px.png", "summer_1080x1920px.png"},
      {"https://ads.example/pics/a.b-c_d.JPG?v=2#x", "a.b-c_d.JPG"},
      {"https://ads.example/pics/caf%C3%A9.png", nullptr},
      {"https://ads.example/pics/with%20space.png", nullptr},
      {"https://ads.example/pics/%2e%2e", nullptr},
      {"https://ads.example/pics/..", nullptr},
      {"https://ads.example/pics/.hidden.png", nullptr},
      {"https://ads.example/pics/", nullptr},
      {"https://ads.example/a%2Fb.png", nullptr},
      {"https://ads.example/a%5Cb.png", nullptr},
      {"https://ads.example/a%00.png", nullptr},
      {"https://ads.example/bad%zz.png", nullptr},
      {"https://ads.example/trail%2", nullptr},
      {"http://ads.example/plain.png", nullptr},
      {"http://127.0.0.1:8080/local.png", "local.png"},
      {"http://localhost/local.png", "local.png"},
      {"http://127.0.0.1.evil.example/a.png", nullptr},
      {"ftp://ads.example/a.png", nullptr},
      {"file:///tmp/a.png", nullptr},
      {"https://user:pass@ads.example/a.png", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    auto name = BaseLocalAdProvider::PictureFileName(c.url);
    if (c.name) {
      ASSERT_TRUE(name);
      EXPECT_EQ(*name, c.name);
    } else {
      EXPECT_FALSE(name) << *name;
    }
  }
}

// The scheduler shows the house ad as its interstitial; closing the view ends the show.
TEST_F(HouseAdsTest, TheSchedulerShowsAHouseAdAndItNeverCountsAsAReward) {
  Reply(2, {server.Url("/pics/a_1080x1920px.png")});
  auto& ads = world.Add<MavoAdsMaster>();
  ads.LocalStorageRef = world.Storage;
  ads.GameSettingsRef = world.Settings;
  ads.InterstitialAdProvider = BaseAdsMaster::AdProvider::Local;
  ads.LocalAdsViewRef = &world.LocalAdsView;
  ads.HouseAdServerHost = server.Url("");
  ads.HouseAdHttpGet = world.Http.Getter();
  ads.Init();
  IAdProvider* provider = ads.Provider(BaseAdsMaster::AdKind::Interstitial);
  ASSERT_TRUE(world.RunUntil([&] { return provider->CanShowAd(); }, 600));
  platform::RoutineHandle any = ads.StartRoutine(ads.ShowAnyAd());
  EXPECT_EQ(world.LocalAdsView.Shows, 1);
  EXPECT_TRUE(provider->AdPlaying());
  world.RunFor(1);
  EXPECT_TRUE(any.IsRunning());
  world.LocalAdsView.CloseAd();
  EXPECT_FALSE(provider->AdPlaying());
  EXPECT_TRUE(world.RunUntil([&] { return !any.IsRunning(); }, 10));
  EXPECT_FALSE(ads.RewardPending);
  EXPECT_FALSE(ads.NoAdsAvailable);
}
