/*
 * Runs the ad scheduler over scripted networks and a fake settings database, and checks which
 * units it loads, when it retries and when a show earns a reward. Init picks the settings, from
 * the defaults, the store or the database's answer, and filters them into a main and a priority
 * pool for each ad kind. The providers load units from these pools, and the show routines run over
 * many frames until an ad ends or the wait gives up. RewardPending and NoAdsAvailable carry the
 * result of a show to the caller. Outcomes must be scripted before the load that uses them, which
 * often means before Init or before the database answers.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/ads/Consent.h"
#include "platform/ads/MobileAds.h"
#include "platform/crypto/RandomSource.h"
#include "platform/json/JsonRecord.h"
#include "platform/phone/CrashKeys.h"
#include "services/ads/BaseAdMobProvider.h"
#include "services/ads/BaseAdsMaster.h"
#include "services/ads/OtherNetworkAdProviders.h"
#include "support/ServicesWorld.h"

namespace sdk = platform::ads;
using services_test::ServicesWorld;
using Kind = BaseAdsMaster::AdKind;
using Network = BaseAdsMaster::AdProvider;
using Strings = std::vector<std::string>;

namespace {

// Entries for another app are filtered out, so this has to be the app ID the scheduler itself uses
// in these tests.
constexpr const char* kApp = "com.example.mavo";

// All three kinds run on AdMob unless a test says otherwise; None takes a kind out, which keeps
// load counts and fallbacks limited to the kinds under test.
struct Networks {
  Network interstitial = Network::AdMob;
  Network rewarded = Network::AdMob;
  Network rewardedInterstitial = Network::AdMob;
};

// Sets everything the scheduler reads in Init, so tests call Init afterwards and can still change
// the settings in between. The 30.9 s cool-down has a fraction on purpose: the cool-down test
// depends on how it is rounded.
MavoAdsMaster& Scheduler(ServicesWorld& world, Networks networks = {}) {
  auto& ads = world.Add<MavoAdsMaster>();
  ads.DatabaseMasterRef = &world.Database;
  ads.ShopViewRef = &world.Shop;
  ads.LocalStorageRef = world.Storage;
  ads.GameSettingsRef = world.Settings;
  ads.InterstitialAdProvider = networks.interstitial;
  ads.RewardedAdProvider = networks.rewarded;
  ads.RewardedInterstitialAdProvider = networks.rewardedInterstitial;
  ads.TimeBetweenInterstitialAds = 30.9f;
  ads.DefaultInterstitialAdUnitID = "default-i";
  ads.DefaultRewardedAdUnitID = "default-r";
  ads.DefaultRewardedInterstitialAdUnitID = "default-ri";
  return ads;
}

// The avoid list decides the pool: an entry without one goes to the main pool, an entry that names
// sources goes to the priority pool. App and device default to values that pass the filter.
DynamicAdData Entry(const char* type, const char* unit, int ratio, std::vector<std::string> avoid = {},
                    const char* app = kApp, const char* device = "Android") {
  return DynamicAdData{app, type, unit, ratio, device, std::move(avoid)};
}

std::shared_ptr<const DynamicAdSettingsData> Settings(int version, std::vector<DynamicAdData> entries, bool consent = false) {
  auto settings = std::make_shared<DynamicAdSettingsData>();
  settings->Version = version;
  settings->GatherConsent = consent;
  settings->DynamicAdDatas = std::move(entries);
  return settings;
}

Strings Units(const std::vector<DynamicAdData>& pool) {
  Strings units;
  for (const auto& entry : pool) units.push_back(entry.AdUnitID);
  return units;
}

// The settings as they are stored.
std::string Stored(const DynamicAdSettingsData& settings) { return platform::ToJsonText(settings); }

}  // namespace

TEST(AdsMaster, WithoutRemoteSettingsTheDefaultUnitsLoadAndAreStored) {
  ServicesWorld world;
  auto& ads = Scheduler(world);
  ads.Init();
  // The first frame completes the SDK's start, and the second brings the answers to the loads it
  // allowed.
  world.Frame();
  world.Frame();
  EXPECT_EQ(world.Database.AdSettingsRequests, 0);
  for (const char* unit : {"default-i", "default-r", "default-ri"}) EXPECT_EQ(sdk::MobileAds::LoadCalls(unit), 1) << unit;
  for (Kind kind : {Kind::Interstitial, Kind::Rewarded, Kind::RewardedInterstitial}) {
    EXPECT_NE(ads.Provider(kind), nullptr);
    // Priority providers exist only when remote settings are switched on.
    EXPECT_EQ(ads.Provider(kind, true), nullptr);
    EXPECT_TRUE(ads.Provider(kind)->CanShowAd());
  }
  // The defaults are stored as a complete settings record with version -1, which no received
  // version in these tests equals, so a later answer is free to replace them. The text is compared
  // exactly, including the order of the fields.
  EXPECT_EQ(world.Stored("DynamicAdsSettings"),
            R"({"GatherConsent":false,"Version":-1,"DynamicAdDatas":[)"
            R"({"AppID":"com.example.mavo","AdType":"Interstitial","AdUnitID":"default-i","Ratio":100,"DeviceType":"Android","LeastFavourableAdSourceInstanceNames":[]},)"
            R"({"AppID":"com.example.mavo","AdType":"Rewarded","AdUnitID":"default-r","Ratio":100,"DeviceType":"Android","LeastFavourableAdSourceInstanceNames":[]},)"
            R"({"AppID":"com.example.mavo","AdType":"RewardedInterstitial","AdUnitID":"default-ri","Ratio":100,"DeviceType":"Android","LeastFavourableAdSourceInstanceNames":[]}]})");
  EXPECT_EQ(world.Shop.Lines, Strings{"rewarded tile"});
}

TEST(AdsMaster, RemoteSettingsAreFilteredIntoPoolsAndLoadingWaitsForThem) {
  ServicesWorld world;
  world.Settings->HasDynamicAdsByRatio = true;
  auto& ads = Scheduler(world);
  ads.Init();
  world.RunFor(1.0);
  EXPECT_EQ(world.Database.AdSettingsRequests, 1);
  EXPECT_EQ(world.Database.AdSettingsTimeout, 5);
  EXPECT_EQ(sdk::MobileAds::TotalLoadCalls(), 0);  // the providers are ready, the pass waits for the answer
  // The priority providers are created in Init, before it is known whether any entry will use
  // them.
  ASSERT_NE(ads.Provider(Kind::Rewarded, true), nullptr);

  // Only four entries survive. The others fall to the app ID, the device type, an unknown ad type,
  // or the spelling of the type, which is compared with case: interstitial is not Interstitial.
  auto received = Settings(3, {Entry("Interstitial", "i-main", 1), Entry("Interstitial", "i-prio", 1, {"Cheap"}),
                               Entry("Interstitial", "other-app", 1, {}, "com.other"),
                               Entry("Rewarded", "r-ios", 1, {}, kApp, "iOS"), Entry("Banner", "banner", 1),
                               Entry("interstitial", "lower-case", 1), Entry("Rewarded", "r-main", 2),
                               Entry("RewardedInterstitial", "ri-prio", 5, {"Cheap", "Slow"})});
  world.Database.Answer(received);
  EXPECT_EQ(Units(ads.Pool(Kind::Interstitial)), Strings{"i-main"});
  EXPECT_EQ(Units(ads.Pool(Kind::Interstitial, true)), Strings{"i-prio"});
  EXPECT_EQ(Units(ads.Pool(Kind::Rewarded)), Strings{"r-main"});
  EXPECT_TRUE(ads.Pool(Kind::Rewarded, true).empty());
  EXPECT_TRUE(ads.Pool(Kind::RewardedInterstitial).empty());
  EXPECT_EQ(Units(ads.Pool(Kind::RewardedInterstitial, true)), Strings{"ri-prio"});
  // The settings are stored as received, with the entries that were filtered out, and not as the
  // pools built from them.
  EXPECT_EQ(world.Stored("DynamicAdsSettings"), Stored(*received));
  EXPECT_EQ(world.Sink->Count("DynamicAdsSettingsEvent{EventType:string=\"DynamicAdsSettingsReceived\"}"), 1);
  world.Frame();
  world.Frame();
  EXPECT_EQ(sdk::MobileAds::LoadCalls("i-main"), 1);
  EXPECT_EQ(sdk::MobileAds::LoadCalls("i-prio"), 1);
  EXPECT_EQ(sdk::MobileAds::LoadCalls("r-main"), 1);
  // A kind whose entries all name sources to avoid: its main provider loads no unit (and fails), its
  // priority provider loads from the entries.
  EXPECT_GE(sdk::MobileAds::LoadCalls(""), 1);
  EXPECT_EQ(sdk::MobileAds::LoadCalls("ri-prio"), 1);
  EXPECT_TRUE(ads.Provider(Kind::RewardedInterstitial, true)->CanShowAd());
  EXPECT_FALSE(ads.Provider(Kind::RewardedInterstitial)->CanShowAd());
  EXPECT_EQ(world.Shop.Lines, Strings{"rewarded tile"});  // once, not again for the priority provider
}

TEST(AdsMaster, TheStoredSettingsStayUntilTheVersionChanges) {
  const auto storedSettings = Settings(7, {Entry("Rewarded", "stored-r", 1)});
  // The stored record has version 7. An answer with version 7 is ignored although its entries
  // differ, so changed settings take effect only under a new version; version 8 replaces both the
  // pools and the stored text.
  for (int version : {7, 8}) {
    SCOPED_TRACE(version);
    ServicesWorld world;
    world.Settings->HasDynamicAdsByRatio = true;
    world.Storage->SetSetting(BaseAdsMaster::DYNAMIC_ADS_SETTINGS_KEY, Stored(*storedSettings));
    auto& ads = Scheduler(world);
    ads.Init();
    const auto received = Settings(version, {Entry("Rewarded", "new-r", 1)});
    world.Database.Answer(received);
    EXPECT_EQ(Units(ads.Pool(Kind::Rewarded)), Strings{version == 7 ? "stored-r" : "new-r"});
    EXPECT_EQ(world.Stored("DynamicAdsSettings"), Stored(version == 7 ? *storedSettings : *received));
  }
  // Unreadable stored settings count as none: the received ones replace them whatever their version.
  ServicesWorld world;
  world.Settings->HasDynamicAdsByRatio = true;
  // A text where a number belongs makes the record unreadable. The answer also has version 7, to
  // show that it is taken without any comparison.
  world.Storage->SetSetting(BaseAdsMaster::DYNAMIC_ADS_SETTINGS_KEY, std::string(R"({"Version":"seven"})"));
  auto& ads = Scheduler(world);
  ads.Init();
  world.Database.Answer(Settings(7, {Entry("Rewarded", "new-r", 1)}));
  EXPECT_EQ(Units(ads.Pool(Kind::Rewarded)), Strings{"new-r"});
}

TEST(AdsMaster, AFailedSettingsReadFallsBackToTheDefaultsButKeepsAStoredConsentRequirement) {
  for (bool waitForSettings : {false, true}) {
    SCOPED_TRACE(waitForSettings ? "waiting for the settings" : "not waiting");
    ServicesWorld world;
    world.Settings->HasDynamicAdsByRatio = true;
    world.Settings->WaitForDynamicAdSettingsBeforeInit = waitForSettings;
    // The stored record asks for consent and names the unit r-4. The two are treated differently
    // when the read fails: the requirement is kept, and the unit gives way to the defaults.
    world.Storage->SetSetting(BaseAdsMaster::DYNAMIC_ADS_SETTINGS_KEY,
                              Stored(*Settings(4, {Entry("Rewarded", "r-4", 1)}, /*consent=*/true)));
    auto& ads = Scheduler(world);
    ads.Init();
    // Not waiting: the stored requirement is in force before the providers start.
    EXPECT_EQ(platform::CrashKeys::Get("GatherConsentState").value_or("none"), waitForSettings ? "none" : "Start");
    // A null answer stands for a failed read.
    world.Database.Answer(nullptr);
    EXPECT_EQ(platform::CrashKeys::Get("GatherConsentState").value_or("none"), "Start");
    EXPECT_TRUE(BaseAdsMaster::GatherConsent);
    EXPECT_EQ(world.Sink->Count("DynamicAdsSettingsEvent{EventType:string=\"DynamicAdsSettingsFailSafe\"}"), 1);
    EXPECT_EQ(Units(ads.Pool(Kind::Rewarded)), Strings{"default-r"});
    // The fallback entries fill the priority pool too, although they name no source to avoid.
    // Otherwise the priority provider would have no unit to load.
    EXPECT_EQ(Units(ads.Pool(Kind::Rewarded, true)), Strings{"default-r"});
    // The kept requirement is written back with version -1, so the next start finds it even if the
    // read fails again.
    EXPECT_NE(world.Stored("DynamicAdsSettings").find(R"({"GatherConsent":true,"Version":-1,)"), std::string::npos);
    world.RunFor(0.5);
    EXPECT_TRUE(sdk::ConsentInformation::DialogShowing() || sdk::ConsentInformation::CanRequestAds());
  }
}

