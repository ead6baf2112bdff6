// The flow's side of the reward screens: the level-up popup's buttons, the daily-bonus screen's collect and
// refresh, and the resume of a saved offline tournament.
#include <gtest/gtest.h>

#include "FlowFixture.h"
#include "game/BaseGameData.h"
#include "game/BasePreGameData.h"
#include "game/MavoGameData.h"
#include "platform/engine/GameObject.h"
#include "ui/popups/rewards/MavoLevelUpPopup.h"
#include "ui/shop/DailyBonusView.h"

namespace flow_testing {
namespace {

using Location = BaseFlowMaster::VideoAdRewardCalledLocation;

// The player-data master's daily-bonus calls, counted.
class BonusDatabase : public OfflineDatabase {
public:
  int Checks = 0;
  int Collects = 0;
  void CheckDailyBonus() override { ++Checks; }
  void CollectDailyBonus() override { ++Collects; }
};

class ScreensFixture : public FlowFixture {
public:
  ScreensFixture() {
    Scene().Build([this] {
      platform::GameObject& object = Scene().CreateObject("Screens");
      Daily = &object.AddComponent<DailyBonusView>();
      Daily->DatabaseMasterRef = &Bonus;
      Daily->GameSettingsRef = Settings;
      LevelUpView = &object.AddComponent<MavoLevelUpPopup>();
    });
    Bonus.Record = Database.Record;
    Flow->DatabaseMasterRef = &Bonus;
    Flow->DailyBonusViewRef = Daily;
    Flow->LevelUpPopupViewRef = LevelUpView;
  }
  void Report(std::int32_t day, bool taken) {
    auto data = std::make_shared<DailyBonusDays>();
    data->TakeStatus = std::vector<bool>(7, false);
    data->TakeStatus[static_cast<std::size_t>(day)] = taken;
    data->DaysInARow = day;
    data->SecsRemaning = 3600;
    Bonus.EGotDailyBonusDays(data);
  }

  BonusDatabase Bonus;
  DailyBonusView* Daily = nullptr;
  MavoLevelUpPopup* LevelUpView = nullptr;
};

TEST(FlowRewardScreens, TheDailyBonusScreenCollectsTheReportedDayOnceAndRefreshes) {
  ScreensFixture world;
  world.Start();
  world.Daily->Init();
  world.Flow->ShowRewardedAd = [] { return false; };  // the ad closed early: the day's prize is paid anyway
  world.Bonus.Record.GoldCoins = 500;  // first bracket: 100, 150, 200, 300, 500
  world.Report(2, false);
  ASSERT_EQ(world.Flow->ReceivedDailyBonusDaysInARow, 2);
  world.Bonus.EGotDailyBonusDays(nullptr);  // a failed request keeps the day reported before
  ASSERT_EQ(world.Flow->ReceivedDailyBonusDaysInARow, 2);

  world.Daily->EDailyBonusCollectRequested();
  world.Runner.Step();
  EXPECT_EQ(world.Bonus.Record.GoldCoins, 700);
  EXPECT_EQ(world.Bonus.Collects, 1);
  EXPECT_TRUE(world.Popups.Shown.empty()) << "the day's prize has no success popup";

  world.Daily->EUpdateDailyBonuses();
  EXPECT_EQ(world.Bonus.Checks, 1);

  // A day past the five prizes pays nothing and still collects, so the run goes on.
  world.Report(6, false);
  world.Daily->EDailyBonusCollectRequested();
  world.Runner.Step();
  EXPECT_EQ(world.Bonus.Record.GoldCoins, 700);
  EXPECT_EQ(world.Bonus.Collects, 2);
}

// Continue credits the single reward; the double-reward button asks for the level-up ad; a place that
// is no ad place is ignored.
TEST(FlowRewardScreens, TheLevelUpPopupsButtonsReachTheRewards) {
  ScreensFixture world;
  world.Start();
  const int reward = world.Settings->LevelUpReward(world.Bonus.Record.PlayerLevel());
  const int start = world.Bonus.Record.GoldCoins;
  world.LevelUpView->LevelUpContinuePressed();
  EXPECT_EQ(world.Bonus.Record.GoldCoins, start + reward);

  world.LevelUpView->ELevelUpDoubleRewardPressed(7);
  world.LevelUpView->ELevelUpDoubleRewardPressed(-1);
  EXPECT_FALSE(world.Flow->LevelUpRewardButtonPressed());
  world.Flow->ShowRewardedAd = [] { return true; };
  world.LevelUpView->LevelUpDoubleRewardPressed();
  world.Runner.Step();
  EXPECT_EQ(world.Bonus.Record.GoldCoins, start + 3 * reward);
}

TEST(FlowRewardScreens, ASavedTournamentIsResumedFromItsOwnRecords) {
  FlowFixture world;
  world.Start();
  world.Flow->TryReenteringSavedTournamentGame();  // none saved: nothing changes
  EXPECT_FALSE(world.Storage->SavedGameData());

  auto game = std::make_shared<MavoGameData>();
  game->RoundLimit = 3;
  game->PlayersType = BaseGameData::GamePlayersType::Single;
  std::shared_ptr<BasePreGameData> request = BaseGlobalClassFactory::Get().CreatePreGameData();
  request->RoundLimit = 3;
  request->TargetPlayersNum = 4;
  request->PlayersType = BaseGameData::GamePlayersType::Single;
  world.Storage->SetSavedAITournamentGameData(game);
  world.Storage->SetSavedAITournamentPreGameData(request);
  world.Flow->TryReenteringSavedTournamentGame();
  const std::shared_ptr<BaseGameData> saved = world.Storage->SavedGameData();
  ASSERT_TRUE(saved);
  EXPECT_EQ(saved->RoundLimit, 3);
  EXPECT_EQ(world.Storage->SavedPreGameData()->TargetPlayersNum, 4);
  EXPECT_EQ(world.Storage->SavedPreGameData()->RoundLimit, 3);
}

}  // namespace
}  // namespace flow_testing
