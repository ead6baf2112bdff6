// The high-score screen (countdowns, the guarded refresh, the three tabs, the reset texts, the help
// line) and the statistics screen (requests on every show, the figures after games).
#include <gtest/gtest.h>

#include <optional>

#include "platform/engine/CivilTime.h"
#include "session/ports/BaseGameStatsManager.h"

#include "UITestScene.h"
#include "core/XPToLevelConverter.h"
#include "platform/engine/GameObject.h"
#include "platform/toolkit/Label.h"
#include "platform/toolkit/Node.h"
#include "ui/SceneNode.h"
#include "ui/images/ImageURLLoader.h"
#include "ui/stats/GameStatsView.h"
#include "ui/stats/MavoHighscoresView.h"
#include "ui/stats/StatsPrefab.h"

namespace {

namespace tk = platform::toolkit;
using Language = TranslateUtil::LanguageName;

// Both screens live in one scene, but only the high-score screen is initialised and activated
// here. Tests of the statistics screen call Init on its view themselves, because the argument and
// the moment of the first show are part of what they check.
class StatsWorld : public ui_testing::UITestScene {
public:
  StatsWorld() {
    // Set before the scene is built; the tab test then expects ten rows per tab.
    Settings->PeriodicHighScoreCompetitionMaxEntriesPerPeriod = 10;
    Scene().Build([this] {
      platform::GameObject& utilities = Scene().CreateObject("Utilities");
      Levels = &utilities.AddComponent<MavoXPToLevelConverter>();
      // The level limits are in place before Init runs on the converter below.
      Levels->Levels = {1000, 3000, 6000};
      Loader = &utilities.AddComponent<ImageURLLoader>();
      High = BuildHighscoresScreen(Scene(), *Canvas, nullptr);
      Stats = BuildGameStatsScreen(Scene(), *Canvas, nullptr);
    });
    Levels->Init();
    Loader->Init();
    View = High.View;
    View->Init();
    High.Object->SetActive(true);
    Frame();
  }
  // Builds one record whose three scores can differ, so a test can tell which of them a tab shows.
  // XP is the same in all rows and lies between the fixture's limits of 3000 and 6000.
  static PlayerHighScoreData Row(const std::string& name, std::int64_t daily, std::int64_t weekly, std::int32_t score) {
    PlayerHighScoreData row;
    row.PlayerDataRef.FullName = name;
    row.PlayerDataRef.Score = score;
    row.PlayerDataRef.XP = 3500;
    row.DailyHighScore = daily;
    row.WeeklyHighScore = weekly;
    return row;
  }