TEST(AdsMaster, WaitingForSettingsThatAreNeverAskedForDoesNotHoldTheProvidersBack) {
  ServicesWorld world;
  world.Settings->WaitForDynamicAdSettingsBeforeInit = true;  // remote settings off: nothing to wait for
  auto& ads = Scheduler(world);
  ads.Init();
  world.Frame();
  world.Frame();
  // Two frames are enough, as without the waiting option: had Init held the providers back,
  // nothing could be ready here.
  EXPECT_TRUE(ads.Provider(Kind::Rewarded)->CanShowAd());
}

TEST(AdsMaster, UnitsAreChosenByWeight) {
  // The fixed seed makes the draws the same in each run, so the limits below cannot fail by chance
  // on one run and pass on the next.
  platform::ScopedRandom seeded(7);
  const std::vector<DynamicAdData> pool{Entry("Rewarded", "light", 1), Entry("Rewarded", "heavy", 3)};
  int light = 0;
  for (int i = 0; i < 4000; ++i) light += BaseAdsMaster::GetAdUnitID(pool) == "light";
  // The light unit has weight 1 of 1 + 3, so about 4000 / 4 = 1000 draws are expected; the limits
  // leave 100 on either side.
  EXPECT_GT(light, 900);
  EXPECT_LT(light, 1100);
  const std::vector<DynamicAdData> weightless{Entry("Rewarded", "first", 0), Entry("Rewarded", "second", 0),
                                              Entry("Rewarded", "negative", -5)};
  // With no positive weight in the pool there is nothing to draw by, and the first entry is taken
  // each time.
  for (int i = 0; i < 50; ++i) EXPECT_EQ(BaseAdsMaster::GetAdUnitID(weightless), "first");
  const std::vector<DynamicAdData> negative{Entry("Rewarded", "below", -9), Entry("Rewarded", "only", 2)};
  // A negative weight counts as none and is not subtracted: with -9 and 2 the sum would fall below
  // zero, yet the entry with weight 2 is still found.
  for (int i = 0; i < 50; ++i) EXPECT_EQ(BaseAdsMaster::GetAdUnitID(negative), "only");
  // An empty pool gives an empty unit instead of failing, so callers need no check before they
  // ask.
  EXPECT_EQ(BaseAdsMaster::GetAdUnitID({}), "");
  const std::vector<DynamicAdData> twice{Entry("Rewarded", "u", 1, {"A"}), Entry("Rewarded", "v", 1, {"B"}),
                                         Entry("Rewarded", "u", 1, {"C", "D"})};
  // When a unit appears twice, the later entry's list is used alone; the lists are not joined, so
  // A is missing.
  EXPECT_EQ(BaseAdsMaster::GetLeastFavourableAdSourceInstanceNames(twice, "u"), (Strings{"C", "D"}));
  EXPECT_TRUE(BaseAdsMaster::GetLeastFavourableAdSourceInstanceNames(twice, "w").empty());
}

