#include "core/XPToLevelConverter.h"
#include <gtest/gtest.h>

#include "FlowFixture.h"
#include "core/flow/NullGameView2D.h"

namespace flow_testing {
namespace {

using Location = BaseFlowMaster::VideoAdRewardCalledLocation;

TEST(FlowRewards, ALevelUpAdThatEndsWithoutCreditLeavesTheSingleRewardToTake) {
  FlowFixture world;
  world.Start();
  world.Database.Record.XP = static_cast<std::int32_t>(XPToLevelConverter::Instance->GetXPFromLevel(5));
  ASSERT_EQ(world.Database.Record.PlayerLevel(), 7);
  const int reward = world.Settings->LevelUpReward(7);
  world.Database.Record.GoldCoins = 1000;
  world.Flow->ShowRewardedAd = [] { return false; };  // closed before the end
  world.Flow->RewardedVideoAdRequested(Location::LevelUpReward);
  world.Runner.Step();
  EXPECT_FALSE(world.Flow->LevelUpRewardButtonPressed());
  EXPECT_EQ(world.Database.Record.GoldCoins, 1000);

  world.Flow->LevelUpPopupClosed();  // continue: the single reward
  EXPECT_EQ(world.Database.Record.GoldCoins, 1000 + reward);

  world.Flow->ShowRewardedAd = [] { return true; };  // a second try is watched to the end
  world.Flow->RewardedVideoAdRequested(Location::LevelUpReward);
  world.Runner.Step();
  EXPECT_EQ(world.Database.Record.GoldCoins, 1000 + 3 * reward);
  EXPECT_FALSE(world.Flow->LevelUpRewardButtonPressed());
}

TEST(FlowRewards, NoAdsAvailableShowsTheNoticeAndCreditsNothing) {
  FlowFixture world;
  world.Start();
  world.Database.Record.GoldCoins = 1000;
  world.Flow->RewardedVideoAdRequested(Location::Shop);  // no ad layer in this build
  world.Runner.Step();
  EXPECT_EQ(world.Database.Record.GoldCoins, 1000);
  EXPECT_EQ(world.Popups.Lines.back(), "popup watchvideosandwin");
}

// The daily bonus: the prize of the reported day in the balance's bracket; missing data or a day outside
// the prize list credits nothing. A failed collection takes back exactly what was credited for it, once.
TEST(FlowRewards, DailyBonusCreditAndItsTakeBack) {
  struct Case {
    const char* name;
    std::optional<std::int32_t> day;
    int credited;
  };
  // A balance of 500 is in the first bracket: 100, 150, 200, 300, 500.
  for (const Case& c : {Case{"day 3", 2, 200}, Case{"first day", 0, 100}, Case{"no data", std::nullopt, 0},
                        Case{"day past the list", 5, 0}, Case{"negative day", -1, 0}}) {
    SCOPED_TRACE(c.name);
    FlowFixture world;
    world.Start();
    world.Database.Record.GoldCoins = 500;
    world.Flow->ReceivedDailyBonusDaysInARow = c.day;
    world.Flow->RewardedVideoAdCompleted(Location::DailyBonusItem);
    EXPECT_EQ(world.Database.Record.GoldCoins, 500 + c.credited);
    // The balance may now be in another bracket; the take-back must not care.
    world.Flow->DailyBonusCollectionFailed();
    EXPECT_EQ(world.Database.Record.GoldCoins, 500);
    world.Flow->DailyBonusCollectionFailed();
    EXPECT_EQ(world.Database.Record.GoldCoins, 500);
  }
}

TEST(FlowRewards, ABonusCrossingABracketIsTakenBackInFull) {
  FlowFixture world;
  world.Start();
  world.Database.Record.GoldCoins = 900;  // first bracket; day 5 gives 500 and moves it to the second
  world.Flow->ReceivedDailyBonusDaysInARow = 4;
  world.Flow->RewardedVideoAdCompleted(Location::DailyBonusItem);
  ASSERT_EQ(world.Database.Record.GoldCoins, 1400);
  world.Flow->DailyBonusCollectionFailed();
  EXPECT_EQ(world.Database.Record.GoldCoins, 900);
  EXPECT_EQ(world.Popups.Lines.back(), "popup connectionfailure");
}

TEST(FlowRewards, BackInTheMenuAfterALevelUpShowsTheLevelUpPopupOnce) {
  FlowFixture world;
  world.Start();
  world.Database.Record.XP = 3500;  // level 3 now; the game's 1000 XP crossed 3000
  ASSERT_EQ(world.Database.Record.PlayerLevel(), 3);
  std::vector<std::pair<int, std::string>> fills;
  world.Flow->FillLevelUpPopup = [&](std::int32_t level, const std::string& reward) { fills.emplace_back(level, reward); };
  NullGameView2D view;
  view.endOfGameXP = 1000;
  world.Flow->GameView2DRef = &view;
  world.Flow->SetState(BaseFlowMaster::FlowState::Game);
  world.Flow->ResetFlow(true, true, true);
  world.Runner.RunFor(0.2);
  EXPECT_EQ(fills, (std::vector<std::pair<int, std::string>>{{3, std::to_string(world.Settings->LevelUpReward(3))}}));
  EXPECT_EQ(std::count(world.Popups.Lines.begin(), world.Popups.Lines.end(), "show LevelUp"), 1);
  EXPECT_EQ(world.Analytics.Lines, (std::vector<std::string>{"LevelUp 3"}));
  world.Flow->ResetFlow(false, false, true);  // a second trip with no additions
  world.Runner.RunFor(0.2);
  EXPECT_EQ(fills.size(), 1u);
  world.Flow->GameView2DRef = nullptr;
}

}  // namespace
}  // namespace flow_testing