  MavoXPToLevelConverter* Levels = nullptr;
  ImageURLLoader* Loader = nullptr;
  HighscoresScreen High;
  GameStatsScreen Stats;
  MavoHighscoresView* View = nullptr;
};

// Times arrive in milliseconds and are shown in whole seconds, rounded down: 61500 gives 61. The
// weekly time is three days plus 500 ms, so it still reads as three full days straight after the
// call.
TEST(HighscoresTest, CountdownsTickOnTheLocalClockAfterTheFirstStatus) {
  StatsWorld world;
  // Two seconds pass without a status, so a countdown that started by itself would leave 0 here.
  world.RunFor(2);
  EXPECT_EQ(world.View->DailyHighscoreTimeLeftSecondsProp(), 0) << "no countdown before a status";
  world.View->GotCompetitionStatus(61500, 3 * 86400000LL + 500);
  EXPECT_EQ(world.View->DailyHighscoreTimeLeftSecondsProp(), 61);
  EXPECT_EQ(world.View->WeeklyHighScoreTranslateText->Text(), "Resets in 3 days and 00:00:00");
  // 61.5 s less 0.6 s leaves 60.9 s, which is shown as 60 and as the text 01:00.
  world.RunFor(0.6);
  EXPECT_EQ(world.View->DailyHighscoreTimeLeftSecondsProp(), 60);
  EXPECT_EQ(world.View->DailyHighScoreTranslateText->Text(), "Resets in 01:00");
  // This runs about a second past the end (60.9 less 62), so the 0 below shows that the countdown
  // stops there and does not go negative.
  world.RunFor(62);
  EXPECT_EQ(world.View->DailyHighscoreTimeLeftSecondsProp(), 0) << "an ended phase shows 0";
  EXPECT_EQ(world.View->DailyHighScoreTranslateText->Text(), "Resets in 00");
}

TEST(HighscoresTest, TimeTextsInEnglishAndHebrew) {
  StatsWorld world;
  struct Case {
    std::int64_t seconds;
    const char* english;
  };
  // The form grows with the time: below a minute two bare digits, then minutes and seconds, then
  // hours, then days in front. The first case is 93780 s, which is one day, two hours and three
  // minutes; the word stays "days" for one day too. Zero and negative times both give "00".
  for (const Case& c : {Case{86400 + 2 * 3600 + 3 * 60, "1 days and 02:03:00"}, Case{59, "59"}, Case{61, "01:01"},
                        Case{3600, "01:00:00"}, Case{0, "00"}, Case{-5, "00"}}) {
    SCOPED_TRACE(c.seconds);
    EXPECT_EQ(MavoHighscoresView::TimeText(c.seconds), c.english);
  }
  world.UseLanguage(Language::Hebrew);
  // The expected text uses the same translation lookup as the view, so this fixes the order of
  // time and words, not the Hebrew wording.
  EXPECT_EQ(MavoHighscoresView::ResetText(59), "59" + TranslateUtil::Translate("resetin")) << "the time comes first";
}

// One request may be pending at a time. The second call in a row is swallowed, and two things open
// the way again: the arrival of the lists, or the passing of RefreshTimeLimit.
TEST(HighscoresTest, ARefreshRunsOnceUntilTheListsArriveOrItsTimeRunsOut) {
  StatsWorld world;
  int requests = 0;
  world.View->ERefreshRequested.Subscribe([&] { ++requests; });
  world.View->RefreshRequested();
  world.View->RefreshRequested();
  EXPECT_EQ(requests, 1);
  EXPECT_TRUE(world.View->LoadingIcon->ActiveSelf());
  // Empty lists count as an answer too: they hide the loading icon and release the guard.
  world.View->FillHighScoreLists(std::nullopt, {}, {}, {});
  EXPECT_FALSE(world.View->LoadingIcon->ActiveSelf());
  world.View->RefreshRequested();
  EXPECT_EQ(requests, 2);
  // The second request gets no answer here. One second past the limit the third must go out,
  // otherwise a lost reply would block refreshing.
  world.RunFor(PeriodicHighScoreView::RefreshTimeLimit + 1);
  world.View->RefreshRequested();
  EXPECT_EQ(requests, 3) << "an unanswered request does not block the next one for good";
}

TEST(HighscoresTest, EachTabFillsItsRowsAndEmptiesTheRest) {
  StatsWorld world;
  // An ASSERT, because the rows are indexed below and a shorter list would be read out of range.
  ASSERT_EQ(world.View->Rows(0).size(), 10u);
  // The daily scores are not in order (900, 1250, 10), yet the 1250 is expected in the second row
  // with rank 2. Rank is therefore the place in the list as given; the view does not sort.
  const std::vector<PlayerHighScoreData> daily = {world.Row("Dana", 900, 0, 50), world.Row("<b>Avi</b>", 1250, 0, 60),
                                                  world.Row("Ben", 10, 0, 70)};
  const std::vector<PlayerHighScoreData> allTime = {world.Row("Eve", 0, 0, 123456)};
  world.View->FillHighScoreLists(std::nullopt, daily, {}, allTime);
  const auto& rows = world.View->Rows(0);
  EXPECT_EQ(rows[1]->RankText->Text(), "2");
  EXPECT_EQ(rows[1]->PointsText->Text(), "1,250");
  EXPECT_EQ(rows[1]->NameText->Text(), "<b>Avi</b>");
  EXPECT_FALSE(rows[1]->NameText->RichText()) << "a name is never markup";
  // The level is taken from the record itself, so this checks that the row shows it, not how it is
  // worked out from XP.
  EXPECT_EQ(rows[1]->LevelText->Text(), std::to_string(daily[1].PlayerDataRef.PlayerLevel()));
  // Three records fill rows 0 to 2; the names in rows 3 to 9 must be switched off.
  for (std::size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(rows[i]->NameText->GetNode().ActiveSelf(), i < 3) << i;
  // The weekly list was passed empty, so even its first row hides the picture.
  EXPECT_FALSE(world.View->Rows(1)[0]->PlayerImageContainer->ActiveSelf());
  // Eve's daily and weekly scores are 0, so this number can only come from the record's Score.
  EXPECT_EQ(world.View->Rows(2)[0]->PointsText->Text(), "123,456") << "all time shows the record's score";

  world.View->SelectTab(1);
  // Gives the change of tab time to settle before the scales are read.
  world.RunFor(0.5);
  EXPECT_TRUE(world.View->TabEdges[1]->ActiveSelf());
  EXPECT_FALSE(world.View->TabEdges[0]->ActiveSelf());
  EXPECT_FLOAT_EQ(world.View->TabButtons[1]->Rect().LocalScale().x, 1.1f);
  EXPECT_FLOAT_EQ(world.View->TabButtons[0]->Rect().LocalScale().x, 1.0f);
  tk::Node& page = *SceneNode::Of(*world.View->PageContainers[1]);
  // Siblings are drawn in order, so the last index puts the page above the others.
  EXPECT_EQ(page.SiblingIndex(), static_cast<int>(page.Parent()->ChildCount()) - 1) << "the page is drawn on top";
  EXPECT_FLOAT_EQ(page.Rect().LocalScale().x, 1.0f);
}

TEST(HighscoresTest, TheHelpLineReadsRightToLeftInHebrew) {
  StatsWorld world;
  HighScoreHelpPopupView& help = *world.High.Help;
  // The view has to be registered to be told of a change of language; UseLanguage below relies on
  // it.
  world.Translate->AddRTLSensitiveView(&help);
  // Joins the names of the line's children in sibling order, each followed by a space, which is
  // why the expected texts end in one.
  auto order = [&] {
    std::string names;
    for (const auto& child : help.ScoreElements.front()->Parent()->Children()) names += child->Name() + " ";
    return names;
  };
  world.UseLanguage(Language::Hebrew);
  EXPECT_EQ(order(), "= tournament + ");
  // Switching back shows that the order is set for each language and not merely reversed once.
  world.UseLanguage(Language::English);
  EXPECT_EQ(order(), "+ tournament = ");
}

TEST(GameStatsTest, EveryShowAsksForStatisticsAndTheFiguresFollowTheGames) {
  StatsWorld world;
  MavoGameStatsView& view = *world.Stats.View;
  int requests = 0;
  view.EPlayerStatsRequested.Subscribe([&] { ++requests; });
  // The handler is subscribed before Init, so a request made by Init would be counted too. The
  // total of 2 below leaves room for the two shows only: neither Init nor hiding asks for
  // statistics.
  view.Init(10);
  EXPECT_TRUE(view.LoadingContainer->ActiveSelf());
  world.Stats.Object->SetActive(true);
  // A frame runs after each switch, so that showing, hiding and showing again are seen as separate
  // changes.
  world.Frame();
  world.Stats.Object->SetActive(false);
  world.Frame();
  world.Stats.Object->SetActive(true);
  world.Frame();
  EXPECT_EQ(requests, 2);

  // After three online games (two won) and one practice game.
  UserGameStats stats;
  stats.MultiplayerGamesPlayed = 3;
  stats.MultiplayerGamesWon = 2;
  stats.SingleplayerGamesPlayed = 1;
  view.GotPlayerStats(stats);
  EXPECT_FALSE(view.LoadingContainer->ActiveSelf());
  // Column 0 adds both kinds of game (3 + 1 = 4), column 1 holds the online games and column 2 the
  // practice games. The practice wins were not set and show as 0.
  EXPECT_EQ(view.Columns[0].GamesPlayed->Text(), "4");
  EXPECT_EQ(view.Columns[0].GamesWon->Text(), "2");
  EXPECT_EQ(view.Columns[1].GamesPlayed->Text(), "3");
  EXPECT_EQ(view.Columns[2].GamesPlayed->Text(), "1");
  EXPECT_EQ(view.Columns[2].GamesWon->Text(), "0");
  view.GetPlayerStatsPressed();
  EXPECT_EQ(requests, 3);
  EXPECT_FALSE(view.LoadingContainer->ActiveSelf()) << "later requests keep the figures on screen";
}

// The history rows: the newest game at the top, only as many rows as the screen was given, the score of
// online games only, other players' names as plain text; an empty history hides every row.
TEST(GameStatsTest, HistoryRowsShowTheLastGamesNewestFirst) {
  class History : public BaseGameStatsManager {
  public:
    std::optional<AllGameHistoryDataObject> Stored;
    void GameStarted(const BaseGameData&, const std::string&) override {}
    void GameEnded(const BaseGameData&, const std::string&) override {}
    // Null stands for no history at all. Otherwise the pointer leads into Stored and is good only
    // until Stored is reset or replaced, so a caller must ask again on each update.
    const AllGameHistoryDataObject* AllGameHistoryDatas() const override { return Stored ? &*Stored : nullptr; }
  };
  StatsWorld world;
  MavoGameStatsView& view = *world.Stats.View;
  History history;
  view.GameStatsManagerRef = &history;
  // The screen has ten built rows, but Init allows three of them to be used.
  view.Init(3);
  ASSERT_EQ(view.HistoryRows.size(), 10u);
  for (const auto& row : view.HistoryRows) EXPECT_FALSE(row.Object->ActiveSelf()) << "no history yet";

  history.Stored.emplace();
  // Game i starts at 8 + i hours and has the zero-based rank i % 3. Games are added oldest first,
  // so the view has to read the list from its end.
  for (int i = 0; i < 5; ++i) {
    BaseGameHistoryData game;
    game.GameStartTicks = platform::CivilTime{2026, 3, 9, 8 + i, 5}.ToTicks();
    game.Rank = i % 3;
    game.Score = 1200 * i;
    game.PlayerNames = "<b>Dana</b>, Avi " + std::to_string(i);
    // Only the newest game is online.
    game.GameType = i == 4 ? BaseGameData::GamePlayersType::Multiplayer : BaseGameData::GamePlayersType::Single;
    history.Stored->GameHistoryList.push_back(game);
  }
  view.UpdateGameHistoryDataEntries();
  struct Shown {
    std::string time, players, result;
  };
  // Game 4 has rank 1, shown as #2, and its score of 4 * 1200. Game 3 has 3600 points, but as a
  // practice game it shows its rank alone.
  const Shown expected[] = {{"2026-03-09 12:05", "<b>Dana</b>, Avi 4", "#2  4,800"},
                            {"2026-03-09 11:05", "<b>Dana</b>, Avi 3", "#1"},
                            {"2026-03-09 10:05", "<b>Dana</b>, Avi 2", "#3"}};
  for (std::size_t i = 0; i < view.HistoryRows.size(); ++i) {
    SCOPED_TRACE("row " + std::to_string(i));
    const MavoGameStatsView::HistoryRow& row = view.HistoryRows[i];
    ASSERT_EQ(row.Object->ActiveSelf(), i < 3);
    // Hidden rows have no expected text, and the array has just three entries, so going on would
    // read past its end.
    if (i >= 3) continue;
    EXPECT_EQ(row.Time->Text(), expected[i].time);
    EXPECT_EQ(row.Players->Text(), expected[i].players);
    EXPECT_FALSE(row.Players->RichText()) << "names are never markup";
    EXPECT_EQ(row.Result->Text(), expected[i].result);
  }

  // Three rows are visible at this point, so the update must hide them again, not just leave
  // unused rows alone.
  history.Stored.reset();
  view.UpdateGameHistoryDataEntries();
  for (const auto& row : view.HistoryRows) EXPECT_FALSE(row.Object->ActiveSelf());
}

}  // namespace