// The flow's play-again road asks for an interstitial each time; the cool-down spaces them.
TEST(AdsMaster, InterstitialsAfterSinglePlayerPlayAgainRespectTheCoolDown) {
  ServicesWorld world;
  auto& ads = Scheduler(world, {Network::AdMob, Network::None, Network::None});
  ads.Init();
  world.RunFor(0.1);
  auto playAgain = [&] {
    platform::RoutineHandle show = ads.StartRoutine(ads.ShowInterstitialAd(false));
    world.Frame();
    const bool shown = sdk::MobileAds::Showing() != nullptr;
    if (shown) {
      EXPECT_TRUE(world.Driver.Tap("PlaceholderAd/Panel/Close"));
    }
    // The routine runs on after the close tap, so it is waited for; starting the next show earlier
    // would overlap with it.
    EXPECT_TRUE(world.RunUntil([&] { return !show.IsRunning(); }, 10));
    world.RunFor(0.1);  // the reload after the show
    return shown;
  };
  const double start = world.Runner.GetEngine().GetClock().Time();
  EXPECT_TRUE(playAgain());
  world.RunFor(10);
  EXPECT_FALSE(playAgain());  // 10 s after the last one
  // The times are counted from start, so the time spent inside each playAgain is taken off and
  // does not shift the later checks.
  world.RunFor(start + 29.5 - world.Runner.GetEngine().GetClock().Time());
  EXPECT_FALSE(playAgain());  // 29.9 s: the setting 30.9 counts as 30 whole seconds
  // 30.05 s lies above 30 but below the configured 30.9, so this show succeeds only because the
  // fraction is dropped.
  world.RunFor(start + 30.05 - world.Runner.GetEngine().GetClock().Time());
  EXPECT_TRUE(playAgain());
  // The show just before has started the cool-down again, so an immediate second request is turned
  // down.
  EXPECT_FALSE(playAgain());
  // A forced show does not wait for the cool-down.
  platform::RoutineHandle forced = ads.StartRoutine(ads.ShowInterstitialAd(true));
  world.Frame();
  EXPECT_NE(sdk::MobileAds::Showing(), nullptr);
  EXPECT_TRUE(world.Driver.Tap("PlaceholderAd/Panel/Close"));
  EXPECT_FALSE(ads.RewardPending);  // an ordinary interstitial earns nothing
}

