// The rewards as a player meets them in the program over the embedded service and the stand-in ad SDK:
// the daily bonus across days, the statistics after games, the offline tournament, the level-up popup
// and the shop's rewarded video.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ProgramGames.h"
#include "ProgramWorld.h"
#include "SnapshotCheck.h"
#include "backend/account/DatabaseMaster.h"
#include "core/MavoGameSettings.h"
#include "core/MavoLocalStorage.h"
#include "session/MavoMultiplayerMaster.h"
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
#include "ui/tournament/MavoAITournamentView.h"
#include "ui/popups/rewards/MavoLevelUpPopup.h"
#include "ui/shop/BaseProductView.h"
#include "ui/shop/MavoProductView.h"
#include "ui/shop/ShopView.h"
#include "core/XPToLevelConverter.h"
#include "game/MavoGameClient.h"
#include "table/view2d/MavoGameView2D.h"
#include "platform/toolkit/Node.h"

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

// The local player's client of the game shown (the one that is no computer player).
const BaseGameClient* Mine(ProgramWorld& world) {
  for (const auto& client : world.Shown()->Clients)
    if (client->IDKey().rfind("AI_", 0) != 0) return client.get();
  return nullptr;
}

// From the menu's practice button, played to its end and back to the main menu; the local player's rank.
int PlayPracticeGame(ProgramWorld& world, std::string* opponent = nullptr) {
  StartSinglePlayerGame(world);
  if (testing::Test::HasFatalFailure()) return -1;
  HeadlessPlayer player(*world.Game, *world.Table, *world.Pointer);
  EXPECT_TRUE(PlayUntil(world, player, nullptr));
  const BaseGameClient* mine = Mine(world);
  EXPECT_TRUE(mine);
  const int rank = mine ? mine->EndOfGameRank : -1;
  if (opponent)
    for (const auto& client : world.Shown()->Clients)
      if (client.get() != mine) *opponent = client->PlayersName.value_or("");
  BackToMenuFromGameOver(world);
  return rank;
}

// Two practice games: the statistics screen counts them in its total and practice columns, none online,
// and lists both in its history, newest first, with the players and the place each ended in.
TEST_F(ProgramRewards, StatisticsScreenAfterTwoPracticeGames) {
  ProgramWorld world;
  std::vector<int> ranks;
  std::vector<std::string> opponents(2);
  for (int game = 0; game < 2; ++game) {
    SCOPED_TRACE("game " + std::to_string(game + 1));
    ranks.push_back(PlayPracticeGame(world, &opponents[static_cast<std::size_t>(game)]));
    ASSERT_FALSE(HasFatalFailure());
  }
  MainScene& m = world.Game->Main;
  MavoGameStatsView& stats = *m.Menu.More->GameStats.View;
  m.Menu.Menu->SetCurrentScreen(Screen::GameStats, Screen::None, false);
  ASSERT_TRUE(world.RunUntil([&] { return stats.Columns[2].GamesPlayed->Text() == "2"; }, 30))
      << "practice games: " << stats.Columns[2].GamesPlayed->Text();
  const int wins = static_cast<int>(std::count(ranks.begin(), ranks.end(), 0));
  EXPECT_EQ(stats.Columns[0].GamesPlayed->Text(), "2");
  EXPECT_EQ(stats.Columns[1].GamesPlayed->Text(), "0");
  EXPECT_EQ(stats.Columns[0].GamesWon->Text(), std::to_string(wins));
  EXPECT_EQ(stats.Columns[2].GamesWon->Text(), std::to_string(wins));
  EXPECT_TRUE(stats.FinishedLoadingContainer->ActiveSelf());

  ASSERT_EQ(stats.HistoryRows.size(), 10u);
  for (std::size_t row = 0; row < stats.HistoryRows.size(); ++row) {
    SCOPED_TRACE("history row " + std::to_string(row));
    const MavoGameStatsView::HistoryRow& shown = stats.HistoryRows[row];
    ASSERT_EQ(shown.Object->ActiveSelf(), row < 2);
    if (row >= 2) continue;
    const int rank = ranks[1 - row];  // newest first
    EXPECT_EQ(shown.Result->Text(), "#" + std::to_string(rank + 1)) << "practice games show no score";
    ASSERT_FALSE(opponents[1 - row].empty());
    EXPECT_NE(shown.Players->Text().find(opponents[1 - row]), std::string::npos) << shown.Players->Text();
    EXPECT_EQ(shown.Time->Text().size(), std::string("2026-01-01 12:00").size()) << shown.Time->Text();
  }
  testing_support::ExpectMatchesReferenceIn("tests/apps/mavo/reference", "statistics-after-two-games", world.Draw(), 60, 0.02);
}

