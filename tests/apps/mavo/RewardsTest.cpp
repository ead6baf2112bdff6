// The rewards as a player meets them in the program over the embedded service and the stand-in ad SDK:
// the daily bonus across days, the statistics after games, the offline tournament, the level-up popup
// and the shop's rewarded video.
#include <gtest/gtest.h>

#include <string>

#include "ProgramGames.h"
#include "ProgramWorld.h"
#include "SnapshotCheck.h"
#include "backend/account/DatabaseMaster.h"
#include "core/MavoGameSettings.h"
#include "core/PlayerData.h"
#include "core/flow/MavoFlowMaster.h"
#include "game/MavoGameData.h"
#include "platform/ads/MobileAds.h"
#include "platform/engine/GameObject.h"
#include "platform/toolkit/Label.h"
#include "ui/popups/BasePopupManager.h"
#include "ui/popups/BasePopupView.h"
#include "ui/screens/MavoMenuView.h"
#include "ui/settings/MoreMenuScreens.h"
#include "ui/shop/DailyBonusItemView.h"
#include "ui/shop/DailyBonusView.h"
#include "ui/stats/GameStatsView.h"

namespace program_testing {
namespace {

namespace ads = platform::ads;
using Screen = BaseMenuView::MenuScreenName;
using BonusTime = DailyBonusItemView::BonusTime;
constexpr std::int64_t kDayMs = 24LL * 3600 * 1000;

bool PopupOpen(const std::string& analyticsName) {
  if (!BasePopupManager::Instance) return false;
  for (const auto& open : BasePopupManager::Instance->OpenPopups())
    if (open.Data && open.Data->AnalyticsName == analyticsName) return true;
  return false;
}

void ClosePopups() {
  for (int i = 0; i < 10 && BasePopupManager::Instance && !BasePopupManager::Instance->OpenPopups().empty(); ++i) {
    const auto& open = BasePopupManager::Instance->OpenPopups().back();
    if (open.Data) BasePopupManager::Instance->ClosePopup(*open.Data);
    else BasePopupManager::Instance->ClosePopup(*open.View);
  }
}

int Coins(ProgramWorld& world) { return world.Game->Main.Backend.Database->Player()->GoldCoins; }

// The stand-in SDK fills every request: each ad shows and is closed by the player.
class ProgramRewards : public testing::Test {
protected:
  void SetUp() override {
    ads::MobileAds::ResetForTests();
    ads::MobileAds::SetDefaultOutcome(ads::LoadOutcome{});
  }
  void TearDown() override { ads::MobileAds::ResetForTests(); }

  // Waits for the ad and closes it; earn: watched to its reward first.
  static void WatchAd(ProgramWorld& world, bool earn) {
    ASSERT_TRUE(world.RunUntil([] { return ads::MobileAds::Showing() != nullptr; }, 60)) << "no ad was shown";
    if (earn) ads::MobileAds::Showing()->EarnReward();
    ads::MobileAds::Showing()->Close();
  }
};

// The daily bonus over the embedded service, its days moved on the service's clock: two consecutive days
// each pay their own prize once, a second collection on one day is refused by the service and taken back,
// and a day left out starts the run again at its first prize.
TEST_F(ProgramRewards, DailyBonusOnConsecutiveDaysAndAfterAMissedDay) {
  ProgramWorld world;
  ReachMainMenuLoggedIn(world);
  ASSERT_FALSE(HasFatalFailure());
  MainScene& m = world.Game->Main;
  DailyBonusScreen& screen = m.Menu.More->DailyBonus;
  MavoFlowMaster& flow = *m.Flow;
  ASSERT_TRUE(world.RunUntil([&] { return flow.ReceivedDailyBonusDaysInARow.has_value(); }, 30)) << "no bonus state after the login";
  m.Menu.Menu->DailyBonusClicked();
  world.RunUntil([] { return false; }, 1);
  ASSERT_TRUE(screen.View->FinishedLoadingContainer->ActiveSelf());

  // Taps the tile of the day, closes the ad before its end (the day's prize is paid all the same) and
  // waits for the service's answer.
  auto collect = [&](int day) {
    SCOPED_TRACE("day tile " + std::to_string(day + 1));
    ASSERT_EQ(flow.ReceivedDailyBonusDaysInARow, day);
    DailyBonusItemView& tile = *screen.Days[static_cast<std::size_t>(day)];
    ASSERT_TRUE(tile.IsInteractable());
    const int before = Coins(world);
    const int prize = m.Settings->GetDailyBonusByPlayerGoldCoins(before)[static_cast<std::size_t>(day)];
    ASSERT_GT(prize, 0);
    ASSERT_TRUE(world.Pointer->Tap("Menu/Screens/DailyBonus/Finished/Day" + std::to_string(day + 1)));
    EXPECT_TRUE(screen.View->LoadingContainer->ActiveSelf());
    WatchAd(world, false);
    ASSERT_TRUE(world.RunUntil([&] { return screen.View->FinishedLoadingContainer->ActiveSelf(); }, 30));
    world.RunUntil([] { return false; }, 3);
    EXPECT_EQ(Coins(world), before + prize);
    EXPECT_EQ(tile.GetBonusTime(), BonusTime::Past);
    EXPECT_FALSE(tile.IsInteractable());
  };
  // The day turns on the service; the screen's own refresh at the day's end asks again.
  auto nextDays = [&](int days) {
    world.MoveBackendClock(days * kDayMs);
    screen.View->FireUpdateDailyBonusesEvent();
    ASSERT_TRUE(world.RunUntil([&] { return screen.View->FinishedLoadingContainer->ActiveSelf(); }, 30));
  };

  collect(0);
  ASSERT_FALSE(HasFatalFailure());
  EXPECT_EQ(screen.Days[1]->GetBonusTime(), BonusTime::Present) << "tomorrow counts down";
  EXPECT_FALSE(screen.Days[1]->IsInteractable());
  nextDays(1);
  ASSERT_FALSE(HasFatalFailure());
  collect(1);
  ASSERT_FALSE(HasFatalFailure());
  testing_support::ExpectMatchesReferenceIn("tests/apps/mavo/reference", "daily-bonus-second-day", world.Draw(), 60, 0.02);

  // A second collection the same day (a stale tap): credited, refused by the service, taken back.
  const int afterTwo = Coins(world);
  flow.DailyBonusCollectRequested();
  WatchAd(world, false);
  ASSERT_TRUE(world.RunUntil([] { return PopupOpen("DailyBonusFailedPopup"); }, 30));
  world.RunUntil([] { return false; }, 3);
  EXPECT_EQ(Coins(world), afterTwo);
  ClosePopups();
  world.RunUntil([] { return false; }, 1);

  nextDays(2);  // the third day left out
  ASSERT_FALSE(HasFatalFailure());
  collect(0);
  ASSERT_FALSE(HasFatalFailure());
  for (int day = 1; day < DailyBonusView::DaysInCycle; ++day) EXPECT_NE(screen.Days[static_cast<std::size_t>(day)]->GetBonusTime(), BonusTime::Past) << day;
}

}  // namespace
}  // namespace program_testing