TEST(AdsMaster, AnyAdForARewardFallsThroughTheKindsWhoseMainProviderCanShow) {
  ServicesWorld world;
  world.Settings->HasDynamicAdsByRatio = true;
  auto& ads = Scheduler(world);
  ads.Init();
  // The rewarded kind has only a priority ad; the rewarded interstitial fails; the interstitial loads.
  sdk::MobileAds::SetDefaultOutcome({false, "", "No fill.", false});
  // Each unit gets one good outcome before the database answers, because the answer sets off the
  // loads; everything after that fails by default.
  sdk::MobileAds::Script("r-prio", {true, "GoodNetwork", "", false});
  sdk::MobileAds::Script("i-main", {true, "GoodNetwork", "", false});
  world.Database.Answer(Settings(1, {Entry("Rewarded", "r-prio", 1, {"Cheap"}), Entry("RewardedInterstitial", "ri-main", 1),
                                     Entry("Interstitial", "i-main", 1)}));
  world.RunFor(0.5);
  ASSERT_TRUE(ads.Provider(Kind::Rewarded, true)->CanShowAd());
  // ShowAnyAd looks at the main providers only. The rewarded ad held by the priority provider is
  // therefore passed over, and the choice falls through to the interstitial.
  ASSERT_FALSE(ads.Provider(Kind::Rewarded)->CanShowAd());
  ASSERT_TRUE(ads.Provider(Kind::Interstitial)->CanShowAd());

  platform::RoutineHandle any = ads.StartRoutine(ads.ShowAnyAd());
  world.Frame();
  auto shown = sdk::MobileAds::Showing();
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown->Format(), sdk::AdFormat::Interstitial);
  EXPECT_TRUE(world.Driver.Tap("PlaceholderAd/Panel/Close"));
  EXPECT_TRUE(world.RunUntil([&] { return !any.IsRunning(); }, 10));
  EXPECT_TRUE(ads.RewardPending);  // the interstitial stood in for a rewarded ad
  EXPECT_FALSE(ads.NoAdsAvailable);

  // The next ordinary interstitial earns nothing, and with nothing to show the flag says so.
  ads.RewardPending = false;
  sdk::MobileAds::Script("i-main", {true, "GoodNetwork", "", false});
  // After a failed load the next reload waits 30 s, so 31 s let it happen and use the outcome
  // scripted just above.
  world.RunFor(31);
  platform::RoutineHandle ordinary = ads.StartRoutine(ads.ShowInterstitialAd(true));
  world.Frame();
  if (sdk::MobileAds::Showing()) {
    EXPECT_TRUE(world.Driver.Tap("PlaceholderAd/Panel/Close"));
  }
  EXPECT_FALSE(ads.RewardPending);
  world.RunFor(0.5);
  platform::RoutineHandle none = ads.StartRoutine(ads.ShowAnyAd());
  world.Frame();
  // With no main provider able to show, the routine ends within a frame, and NoAdsAvailable tells
  // the caller why there is no reward.
  EXPECT_FALSE(none.IsRunning());
  EXPECT_TRUE(ads.NoAdsAvailable);
}