// A game that takes the player past a level: back in the menu the level-up popup opens on the new level.
// The double-reward button plays an ad (watched to its reward) and credits twice the reward, once, even
// when pressed again; the continue button alone credits the single reward.
TEST_F(ProgramRewards, LevelUpPopupAfterAGameAndItsTwoRewards) {
  struct Case {
    const char* name;
    const char* button;
    bool ad;
    int rewards;
  };
  for (const Case& c : {Case{"double reward with an ad", "DoubleRewardButton", true, 2}, Case{"continue", "CollectButton", false, 1}}) {
    SCOPED_TRACE(c.name);
    ads::MobileAds::ResetForTests();
    ProgramWorld world;
    ReachMainMenuLoggedIn(world);
    ASSERT_FALSE(HasFatalFailure());
    MainScene& m = world.Game->Main;
    // Levels by score, and practice games count: one point short of the next level, a won game is a
    // level-up.
    m.Settings->LevelDecider = BaseGameSettings::LevelDeciderType::LevelDeterminedByScore;
    m.Settings->SinglePlayerAffectsScore = true;
    const int startLevel = m.Backend.Database->Player()->PlayerLevel();
    int score = m.Backend.Database->Player()->Score;
    while (static_cast<int>(XPToLevelConverter::Instance->GetLevelFromXP(score + 1)) == startLevel) ++score;
    m.Backend.Database->ModifyXPScoreAndCoins(0, score - m.Backend.Database->Player()->Score, 0);
    ASSERT_EQ(m.Backend.Database->Player()->PlayerLevel(), startLevel);
    for (int game = 0; game < 4 && m.Backend.Database->Player()->PlayerLevel() == startLevel; ++game) {
      PlayPracticeGame(world);
      ASSERT_FALSE(HasFatalFailure());
    }
    const int level = m.Backend.Database->Player()->PlayerLevel();
    ASSERT_GT(level, startLevel) << "score " << m.Backend.Database->Player()->Score;

    MavoLevelUpPopup& popup = *m.Menu.More->Rewards.LevelUp;
    auto popupOpen = [&] {
      for (const auto& open : BasePopupManager::Instance->OpenPopups())
        if (open.View == &popup) return true;
      return false;
    };
    ASSERT_TRUE(world.RunUntil(popupOpen, 5)) << "no level-up popup in the menu";
    world.RunUntil([] { return false; }, 2);  // past the burst
    EXPECT_EQ(popup.LevelUpText->Text(), std::to_string(level));
    world.RunUntil([] { return false; }, 3);
    const int before = Coins(world);
    const int reward = m.Settings->LevelUpReward(level);
    ASSERT_GT(reward, 0);

    platform::toolkit::Node& button = *m.Menu.More->Rewards.Buttons.at(c.button);
    ASSERT_TRUE(world.Pointer->Tap(button));
    if (c.ad) {
      world.Step();
      m.Flow->RewardedVideoAdRequested(BaseFlowMaster::VideoAdRewardCalledLocation::LevelUpReward);  // pressed again
      WatchAd(world, true);
      ASSERT_FALSE(HasFatalFailure());
    }
    world.RunUntil([] { return false; }, 5);
    EXPECT_EQ(Coins(world), before + c.rewards * reward);
    EXPECT_FALSE(popupOpen());
    EXPECT_FALSE(m.Flow->LevelUpRewardButtonPressed());
    EXPECT_FALSE(ads::MobileAds::Showing()) << "one ad only";
  }
}

// The rewarded-video tiles: the shop's, which the ad scheduler adds, and the daily-bonus screen's. Each
// buy button plays an ad watched to its reward, and the video reward for the balance is credited once.
TEST_F(ProgramRewards, VideoTilesCreditTheirRewardOnce) {
  for (const char* place : {"shop", "daily bonus"}) {
    SCOPED_TRACE(place);
    ads::MobileAds::ResetForTests();
    ProgramWorld world;
    ReachMainMenuLoggedIn(world);
    ASSERT_FALSE(HasFatalFailure());
    MainScene& m = world.Game->Main;
    world.RunUntil([] { return false; }, 5);  // the scheduler's first loads complete
    BaseProductView* video = nullptr;
    if (std::string(place) == "shop") {
      for (BaseProductView* tile : m.Menu.More->Shop.View->ProductViews())
        if (tile->ProductDescRef.Specification == ProductDesc::ProductSpecification::RewardedAd) video = tile;
    } else {
      video = m.Menu.More->DailyBonus.RewardedVideo;
      EXPECT_TRUE(m.Menu.More->DailyBonus.View->RewardedVideoAdActiveContainer->ActiveSelf());
    }
    ASSERT_TRUE(video) << "no rewarded-video tile";
    const int before = Coins(world);
    const int reward = m.Settings->GetRewardedVideoAdReward(before);
    EXPECT_EQ(video->ProductDescRef.CoinValue, reward) << "the tile shows what it pays";

    video->BuyClicked(true);  // its buy button
    WatchAd(world, true);
    ASSERT_FALSE(HasFatalFailure());
    world.RunUntil([] { return false; }, 5);
    EXPECT_EQ(Coins(world), before + reward);
    EXPECT_TRUE(PopupOpen("RewardedAdComplete"));
    world.RunUntil([] { return false; }, 40);
    EXPECT_EQ(Coins(world), before + reward);
  }
}

