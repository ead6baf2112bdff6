/*
 * Drives the ad providers by hand against a scripted ad SDK and checks the events, log lines and
 * states that follow. An AdMob provider goes through Init, a frame in which the SDK starts,
 * LoadAd, frames in which the loads are answered, and ShowAd, after which the placeholder ad is
 * tapped. Outcomes given to Script are used up in order for their unit, and a unit without a
 * script fills. The SDK's start-up and the consent state are shared by the AdMob providers, so the
 * order of the Init calls matters. The other networks are driven through their callbacks instead.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/ads/Consent.h"
#include "platform/ads/MobileAds.h"
#include "platform/phone/CrashKeys.h"
#include "services/ads/BaseAdMobProvider.h"
#include "services/ads/BaseAdsMaster.h"
#include "services/ads/OtherNetworkAdProviders.h"
#include "support/ServicesWorld.h"

namespace sdk = platform::ads;
using services_test::ServicesWorld;
using Strings = std::vector<std::string>;

namespace {

// Counts a provider's three events.
struct EventCounts {
  int inited = 0;
  int failed = 0;
  int finished = 0;
  // The handlers keep this object's address, so it must stay where it is for as long as the
  // provider can raise an event.
  void Watch(IAdProvider& provider) {
    provider.EInited().Subscribe([this] { ++inited; });
    provider.EFailedToLoadAd().Subscribe([this] { ++failed; });
    provider.EFinishedAd().Subscribe([this] { ++finished; });
  }
};

// A provider of each AdMob kind, started and ready.
struct Ready {
  // The interstitial is initialised first and is therefore the one that starts the SDK. The single
  // frame completes that start, after which all three kinds accept a load.
  explicit Ready(ServicesWorld& world) {
    interstitial.Init();
    rewarded.Init();
    rewardedInterstitial.Init();
    world.Frame();
  }
  AdMobInterstitialAdProvider interstitial;
  AdMobRewardedAdProvider rewarded;
  AdMobRewardedInterstitialAdProvider rewardedInterstitial;
};

// Steps two frames more than the budget, for example 5 frames for a budget of 3, which is enough
// for a load that fails on each attempt to reach its end.
void Load(ServicesWorld& world, IAdProvider& provider, const std::string& unit, int budget,
          std::optional<std::vector<std::string>> leastFavourable = std::nullopt) {
  provider.LoadAd(unit, budget, leastFavourable);
  for (int i = 0; i < budget + 2; ++i) world.Frame();
}

}  // namespace

TEST(AdProviders, TheSdkStartsOnceAndOnlyTheProviderThatStartedItRaisesInited) {
  ServicesWorld world;
  AdMobInterstitialAdProvider interstitial;
  AdMobRewardedAdProvider rewarded;
  AdMobRewardedInterstitialAdProvider rewardedInterstitial;
  EventCounts first, second, third;
  first.Watch(interstitial);
  second.Watch(rewarded);
  third.Watch(rewardedInterstitial);
  interstitial.Init();
  rewarded.Init();
  rewardedInterstitial.Init();
  // The start-up completes only in the next frame; until then a provider must not ask for a load.
  EXPECT_FALSE(interstitial.AdShouldLoad());
  world.Frame();
  EXPECT_EQ(sdk::MobileAds::InitializeCalls(), 1);
  // The two providers that found the start-up already under way become ready without raising their
  // own event. Code that needs to know whether one of them can load has to ask AdShouldLoad and
  // not wait for its EInited.
  EXPECT_EQ(first.inited + second.inited + third.inited, 1);
  EXPECT_EQ(first.inited, 1);
  for (IAdProvider* p : std::initializer_list<IAdProvider*>{&interstitial, &rewarded, &rewardedInterstitial}) {
    EXPECT_TRUE(p->AdShouldLoad());
    EXPECT_FALSE(p->CanShowAd());
  }
  // Consent is not asked for here, so the key is never written and Get returns an empty optional.
  EXPECT_FALSE(platform::CrashKeys::Get("GatherConsentState"));
}

TEST(AdProviders, WithConsentRequiredAndRefusedNoAdMobProviderEverLoads) {
  ServicesWorld world;
  // This flag is static and is read during the start-up, so it has to be set before Init.
  BaseAdsMaster::GatherConsent = true;
  sdk::ConsentInformation::Configure({true, std::nullopt, std::nullopt});
  AdMobRewardedAdProvider rewarded;
  EventCounts counts;
  counts.Watch(rewarded);
  rewarded.Init();
  EXPECT_EQ(platform::CrashKeys::Get("GatherConsentState"), "Start");
  world.Frame();
  world.Frame();
  ASSERT_TRUE(sdk::ConsentInformation::DialogShowing());
  EXPECT_TRUE(world.Driver.Tap("ConsentDialog/Panel/DoNotConsent"));
  // Finished means that the question was answered, not that consent was given: a refusal writes it
  // too.
  EXPECT_EQ(platform::CrashKeys::Get("GatherConsentState"), "Finished");
  world.RunFor(1.0);
  rewarded.Init();  // a later start-up does nothing either
  world.RunFor(1.0);
  EXPECT_EQ(sdk::MobileAds::InitializeCalls(), 0);
  EXPECT_EQ(counts.inited, 0);
  EXPECT_FALSE(rewarded.AdShouldLoad());
  // The shared flag stays set after a refusal, so the start-up still counts as under way and the
  // SDK is never reached.
  EXPECT_TRUE(BaseAdMobProvider::IsIniting());

  // Consent given: the start-up goes on to the SDK.
  BaseAdMobProvider::ResetForTests();
  // The reset is followed by a new stage and configuration, both of which the dialog needs before
  // the second Init asks for it.
  sdk::ConsentInformation::ResetForTests();
  sdk::ConsentInformation::SetStage(&world.Stage);
  sdk::ConsentInformation::Configure({true, std::nullopt, std::nullopt});
  AdMobInterstitialAdProvider interstitial;
  interstitial.Init();
  world.Frame();
  world.Frame();
  EXPECT_TRUE(world.Driver.Tap("ConsentDialog/Panel/Consent"));
  world.Frame();
  EXPECT_TRUE(interstitial.AdShouldLoad());
}

TEST(AdProviders, ABudgetOfZeroOnlyReportsThatTheRetriesAreUsedUp) {
  ServicesWorld world;
  Ready ready(world);
  EventCounts counts;
  counts.Watch(ready.rewarded);
  ready.rewarded.LoadAd("unit-r", 0, std::nullopt);
  // The report comes within LoadAd itself, before a frame has passed, and no request goes to the
  // SDK. The failure event is raised as well, so a caller that retries on it is told in the same
  // way as after real attempts.
  EXPECT_EQ(world.AdEvents(), Strings{"RewardedLoadTimedOut unit-r"});
  EXPECT_EQ(counts.failed, 1);
  EXPECT_TRUE(ready.rewarded.AdShouldLoad());
  EXPECT_EQ(sdk::MobileAds::TotalLoadCalls(), 0);
}

TEST(AdProviders, EachKindReportsItsStepsAndRetriesAFailedLoadAtOnce) {
  ServicesWorld world;
  Ready ready(world);
  // The fields of an outcome are: whether the load fills, the source it fills from, the error
  // text, and whether the ad fails when it is shown.
  sdk::MobileAds::Script("unit-i", {false, "", "No fill.", false});
  sdk::MobileAds::Script("unit-i", {false, "", "Timeout.", false});
  sdk::MobileAds::Script("unit-i", {false, "", "No fill.", false});
  EventCounts counts;
  counts.Watch(ready.interstitial);
  Load(world, ready.interstitial, "unit-i", 3);
  EXPECT_EQ(world.AdEvents(), (Strings{"InterstitialStartLoad unit-i", "InterstitialFailedToLoad unit-i",
                                       "InterstitialStartLoad unit-i", "InterstitialFailedToLoad unit-i",
                                       "InterstitialStartLoad unit-i", "InterstitialFailedToLoad unit-i",
                                       "InterstitialLoadTimedOut unit-i"}));
  // One event stands for the whole run of three failed attempts, not one for each, so the
  // scheduler counts runs.
  EXPECT_EQ(counts.failed, 1);
  EXPECT_FALSE(ready.interstitial.CanShowAd());
  EXPECT_TRUE(ready.interstitial.AdShouldLoad());
  // The closing LoadTimedOut line has an empty message; the SDK's error texts are on the
  // FailedToLoad lines before it.
  EXPECT_NE(world.Sink->Lines.back().find("ErrorMessage:string=\"\""), std::string::npos);
  const Strings failures = world.Sink->Starting("Advertisement{Provider:string=\"AdMob\",EventType:string=\"InterstitialFailedToLoad\"");
  ASSERT_EQ(failures.size(), 3u);
  EXPECT_NE(failures[1].find("ErrorMessage:string=\"Timeout.\""), std::string::npos);

  // The rewarded kinds: loaded, shown, rewarded.
  struct Kind {
    IAdProvider& provider;
    const char* prefix;
  };
  for (Kind kind : {Kind{ready.rewarded, "Rewarded"}, Kind{ready.rewardedInterstitial, "RewardedInterstitial"}}) {
    SCOPED_TRACE(kind.prefix);
    // The sink gathers lines for the whole test, so it is emptied to compare this kind's lines
    // alone.
    world.Sink->Lines.clear();
    EventCounts events;
    events.Watch(kind.provider);
    Load(world, kind.provider, "unit-x", 3);
    ASSERT_TRUE(kind.provider.CanShowAd());
    EXPECT_FALSE(kind.provider.AdShouldLoad());
    kind.provider.ShowAd();
    EXPECT_TRUE(kind.provider.AdPlaying());
    EXPECT_FALSE(kind.provider.CanShowAd());
    world.Frame();
    EXPECT_TRUE(world.Driver.Tap("PlaceholderAd/Panel/Reward"));
    EXPECT_EQ(events.finished, 1);  // the reward, while the ad still shows
    EXPECT_TRUE(world.Driver.Tap("PlaceholderAd/Panel/Close"));
    // The reward has already raised the event, and the close must not raise it a second time. The
    // close does end AdPlaying and frees the provider for its next load.
    EXPECT_EQ(events.finished, 1);
    EXPECT_FALSE(kind.provider.AdPlaying());
    EXPECT_TRUE(kind.provider.AdShouldLoad());
    const std::string p = kind.prefix;
    EXPECT_EQ(world.AdEvents(), (Strings{p + "StartLoad unit-x", p + "SuccessfullyLoaded unit-x", p + "Show unit-x",
                                         p + "Completed unit-x"}));
  }
}

TEST(AdProviders, ClosingAnInterstitialFinishesItAndClosingARewardedAdEarlyDoesNot) {
  ServicesWorld world;
  Ready ready(world);
  EventCounts interstitial, rewarded;
  interstitial.Watch(ready.interstitial);
  rewarded.Watch(ready.rewarded);
  Load(world, ready.interstitial, "i", 3);
  ready.interstitial.ShowAd();
  world.Frame();
  EXPECT_TRUE(world.Driver.Tap("PlaceholderAd/Panel/Close"));
  // An interstitial has no reward step, so its close is what finishes it.
  EXPECT_EQ(interstitial.finished, 1);

  Load(world, ready.rewarded, "r", 3);
  ready.rewarded.ShowAd();
  world.Frame();
  EXPECT_TRUE(world.Driver.Tap("PlaceholderAd/Panel/Close"));
  EXPECT_EQ(rewarded.finished, 0);
  // An ad that was shown is spent even if it earned nothing, so it is dropped and a new one has to
  // be loaded.
  EXPECT_FALSE(ready.rewarded.HoldsAd());
}

TEST(AdProviders, APriorityLoadRefusesLeastFavourableSources) {
  ServicesWorld world;
  Ready ready(world);
  const std::vector<std::string> avoid{"CheapNetwork", "SlowNetwork"};
  sdk::MobileAds::Script("p", {true, "CheapNetwork", "", false});
  sdk::MobileAds::Script("p", {true, "SlowNetwork", "", false});
  sdk::MobileAds::Script("p", {true, "GoodNetwork", "", false});
  Load(world, ready.rewarded, "p", 3, avoid);
  // The first two fills come from sources to avoid and are turned down, each costing one attempt;
  // the third is kept, which uses the budget of 3 exactly.
  EXPECT_EQ(sdk::MobileAds::LoadCalls("p"), 3);
  ASSERT_TRUE(ready.rewarded.CanShowAd());
  EXPECT_EQ(world.AdEvents().back(), "RewardedSuccessfullyLoaded p");

  // A first ad from any other source is kept at once.
  sdk::MobileAds::Script("q", {true, "GoodNetwork", "", false});
  Load(world, ready.rewardedInterstitial, "q", 3, avoid);
  EXPECT_EQ(sdk::MobileAds::LoadCalls("q"), 1);
  EXPECT_TRUE(ready.rewardedInterstitial.CanShowAd());

  // On the last attempt a refused ad leaves the provider idle, without an ad and without an event.
  EventCounts counts;
  counts.Watch(ready.interstitial);
  sdk::MobileAds::Script("last", {true, "CheapNetwork", "", false});
  world.Sink->Lines.clear();
  Load(world, ready.interstitial, "last", 1, avoid);
  EXPECT_EQ(world.AdEvents(), Strings{"InterstitialStartLoad last"});
  // Unlike a failed load, this ending raises nothing. A caller that waits for the failure event
  // would not hear of it and has to look at AdShouldLoad.
  EXPECT_EQ(counts.failed, 0);
  EXPECT_FALSE(ready.interstitial.HoldsAd());
  EXPECT_TRUE(ready.interstitial.AdShouldLoad());
  EXPECT_FALSE(ready.interstitial.CanShowAd());
}

TEST(AdProviders, AfterAFailedLoadTheRewardedKindsAcceptAnySourceAndTheInterstitialDoesNot) {
  ServicesWorld world;
  Ready ready(world);
  const std::vector<std::string> avoid{"CheapNetwork"};
  for (const char* unit : {"r", "i"}) {
    sdk::MobileAds::Script(unit, {false, "", "No fill.", false});
    sdk::MobileAds::Script(unit, {true, "CheapNetwork", "", false});
    sdk::MobileAds::Script(unit, {true, "GoodNetwork", "", false});
  }
  Load(world, ready.rewarded, "r", 3, avoid);
  // Attempt 1 fails, and attempt 2 brings CheapNetwork, which is now accepted although it is on
  // the list: 2 calls.
  EXPECT_EQ(sdk::MobileAds::LoadCalls("r"), 2);
  EXPECT_TRUE(ready.rewarded.CanShowAd());
  Load(world, ready.interstitial, "i", 3, avoid);
  // The interstitial still turns CheapNetwork down on attempt 2 and goes on to GoodNetwork: 3
  // calls.
  EXPECT_EQ(sdk::MobileAds::LoadCalls("i"), 3);
  EXPECT_TRUE(ready.interstitial.CanShowAd());
}

TEST(AdProviders, ALaterLoadSupersedesOneUnderWayAndAFailureToShowDropsTheAdSilently) {
  ServicesWorld world;
  Ready ready(world);
  sdk::MobileAds::Script("first", {true, "A", "", false});
  sdk::MobileAds::Script("second", {true, "B", "", true});
  ready.interstitial.LoadAd("first", 3, std::nullopt);
  ready.interstitial.LoadAd("second", 3, std::nullopt);
  world.Frame();
  // Both requests were started, but the answer to the first is ignored even though it would have
  // filled: no line is written for it and its ad is not held.
  EXPECT_EQ(world.AdEvents(), (Strings{"InterstitialStartLoad first", "InterstitialStartLoad second",
                                       "InterstitialSuccessfullyLoaded second"}));
  ASSERT_TRUE(ready.interstitial.CanShowAd());
  EXPECT_EQ(ready.interstitial.LastKnownAdUnitID(), "second");

  EventCounts counts;
  counts.Watch(ready.interstitial);
  world.Sink->Lines.clear();
  ready.interstitial.ShowAd();
  // The failure to show is reported only in the next frame, so the provider counts as playing
  // until then.
  EXPECT_TRUE(ready.interstitial.AdPlaying());
  world.Frame();
  EXPECT_FALSE(ready.interstitial.AdPlaying());
  EXPECT_FALSE(ready.interstitial.HoldsAd());
  EXPECT_TRUE(ready.interstitial.AdShouldLoad());
  // Neither event follows a failure to show. Whoever waits for the end of a show must watch
  // AdPlaying as well as the events.
  EXPECT_EQ(counts.finished + counts.failed, 0);
  EXPECT_EQ(world.AdEvents(), Strings{"InterstitialShow second"});

  // Showing with no ad held does nothing, so whoever waits for the show is not kept waiting.
  ready.interstitial.ShowAd();
  EXPECT_FALSE(ready.interstitial.AdPlaying());
}

TEST(AdProviders, TheOtherNetworksKeepTheirStateAndTakeTheirCallbacks) {
  ServicesWorld world;
  auto& lifestreet = world.Add<LifestreetRewardedAdProvider>();
  struct WaitView : IPopupView {
    void Fill(const PopupData&) override {}
    bool ShowPopup() override { return true; }
  } wait;
  wait.popupName = "PleaseWait";
  lifestreet.PleaseWaitPopup = &wait;
  EventCounts counts;
  counts.Watch(lifestreet);
  EXPECT_TRUE(lifestreet.CanShowAd());  // before any load and before Init
  EXPECT_FALSE(lifestreet.AdShouldLoad());
  lifestreet.Init();
  EXPECT_EQ(counts.inited, 1);
  EXPECT_TRUE(lifestreet.AdShouldLoad());
  lifestreet.LoadAd("ignored", 3, std::nullopt);
  // A load withdraws the readiness the provider had from the start, until the network's loaded
  // callback gives it back.
  EXPECT_FALSE(lifestreet.CanShowAd());
  lifestreet.LSRewardedAdLoadedCallback();
  lifestreet.ShowAd();
  EXPECT_TRUE(lifestreet.AdPlaying());
  lifestreet.LSRewardedAdCompletedCallback();
  EXPECT_EQ(counts.finished, 1);
  EXPECT_FALSE(lifestreet.AdPlaying());
  // The callback for an empty network only takes the readiness away; the failure event is not
  // raised, as the count below confirms.
  lifestreet.LSNoRewardedAdsAvailableCallback();
  EXPECT_FALSE(lifestreet.CanShowAd());
  EXPECT_EQ(world.Popups.Lines, (Strings{"show PleaseWait", "close PleaseWait"}));
  EXPECT_EQ(counts.failed, 0);

  auto& adinplay = world.Add<AdinPlayInterstitialAdProvider>();
  EventCounts adinplayCounts;
  adinplayCounts.Watch(adinplay);
  adinplay.Init();
  EXPECT_EQ(adinplayCounts.inited, 1);
  // This network takes no load request: it can show from the start, so AdShouldLoad stays false
  // even after Init.
  EXPECT_FALSE(adinplay.AdShouldLoad());
  EXPECT_TRUE(adinplay.CanShowAd());
  adinplay.ShowAd();
  EXPECT_TRUE(adinplay.AdPlaying());
  adinplay.ADINPlayPrerollAdClosedCallback();
  EXPECT_FALSE(adinplay.AdPlaying());
  adinplay.ADINPlayNoPrerollAdsAvailableCallback();
  EXPECT_FALSE(adinplay.CanShowAd());
  // The close of a preroll ends AdPlaying without a finished event, so a show has to be followed
  // by its state here.
  EXPECT_EQ(adinplayCounts.finished + adinplayCounts.failed, 0);
}