TEST(AdsMaster, AnInterstitialThatFailsToShowForARewardLeavesNoStaleFlagBehind) {
  ServicesWorld world;
  auto& ads = Scheduler(world, {Network::AdMob, Network::None, Network::None});
  // Scripted before Init, which starts the load. It applies to the first ad only, so the reload
  // after the failed show fills and shows normally.
  sdk::MobileAds::Script("default-i", {true, "PlaceholderNetwork", "", /*failToShow=*/true});
  ads.Init();
  world.RunFor(0.2);
  platform::RoutineHandle any = ads.StartRoutine(ads.ShowAnyAd());
  EXPECT_TRUE(world.RunUntil([&] { return !any.IsRunning(); }, 10));
  EXPECT_FALSE(ads.RewardPending);
  world.RunFor(0.2);  // reloaded, fills normally
  ASSERT_TRUE(ads.Provider(Kind::Interstitial)->CanShowAd());
  platform::RoutineHandle ordinary = ads.StartRoutine(ads.ShowInterstitialAd(true));
  world.Frame();
  EXPECT_TRUE(world.Driver.Tap("PlaceholderAd/Panel/Close"));
  EXPECT_FALSE(ads.RewardPending);  // the earlier failed show does not turn this one into a reward
}

TEST(AdsMaster, HouseAdAndOtherNetworkInterstitialsNeverCountAsRewardsAndAShowNeverHangsTheGame) {
  ServicesWorld world;
  auto& ads = Scheduler(world, {Network::AdinPlay, Network::None, Network::None});
  ads.Init();
  world.Frame();
  // The network's callbacks are not part of the common provider interface, so the concrete type is
  // needed to play the network's part.
  auto* adinplay = dynamic_cast<AdinPlayInterstitialAdProvider*>(ads.Provider(Kind::Interstitial));
  ASSERT_NE(adinplay, nullptr);
  platform::RoutineHandle any = ads.StartRoutine(ads.ShowAnyAd());
  world.RunFor(2);
  // The show waits for the network to report the close; two seconds without it do not end the
  // wait.
  EXPECT_TRUE(any.IsRunning());
  adinplay->ADINPlayPrerollAdClosedCallback();
  EXPECT_TRUE(world.RunUntil([&] { return !any.IsRunning(); }, 10));
  EXPECT_FALSE(ads.RewardPending);

  // Nothing in this build delivers the network's close: the wait gives up after 60 s of frame time,
  // also while game time stands still.
  world.Runner.GetEngine().GetClock().SetTimeScale(0);
  platform::RoutineHandle stuck = ads.StartRoutine(ads.ShowInterstitialAd(true));
  // At 60 frames a second, 60 * 59 frames are 59 s, just inside the limit. The 90 frames that
  // follow bring the total to 60.5 s, just past it.
  for (int i = 0; i < 60 * 59; ++i) world.Frame();
  EXPECT_TRUE(stuck.IsRunning());
  for (int i = 0; i < 90; ++i) world.Frame();
  EXPECT_FALSE(stuck.IsRunning());
  // Only the wait gives up. The provider still believes its ad is playing, because no callback has
  // told it otherwise.
  EXPECT_TRUE(adinplay->AdPlaying());
}