// The offline tournament from the menu's tournament button: two rounds against the computer players; left
// after its first round, the screen shows it in progress and its continue button resumes it; its last
// round ends with the cup, and the screen then offers a new tournament.
TEST_F(ProgramRewards, AnOfflineTournamentFromTheMenuPlayedToItsCup) {
  using GameState = BaseGameData::GameState;
  ProgramWorld world;
  ReachMainMenuLoggedIn(world);
  ASSERT_FALSE(HasFatalFailure());
  MainScene& m = world.Game->Main;
  m.Settings->AITournamentRounds = 2;
  m.Settings->RoundStructure = BaseGameSettings::GameRoundStructure::Multiround;
  TournamentScreen& screen = m.Menu.More->Tournament;
  ASSERT_TRUE(world.Pointer->Tap("Menu/Screens/MainMenu/TournamentButton"));
  world.Step();
  ASSERT_EQ(m.Menu.Menu->CurrentScreen, Screen::AITournament);
  EXPECT_TRUE(screen.View->NoTournamentContainer->ActiveSelf());
  EXPECT_FALSE(screen.View->MidTournamentContainer->ActiveSelf());

  ASSERT_TRUE(world.Pointer->Tap(*screen.Buttons.at("NewGameButton")));
  ASSERT_TRUE(world.RunUntil([&] { return world.Shown() && world.Shown()->State == GameState::Ongoing; }, 20));
  EXPECT_EQ(world.Shown()->RoundLimit, 2);
  EXPECT_EQ(world.Shown()->PlayersType, BaseGameData::GamePlayersType::Single);
  HeadlessPlayer player(*world.Game, *world.Table, *world.Pointer);
  ASSERT_TRUE(PlayUntil(world, player, [&] { return world.Shown()->State == GameState::EndOfRound; }));
  world.RunUntil([] { return false; }, 2);

  // Away to the menu between the rounds: the tournament waits in local storage.
  m.Hud.View->BackToMenu();
  ASSERT_TRUE(world.RunUntil([&] { return m.Flow->State() == BaseFlowMaster::FlowState::Menu; }, 10));
  world.RunUntil([] { return false; }, 5);  // a while in the menu
  ASSERT_EQ(m.Menu.Menu->CurrentScreen, Screen::AITournament);
  ASSERT_TRUE(m.Storage->SavedAITournamentGameData());
  EXPECT_TRUE(screen.View->MidTournamentContainer->ActiveSelf());
  EXPECT_TRUE(screen.View->ContinueGameButton->ActiveSelf());
  ASSERT_TRUE(world.Pointer->Tap(*screen.Buttons.at("ContinueButton")));
  ASSERT_TRUE(world.RunUntil([&] { return world.InGame() && world.Shown() && world.Shown()->State == GameState::Ongoing; }, 30))
      << "in game " << world.InGame() << ", state " << (world.Shown() ? static_cast<int>(world.Shown()->State) : -1);

  ASSERT_TRUE(PlayUntil(world, player, nullptr));
  ASSERT_EQ(world.Shown()->State, GameState::Ended);
  const auto* first = dynamic_cast<const MavoGameClient*>(world.Shown()->Clients.front().get());
  ASSERT_TRUE(first);
  EXPECT_EQ(first->ScoreSheet.size(), 2u);
  world.RunUntil([] { return false; }, 3);
  if (m.Hud.View->AITournamentOverTitleText) {
    EXPECT_TRUE(m.Hud.View->AITournamentOverTitleText->ActiveSelf()) << "no cup";
  }
  EXPECT_FALSE(m.Storage->SavedAITournamentGameData()) << "a finished tournament is not kept";
  world.RunUntil([] { return false; }, 3);
  m.Hud.View->BackToMenu();
  ASSERT_TRUE(world.RunUntil([&] { return m.Flow->State() == BaseFlowMaster::FlowState::Menu; }, 10));
  EXPECT_EQ(m.Menu.Menu->CurrentScreen, Screen::AITournament);
  EXPECT_TRUE(screen.View->NoTournamentContainer->ActiveSelf());
}

}  // namespace
}  // namespace program_testing
