/*
 * Drives the ad and consent services against a headless stage, with taps standing in for the
 * player. Both services keep static state, so each test resets them and hands them its own stage.
 * Requests complete in a later frame: a test calls, steps a frame, and then looks at what the
 * callbacks recorded. Scripts per ad unit and a configured consent state choose between success
 * and failure, and what is shown appears as nodes on the stage that can be found, tapped and
 * drawn.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ads/Consent.h"
#include "platform/ads/MobileAds.h"
#include "platform/engine/HeadlessRunner.h"
#include "platform/render/OffscreenTarget.h"
#include "platform/render/StageRenderer.h"
#include "platform/render/TextureStore.h"
#include "platform/toolkit/Button.h"
#include "platform/toolkit/Fonts.h"
#include "platform/toolkit/HeadlessDriver.h"
#include "platform/toolkit/Image.h"
#include "platform/toolkit/Node.h"
#include "platform/toolkit/Stage.h"
#include "support/TempDir.h"

namespace ads = platform::ads;
namespace tk = platform::toolkit;

namespace {

class AdSdkTest : public ::testing::Test {
protected:
  void SetUp() override {
    ads::MobileAds::ResetForTests();
    ads::ConsentInformation::ResetForTests();
    // Set after the reset, and again after each reset inside a test that needs a dialog, so that
    // the service draws on this fixture's stage.
    ads::MobileAds::SetStage(&_stage);
    ads::ConsentInformation::SetStage(&_stage);
  }
  // Runs before the members are destroyed, so the static services let go of the stage while it
  // still exists.
  void TearDown() override {
    ads::MobileAds::ResetForTests();
    ads::ConsentInformation::ResetForTests();
  }
  // Steps the runner, which delivers pending callbacks, and then the stage. Where a test calls the
  // stage's Update(0) alone, it refreshes the nodes without letting time pass or callbacks arrive.
  void Frame() {
    _runner.Step();
    _stage.Update(1.0f / 60);
  }
  // Returns the ad, or null when the load failed. The callback refers to locals of this function,
  // so it has to arrive within the one frame stepped below. A given error is overwritten on
  // success too, which clears what an earlier load left there.
  std::shared_ptr<ads::Ad> Load(ads::AdFormat format, const std::string& unit, std::optional<ads::AdError>* error = nullptr) {
    std::shared_ptr<ads::Ad> loaded;
    bool done = false;
    ads::MobileAds::Load(format, unit, {}, [&](std::shared_ptr<ads::Ad> ad, std::optional<ads::AdError> e) {
      loaded = std::move(ad);
      if (error) *error = e;
      done = true;
    });
    EXPECT_FALSE(done) << "a load completes in a later frame, never inside the call";
    Frame();
    EXPECT_TRUE(done);
    return loaded;
  }

  testing_support::TempDir _dataDir;
  platform::HeadlessRunner _runner;
  tk::Stage _stage;
  tk::HeadlessDriver _driver{_stage};
};

}  // namespace

TEST_F(AdSdkTest, LoadsFillOrFailAsScriptedPerUnit) {
  // Scripts for a unit queue up and each load uses one: the first load fails with this message,
  // the second fills from the named network.
  ads::MobileAds::Script("unit-a", {false, "", "No fill.", false});
  ads::MobileAds::Script("unit-a", {true, "LowPayingNetwork", "", false});
  std::optional<ads::AdError> error;
  EXPECT_EQ(Load(ads::AdFormat::Rewarded, "unit-a", &error), nullptr);
  ASSERT_TRUE(error);
  EXPECT_EQ(error->Message, "No fill.");
  auto second = Load(ads::AdFormat::Rewarded, "unit-a", &error);
  ASSERT_TRUE(second);
  EXPECT_FALSE(error);
  EXPECT_EQ(second->LoadedAdSourceInstanceName(), "LowPayingNetwork");
  EXPECT_EQ(second->AdUnitId(), "unit-a");
  auto third = Load(ads::AdFormat::Interstitial, "unit-a");  // the script is used up: the default fills
  ASSERT_TRUE(third);
  EXPECT_EQ(third->LoadedAdSourceInstanceName(), "PlaceholderNetwork");
  EXPECT_EQ(Load(ads::AdFormat::Interstitial, "", &error), nullptr);  // no unit: refused
  // Counts the failed load and the unscripted one as well. The load with the empty unit name is
  // not charged to this unit.
  EXPECT_EQ(ads::MobileAds::LoadCalls("unit-a"), 3);

  bool started = false;
  ads::MobileAds::Initialize([&] { started = true; });
  EXPECT_FALSE(started);
  Frame();
  EXPECT_TRUE(started);
}

TEST_F(AdSdkTest, AnInterstitialShowsAPlaceholderThatClosesOnItsButton) {
  auto ad = Load(ads::AdFormat::Interstitial, "inter");
  int closed = 0;
  ad->OnAdFullScreenContentClosed = [&] { ++closed; };
  ad->Show();
  // The placeholder's nodes are looked up after a stage update, both when it appears and when it
  // goes away.
  _stage.Update(0);
  EXPECT_EQ(ads::MobileAds::Showing(), ad);
  ASSERT_NE(_stage.FindOrNull("PlaceholderAd/Panel/Close"), nullptr);
  EXPECT_EQ(_stage.FindOrNull("PlaceholderAd/Panel/Reward"), nullptr);
  EXPECT_TRUE(_driver.Tap("PlaceholderAd/Panel/Close"));
  EXPECT_EQ(closed, 1);
  EXPECT_FALSE(ad->Showing());
  EXPECT_EQ(ads::MobileAds::Showing(), nullptr);
  _stage.Update(0);
  EXPECT_EQ(_stage.FindOrNull("PlaceholderAd"), nullptr);
  // Closing an ad that is already closed does nothing, so the callback count stays at 1.
  ad->Close();
  EXPECT_EQ(closed, 1);
}

TEST_F(AdSdkTest, TheRewardComesOncePerShowAlsoWhenReportedAfterTheClose) {
  auto ad = Load(ads::AdFormat::RewardedInterstitial, "rewarded");
  std::vector<std::string> events;
  ad->OnAdFullScreenContentClosed = [&] { events.push_back("closed"); };
  ad->Show([&] { events.push_back("reward"); });
  _stage.Update(0);
  EXPECT_TRUE(_driver.Tap("PlaceholderAd/Panel/Reward"));
  // The button stays tappable after the reward, yet the second tap adds no event.
  EXPECT_TRUE(_driver.Tap("PlaceholderAd/Panel/Reward"));
  EXPECT_TRUE(_driver.Tap("PlaceholderAd/Panel/Close"));
  EXPECT_EQ(events, (std::vector<std::string>{"reward", "closed"}));

  auto late = Load(ads::AdFormat::Rewarded, "rewarded");
  events.clear();
  late->OnAdFullScreenContentClosed = [&] { events.push_back("closed"); };
  late->Show([&] { events.push_back("reward"); });
  late->Close();
  // A network may report the reward after the ad has closed. It still arrives, behind the close
  // event, and the repeat on the next line is dropped.
  late->EarnReward();
  late->EarnReward();
  EXPECT_EQ(events, (std::vector<std::string>{"closed", "reward"}));
}

TEST_F(AdSdkTest, AFailureToShowIsReportedAndNothingIsDrawn) {
  // This unit loads normally, and the last field makes its showing fail, so the error takes the
  // route of the show callback and not that of the load.
  ads::MobileAds::Script("broken", {true, "PlaceholderNetwork", "", true});
  auto ad = Load(ads::AdFormat::Interstitial, "broken");
  std::vector<std::string> failures;
  ad->OnAdFullScreenContentFailed = [&](const ads::AdError& e) { failures.push_back(e.Message); };
  ad->Show();
  // The failure is reported a frame later and not inside Show, so a caller can finish its own work
  // first.
  EXPECT_TRUE(failures.empty());
  Frame();
  ASSERT_EQ(failures.size(), 1u);
  EXPECT_EQ(_stage.FindOrNull("PlaceholderAd"), nullptr);

  auto twice = Load(ads::AdFormat::Interstitial, "fine");
  twice->OnAdFullScreenContentFailed = [&](const ads::AdError& e) { failures.push_back(e.Message); };
  twice->Show();
  twice->Close();
  twice->Show();  // an ad shows once
  Frame();
  // One failure came from the broken unit and one from the second Show. The first showing of this
  // ad and its close added none.
  EXPECT_EQ(failures.size(), 2u);

  auto destroyed = Load(ads::AdFormat::Rewarded, "fine");
  int closed = 0;
  destroyed->OnAdFullScreenContentClosed = [&] { ++closed; };
  destroyed->Show([] {});
  // Destroying removes the placeholder without a close event, and a later Close stays silent too.
  // Code that waits for the close event must not destroy the ad first.
  destroyed->Destroy();
  _stage.Update(0);
  EXPECT_EQ(_stage.FindOrNull("PlaceholderAd"), nullptr);
  destroyed->Close();
  EXPECT_EQ(closed, 0);
}

TEST_F(AdSdkTest, ThePlaceholderCoversEverythingBelowAndIsDrawnByTheRenderer) {
  tk::Node& menu = _stage.CreateCanvas("Menu", 5);
  tk::Node& play = menu.CreateChild("Play");
  // Fills the 1080 by 1920 canvas, so the button is reachable wherever the driver aims until the
  // ad covers it.
  play.Rect().SetSizeDelta({1080, 1920});
  play.Add<tk::Image>();
  play.Add<tk::Button>();
  _stage.Update(0);
  EXPECT_TRUE(_driver.Reaches(play));
  auto ad = Load(ads::AdFormat::Rewarded, "cover");
  ad->Show([] {});
  _stage.Update(0);
  EXPECT_FALSE(_driver.Reaches(play));

  // Half the canvas size in each direction, which is why the aim point is divided by 2 before a
  // pixel is read.
  platform::render::OffscreenTarget target(540, 960);
  ASSERT_TRUE(target.Ok());
  platform::render::TextureStore textures(target.Renderer());
  platform::render::StageRenderer renderer(target.Renderer(), textures, tk::FontRegistry::Default());
  renderer.Draw(_stage);
  const platform::render::Pixmap frame = target.Read();
  // The close button's centre (canvas units -> half-size pixels) carries the button colour.
  const tk::Vec2 aim = _driver.AimPoint(*_stage.FindOrNull("PlaceholderAd/Panel/Close"));
  // Samples 70 pixels, or 140 canvas units, to the left of the aim point. The limits below ask for
  // a clearly blue pixel and not for one exact colour.
  const auto pixel = frame.At(static_cast<int>(aim.x / 2) - 70, static_cast<int>(aim.y / 2));
  EXPECT_LT(pixel.r, 40);
  EXPECT_GT(pixel.b, 140);
}

TEST_F(AdSdkTest, ConsentIsAskedOnceWhenRequiredAndItsAnswerDecidesWhetherAdsMayBeRequested) {
  std::vector<std::string> done;
  auto record = [&](std::optional<ads::FormError> e) { done.push_back(e ? e->Message : "ok"); };

  // Not required: no dialog, ads allowed once the information is updated.
  ads::ConsentInformation::Update(record);
  Frame();
  ads::ConsentForm::LoadAndShowConsentFormIfRequired(record);
  Frame();
  EXPECT_EQ(done, (std::vector<std::string>{"ok", "ok"}));
  EXPECT_TRUE(ads::ConsentInformation::CanRequestAds());

  // Required: the dialog waits for the player; declining forbids ads and is kept.
  ads::ConsentInformation::ResetForTests();
  ads::ConsentInformation::SetStage(&_stage);
  // The first field makes consent required. The second, empty here, is the error text for the
  // update, as the last part of this test shows.
  ads::ConsentInformation::Configure({true, std::nullopt, std::nullopt});
  done.clear();
  ads::ConsentInformation::Update(record);
  Frame();
  // A finished update is not enough when consent is required: ads stay forbidden until the player
  // has answered.
  EXPECT_FALSE(ads::ConsentInformation::CanRequestAds());
  ads::ConsentForm::LoadAndShowConsentFormIfRequired(record);
  Frame();
  _stage.Update(0);
  EXPECT_TRUE(ads::ConsentInformation::DialogShowing());
  // The form's callback is held back while the dialog is open. The one entry comes from the
  // update, and the tap below adds the second.
  EXPECT_EQ(done, std::vector<std::string>{"ok"});
  EXPECT_TRUE(_driver.Tap("ConsentDialog/Panel/DoNotConsent"));
  EXPECT_EQ(done, (std::vector<std::string>{"ok", "ok"}));
  EXPECT_FALSE(ads::ConsentInformation::CanRequestAds());
  _stage.Update(0);
  EXPECT_EQ(_stage.FindOrNull("ConsentDialog"), nullptr);
  ads::ConsentForm::LoadAndShowConsentFormIfRequired(record);  // answered: no second dialog
  Frame();
  EXPECT_FALSE(ads::ConsentInformation::DialogShowing());
  // The callback still arrives although no dialog opens, so a start-up sequence that waits for it
  // goes on.
  EXPECT_EQ(done.size(), 3u);

  // A failing update reports its message; without an update only a stored consent allows ads.
  ads::ConsentInformation::ResetForTests();
  ads::ConsentInformation::Configure({true, std::string("network down"), std::nullopt});
  done.clear();
  ads::ConsentInformation::Update(record);
  Frame();
  EXPECT_EQ(done, std::vector<std::string>{"network down"});
  EXPECT_FALSE(ads::ConsentInformation::CanRequestAds());
}