TEST(AdsMaster, FailedLoadsAreRetriedAfterThirtySecondsThenSixtyWithOneReloadWaiting) {
  {
    ServicesWorld world;
    sdk::MobileAds::SetDefaultOutcome({false, "", "No fill.", false});
    auto& ads = Scheduler(world, {Network::None, Network::AdMob, Network::None});
    ads.Init();
    // A run uses its budget of 3 attempts at once, so the third call marks the end of the first
    // run.
    ASSERT_TRUE(world.RunUntil([] { return sdk::MobileAds::LoadCalls("default-r") == 3; }, 20));
    world.Frame();  // the budget is used up: the first failure of the run
    double last = world.Runner.GetEngine().GetClock().Time();
    int calls = 3;
    std::vector<double> reloads;
    // The limit on the clock ends the loop if reloads stop coming, and the count below then fails
    // instead of the test hanging.
    while (reloads.size() < 4 && world.Runner.GetEngine().GetClock().Time() < 400) {
      world.Frame();
      if (sdk::MobileAds::LoadCalls("default-r") != calls) {
        calls = sdk::MobileAds::LoadCalls("default-r");
        const double now = world.Runner.GetEngine().GetClock().Time();
        // Measures from the end of one run to the first call of the next. The other two calls of
        // that run follow at once and are waited for before the next measurement starts.
        reloads.push_back(now - last);
        ASSERT_TRUE(world.RunUntil([&] { return sdk::MobileAds::LoadCalls("default-r") == calls + 2; }, 20));
        calls += 2;
        world.Frame();
        last = world.Runner.GetEngine().GetClock().Time();
      }
    }
    ASSERT_EQ(reloads.size(), 4u);
    EXPECT_NEAR(reloads[0], 30, 0.1);
    EXPECT_NEAR(reloads[1], 30, 0.1);
    EXPECT_NEAR(reloads[2], 30, 0.1);
    EXPECT_NEAR(reloads[3], 60, 0.1);  // after the fourth failure of the run
    // The count starts at 3 and drops by one with each failed run, without stopping at zero. The
    // first run and four reloads make five failures: 3 - 5 = -2. The wait becomes 60 s once it is
    // below zero, which first happens after the fourth failure.
    EXPECT_EQ(ads.LoadFailuresRemaining(), -2);
  }
  {
    // Two kinds failing together while a reload waits: one reload.
    ServicesWorld world;
    sdk::MobileAds::SetDefaultOutcome({false, "", "No fill.", false});
    auto& ads = Scheduler(world, {Network::AdMob, Network::AdMob, Network::None});
    ads.Init();
    world.RunFor(0.5);
    // Each kind's failed run takes one off the same count: 3 - 2 = 1.
    EXPECT_EQ(ads.LoadFailuresRemaining(), 1);
    EXPECT_TRUE(ads.ReloadWaiting());
    world.RunFor(30);
    // One shared reload gives each unit a second run of three attempts, 3 + 3 = 6. A reload for
    // each failure would have raised these counts further.
    EXPECT_EQ(sdk::MobileAds::LoadCalls("default-i"), 6);
    EXPECT_EQ(sdk::MobileAds::LoadCalls("default-r"), 6);
  }
}

