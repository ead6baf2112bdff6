#include "backend/account/DatabaseMaster.h"
#include "core/PlayerData.h"
#include <gtest/gtest.h>

#include <string>

#include "ProgramWorld.h"
#include "core/MavoGameSettings.h"
#include "core/flow/MavoFlowMaster.h"
#include "platform/ads/MobileAds.h"
#include "ui/popups/BasePopupManager.h"

namespace program_testing {
namespace {

namespace ads = platform::ads;
using Location = BaseFlowMaster::VideoAdRewardCalledLocation;

bool PopupOpen(const std::string& analyticsName) {
  if (!BasePopupManager::Instance) return false;
  for (const auto& open : BasePopupManager::Instance->OpenPopups())
    if (open.Data && open.Data->AnalyticsName == analyticsName) return true;
  return false;
}

// The shop's rewarded video through the real ad scheduler and the stand-in SDK: watched to its reward it
// credits the shop's reward once; closed early it credits nothing; with no ad to show the player is told.
TEST(ProgramRewardedAd, TheShopVideoCreditsOnlyAWatchedAd) {
  struct Case {
    const char* name;
    bool fill;
    bool earn;
    bool credited;
    bool unavailablePopup;
  };
  const Case cases[] = {
      {"watched to its reward", true, true, true, false},
      {"closed before the reward", true, false, false, false},
      {"no ad to show", false, false, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ads::MobileAds::ResetForTests();
    ads::LoadOutcome outcome;
    outcome.Fill = c.fill;
    ads::MobileAds::SetDefaultOutcome(outcome);
    ProgramWorld world;
    ASSERT_TRUE(world.RunUntil([&] { return world.Game->InMainMenu(); }, 10));
    ASSERT_TRUE(world.RunUntil([&] { return world.LoggedIn(); }, 60)) << "the record merged with the account's";
    world.RunUntil([] { return false; }, 5);  // the scheduler's first loads complete
    const int before = world.Game->Main.Backend.Database->Player()->GoldCoins;
    const int reward = world.Game->Main.Settings->GetRewardedVideoAdReward(before);
    ASSERT_GT(reward, 0);

    world.Game->Main.Flow->RewardedVideoAdRequested(Location::Shop);
    if (c.fill) {
      ASSERT_TRUE(world.RunUntil([] { return ads::MobileAds::Showing() != nullptr; }, 10));
      if (c.earn) ads::MobileAds::Showing()->EarnReward();
      ads::MobileAds::Showing()->Close();
    }
    world.RunUntil([] { return false; }, 5);  // past the grace time for a late reward
    EXPECT_EQ(world.Game->Main.Backend.Database->Player()->GoldCoins, before + (c.credited ? reward : 0));
    EXPECT_EQ(PopupOpen("RewardedAdComplete"), c.credited);
    EXPECT_EQ(PopupOpen("RewardedAdsCurrentlyUnavailable"), c.unavailablePopup);

    // A second request starts clean: nothing left over from the first is credited.
    const int after = world.Game->Main.Backend.Database->Player()->GoldCoins;
    ads::MobileAds::SetDefaultOutcome(ads::LoadOutcome{});
    world.RunUntil([] { return false; }, 40);  // the scheduler reloads
    world.Game->Main.Flow->RewardedVideoAdRequested(Location::Shop);
    if (ads::MobileAds::Showing()) ads::MobileAds::Showing()->Close();
    world.RunUntil([] { return false; }, 5);
    EXPECT_EQ(world.Game->Main.Backend.Database->Player()->GoldCoins, after);
  }
  ads::MobileAds::ResetForTests();
}

}  // namespace
}  // namespace program_testing