TEST(AdsMaster, ARewardedShowClosedEarlyIsReportedAsStoppedAlsoForAnotherNetwork) {
  ServicesWorld world;
  auto& ads = Scheduler(world, {Network::None, Network::Lifestreet, Network::None});
  struct WaitView : IPopupView {
    void Fill(const PopupData&) override {}
    bool ShowPopup() override { return true; }
  } wait;
  wait.popupName = "PleaseWait";
  ads.PleaseWaitPopup = &wait;
  ads.Init();
  auto* lifestreet = dynamic_cast<LifestreetRewardedAdProvider*>(ads.Provider(Kind::Rewarded));
  ASSERT_NE(lifestreet, nullptr);
  lifestreet->LSRewardedAdLoadedCallback();
  platform::RoutineHandle any = ads.StartRoutine(ads.ShowAnyAd());
  world.Frame();
  // The close comes without the completed callback, which is how this network says that the user
  // left early.
  lifestreet->LSRewardedAdClosedCallback();
  EXPECT_TRUE(world.RunUntil([&] { return !any.IsRunning(); }, 120));
  EXPECT_FALSE(ads.RewardPending);
  EXPECT_EQ(world.Sink->Count("Advertisement{Provider:string=\"AdMob\",EventType:string=\"RewardedStoppedMidShow\","
                              "ErrorMessage:string=\"\"}"),
            1);
  EXPECT_EQ(world.Popups.Lines, (Strings{"show PleaseWait", "close PleaseWait"}));
}

TEST(AdsMaster, ARewardJustAfterTheCloseCountsAndALateOneIsNeverCredited) {
  struct Case {
    const char* what;
    double rewardAfterClose;  // seconds; negative: before the close
    bool counts;
  };
  const Case cases[] = {{"reward before the close", -1, true},
                        {"reward half a second after", 0.5, true},
                        {"reward a second and a half after", 1.5, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ServicesWorld world;
    auto& ads = Scheduler(world, {Network::None, Network::AdMob, Network::None});
    ads.Init();
    world.RunFor(0.2);
    platform::RoutineHandle any = ads.StartRoutine(ads.ShowAnyAd());
    world.Frame();
    // The test acts on the SDK's ad directly and not through taps, because the placeholder's
    // buttons could not deliver a reward after the close.
    std::shared_ptr<sdk::Ad> ad = sdk::MobileAds::Showing();
    ASSERT_NE(ad, nullptr);
    // Changed only now that the first ad is already loaded and showing, so that the reloads after
    // it find nothing.
    sdk::MobileAds::SetDefaultOutcome({false, "", "No fill.", false});  // nothing more to show afterwards
    if (c.rewardAfterClose < 0) ad->EarnReward();
    ad->Close();
    if (c.rewardAfterClose >= 0) {
      world.RunFor(c.rewardAfterClose);
      ad->EarnReward();
    }
    EXPECT_TRUE(world.RunUntil([&] { return !any.IsRunning(); }, 120));
    // The show routine keeps listening for a while after the close: half a second later is still
    // in time, a second and a half is not.
    EXPECT_EQ(ads.RewardPending, c.counts);
    EXPECT_EQ(world.Sink->Count("Advertisement{Provider:string=\"AdMob\",EventType:string=\"RewardedStoppedMidShow\""),
              c.counts ? 0 : 1);
    // The next request never credits what came too late.
    world.RunFor(0.5);
    platform::RoutineHandle next = ads.StartRoutine(ads.ShowAnyAd());
    EXPECT_TRUE(world.RunUntil([&] { return !next.IsRunning(); }, 120));
    // In the first two cases the flag was still set from the earlier reward, so the new request
    // has to clear it itself before it finds that there is nothing to show.
    EXPECT_FALSE(ads.RewardPending);
    EXPECT_TRUE(ads.NoAdsAvailable);
  }
}
