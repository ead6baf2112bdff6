// The profile strip's count-up on the manual clock, the game's wait for the strip to show and its
// flourish for points gained, and the player display's texts and level bar.
#include <gtest/gtest.h>

#include <cmath>

#include "MenuWorld.h"
#include "core/BaseGameSettings.h"
#include "core/XPToLevelConverter.h"
#include "platform/engine/GameObject.h"
#include "platform/toolkit/Image.h"
#include "platform/toolkit/Label.h"
#include "platform/toolkit/Node.h"
#include "platform/toolkit/ParticleEmitter.h"
#include "ui/widgets/ShineView.h"
#include "ui/screens/MavoAddedScoreAnimationView.h"
#include "ui/screens/MavoPlayerDataView.h"
#include "ui/screens/MavoProfileStripView.h"

namespace {

namespace tk = platform::toolkit;
using menu_testing::MenuWorld;
using Values = std::vector<std::int32_t>;  // coins, score, XP

// Frames of 1/32 s: the count-up's quarter points fall on frames. The clock has run before the count-up
// starts, so a value may sit one unit below its exact point.
constexpr double kStep = 1.0 / 32;

void ExpectShown(const Values& shown, const Values& expected) {
  ASSERT_EQ(shown.size(), expected.size());
  for (std::size_t i = 0; i < shown.size(); ++i)
    EXPECT_TRUE(shown[i] == expected[i] || shown[i] == expected[i] - 1) << i << ": " << shown[i] << " for " << expected[i];
}

class ProfileStripTest : public ::testing::Test {
protected:
  ProfileStripTest() {
    Strip().AddedAnimationDelay = 0;
    Strip().LargeScale = {2, 2};
  }
  MavoProfileStripView& Strip() { return *world.Menu.ProfileStrip; }
  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) world.Runner.Step(kStep);
  }
  // The record changes from the current one by the given amounts, as after a game.
  void Change(std::int32_t coins, std::int32_t score, std::int32_t xp, bool hardSet = false) {
    PlayerData next = MenuWorld::Player(current.GoldCoins + coins, current.Score + score, current.XP + xp);
    world.Menu.Menu->UpdatePlayerData(next, &current, hardSet);
    current = next;
  }
  float IconScale(const tk::NodeRef& icon) const { return icon.Get()->Rect().LocalScale().x; }
  // Seconds until the count-up has ended.
  double SecondsUntilIdle() {
    double seconds = 0;
    while (Strip().AddedAnimationsRunning() || Strip().WaitingForProfileStripToShow()) {
      Step();
      seconds += kStep;
      if (seconds > 30) break;
    }
    return seconds;
  }

  MenuWorld world;
  PlayerData current = MenuWorld::Player();
};

TEST_F(ProfileStripTest, EachValueCountsInItsOwnWindowWhileItsIconPulses) {
  // XP counts during the first half, the score from a quarter to three quarters, the coins during the
  // second half; 40 points is the largest change, so the count-up lasts 2 s.
  Change(30, 20, 40);
  struct Sample {
    int frame;  // since the change
    Values shown;
    float xpScale, scoreScale, coinScale;
  };
  const Sample samples[] = {
      {0, {12500, 860, 4200}, 1, 1, 1},
      {16, {12500, 860, 4220}, 2, 1, 1},  // 0.5 s: XP half way, its star at its largest
      {32, {12500, 870, 4240}, 1, 2, 1},  // 1.0 s
      {48, {12515, 880, 4240}, 1, 1, 2},  // 1.5 s
      {64, {12530, 880, 4240}, 1, 1, 1},  // 2.0 s: every value at its end
  };
  int frame = 0;
  for (const Sample& sample : samples) {
    Step(sample.frame - frame);
    frame = sample.frame;
    SCOPED_TRACE(frame);
    ExpectShown(world.Shown(), sample.shown);
    EXPECT_NEAR(IconScale(Strip().XPStar), sample.xpScale, 1e-4);
    EXPECT_NEAR(IconScale(Strip().ScoreTrophy), sample.scoreScale, 1e-4);
    EXPECT_NEAR(IconScale(Strip().GoldCoinsIcon), sample.coinScale, 1e-4);
  }
  EXPECT_TRUE(Strip().AddedAnimationsRunning());
  Step();
  EXPECT_FALSE(Strip().AddedAnimationsRunning());
}

TEST_F(ProfileStripTest, TheCountUpLastsByTheLargestChangeWithinItsLimits) {
  struct Case {
    std::int32_t coins, score, xp;
    double seconds;
  };
  const Case cases[] = {
      {30, 0, 0, 2},     // 1.5 s is below the shortest count-up
      {0, 60, 0, 3},
      {0, 1000, 0, 5},   // 50 s is above the longest
      {0, -70, 10, 3.5},  // a loss counts as much as a gain
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.coins) + " " + std::to_string(c.score) + " " + std::to_string(c.xp));
    Change(c.coins, c.score, c.xp);
    const double seconds = SecondsUntilIdle();
    EXPECT_GT(seconds, c.seconds);
    EXPECT_LE(seconds, c.seconds + 2 * kStep);
    EXPECT_EQ(world.Shown(), (Values{current.GoldCoins, current.Score, current.XP}));
  }
}

TEST_F(ProfileStripTest, WithoutCoinsOnlyTheScoreCounts) {
  BaseGameSettings::Instance->TypeOfEconomy = BaseGameSettings::EconomyType::None;
  world.Menu.PlayerDisplay->Fill(current, false);
  EXPECT_FALSE(world.Menu.PlayerDisplay->CoinsContainer->ActiveSelf());
  Change(30, 40, 40);
  Step(16);  // 0.5 s of 2: the score half way, its window starting at once
  ExpectShown(world.Shown(), {12500, 880, 4200});
  Step(16);
  ExpectShown(world.Shown(), {12500, 900, 4200});
  SecondsUntilIdle();
  EXPECT_EQ(world.Shown(), (Values{12530, 900, 4240}));  // coins and XP jump at the end

  BaseGameSettings::Instance->TypeOfEconomy = BaseGameSettings::EconomyType::Coin;
  world.Menu.PlayerDisplay->Fill(current, false);
  EXPECT_TRUE(world.Menu.PlayerDisplay->CoinsContainer->ActiveSelf());
}

TEST_F(ProfileStripTest, ChangesNotCausedByThePlayerShowAtOnce) {
  Change(100, 100, 100);
  Step(16);
  ASSERT_TRUE(Strip().AddedAnimationsRunning());
  Change(5, 5, 5, /*hardSet=*/true);
  EXPECT_EQ(world.Shown(), (Values{12605, 965, 4305}));
  for (const tk::NodeRef* icon : {&Strip().XPStar, &Strip().ScoreTrophy, &Strip().GoldCoinsIcon})
    EXPECT_EQ(IconScale(*icon), 1);
  SecondsUntilIdle();

  // A hard set with nothing running starts nothing.
  Change(7, 7, 7, true);
  EXPECT_FALSE(Strip().AddedAnimationsRunning());
  EXPECT_EQ(world.Shown(), (Values{12612, 972, 4312}));
}

TEST_F(ProfileStripTest, AHardSetBeforeAChangeMakesItJumpAfterTheDelay) {
  Strip().AddedAnimationDelay = 0.5f;
  Strip().HardSetPlayerData();
  Change(-250, 0, 0);  // an entry fee
  Step(15);
  EXPECT_EQ(world.Shown(), (Values{12500, 860, 4200}));
  Step(2);
  EXPECT_EQ(world.Shown(), (Values{12250, 860, 4200}));
  EXPECT_FALSE(Strip().AddedAnimationsRunning());
  EXPECT_FALSE(world.Menu.GainLabel->Object().ActiveSelf());
}

TEST_F(ProfileStripTest, AChangeDuringACountUpMovesItsEndButNotItsLength) {
  Change(0, 20, 0);  // 2 s
  Step(32);
  EXPECT_EQ(world.Shown()[1], 870);
  Change(0, 200, 0);  // would be 5 s on its own
  Step(1);
  EXPECT_GT(world.Shown()[1], 960);  // now heading for 1080
  const double rest = SecondsUntilIdle();
  EXPECT_LE(rest, 1 + 2 * kStep);
  EXPECT_EQ(world.Shown()[1], 1080);
}

TEST_F(ProfileStripTest, NothingToCountStartsNothingButABackwardChangeCountsBack) {
  const PlayerData before = current;
  Change(10, 10, 10);
  SecondsUntilIdle();
  // The values shown already: nothing to count.
  world.Menu.Menu->UpdatePlayerData(current, &before, false);
  EXPECT_FALSE(Strip().AddedAnimationsRunning());
  // Back to the values the last count-up started from (the coins spent again): counted back, not left
  // showing the higher values.
  world.Menu.Menu->UpdatePlayerData(before, &current, false);
  EXPECT_TRUE(Strip().AddedAnimationsRunning());
  SecondsUntilIdle();
  EXPECT_EQ(world.Shown(), (Values{before.GoldCoins, before.Score, before.XP}));
}

TEST_F(ProfileStripTest, AHiddenStripCountsTheWholeGameUpOnceItShows) {
  Strip().AddedAnimationDelay = 0.5f;
  world.Menu.Menu->SetCurrentScreen(BaseMenuView::MenuScreenName::Splash, BaseMenuView::MenuScreenName::None, false);
  ASSERT_FALSE(Strip().ProfileStripIsShowing());
  // A game won with 120 points in two changes.
  Change(50, 70, 30);
  Change(0, 50, 20);
  Step(200);
  EXPECT_EQ(world.Shown(), (Values{12500, 860, 4200}));
  EXPECT_TRUE(Strip().WaitingForProfileStripToShow());
  EXPECT_TRUE(world.Played().empty());

  world.Menu.Menu->SetCurrentScreen(BaseMenuView::MenuScreenName::MainMenu, BaseMenuView::MenuScreenName::None, false);
  Step(16);  // the delay
  EXPECT_FALSE(world.Menu.GainLabel->Object().ActiveSelf());
  Step(1);
  ASSERT_TRUE(world.Menu.GainLabel->Object().ActiveSelf());
  EXPECT_EQ(world.Menu.GainLabel->ScoreText->Text(), "+120");
  EXPECT_TRUE(Strip().AddedAnimationParticleSystem->IsPlaying());
  EXPECT_TRUE(Strip().ShineViewRef->ShouldShine());
  EXPECT_EQ(world.Played(), std::vector<std::string>{"Mavo.PointsToProfileStrip"});
  EXPECT_NEAR(SecondsUntilIdle(), 5, 2 * kStep) << "one count-up of 120 points from before the game";
  EXPECT_EQ(world.Shown(), (Values{12550, 980, 4250}));
  world.Runner.RunFor(1);
  EXPECT_FALSE(world.Menu.GainLabel->Object().ActiveSelf());
  EXPECT_FALSE(Strip().AddedAnimationParticleSystem->IsPlaying());
}

TEST_F(ProfileStripTest, NoFlourishWithoutAGainOrADelay) {
  struct Case {
    std::int32_t score;
    float delay;
  };
  for (const Case& c : {Case{-40, 0.5f}, Case{0, 0.5f}, Case{60, 0}}) {
    SCOPED_TRACE(std::to_string(c.score) + " after " + std::to_string(c.delay));
    Strip().AddedAnimationDelay = c.delay;
    Change(25, c.score, 25);
    SecondsUntilIdle();
    EXPECT_EQ(world.Shown(), (Values{current.GoldCoins, current.Score, current.XP}));
    EXPECT_FALSE(world.Menu.GainLabel->Object().ActiveSelf());
    EXPECT_FALSE(Strip().AddedAnimationParticleSystem->IsPlaying());
    EXPECT_FALSE(Strip().ShineViewRef->ShouldShine());
    EXPECT_TRUE(world.Played().empty());
  }
}

TEST_F(ProfileStripTest, TheNameIsShownAsWrittenInDisplayOrder) {
  PlayerData player = current;
  player.FullName = "<size=400>Dana</size>";
  world.Menu.Menu->UpdatePlayerData(player, &current, true);
  const tk::Label& name = *world.Menu.PlayerDisplay->PlayerNameText;
  EXPECT_FALSE(name.RichText());
  EXPECT_EQ(name.DisplayedText(), "<size=400>Dana</size>");

  player.FullName = "\xD7\x93\xD7\xA0\xD7\x94 7";  // "דנה 7"
  world.Menu.Menu->UpdatePlayerData(player, &current, true);
  EXPECT_EQ(name.Text(), "7 \xD7\x94\xD7\xA0\xD7\x93");

  // The avatar screen's choices show at once; an empty one leaves what is shown.
  Strip().UpdatePlayerNameAndImage("", "Noa");
  EXPECT_EQ(name.Text(), "Noa");
  Strip().UpdatePlayerNameAndImage("https://www.mavo-game.example/avatars/m2.png", "");
  EXPECT_EQ(name.Text(), "Noa");
  EXPECT_EQ(world.Menu.PlayerDisplay->PlayerImage->GetSprite()->Name, "menu.avatar.2");
}

// The player display's texts and level bar, on a converter whose table ends where the text forms change.
class PlayerDisplayTest : public ::testing::Test {
protected:
  PlayerDisplayTest() {
    world.Levels->Levels = {1000, 3000, 99998, 99999, 150000, 999998, 999999, 2500000};
    world.Scene().Build([&] { base = &world.Scene().CreateObject("Block").AddComponent<BasePlayerDataView>(); });
  }
  MenuWorld world;
  BasePlayerDataView* base = nullptr;
};

TEST_F(PlayerDisplayTest, TheLevelTargetIsShortenedWhenLarge) {
  struct Case {
    std::int32_t level, xp;
    std::string text;
  };
  const Case cases[] = {
      {1, 0, "0/1,000"},          {2, 1250, "1,250/3,000"},      {3, 5000, "5,000/99,998"},
      {4, 99998, "99,998/99.999k"}, {5, 120000, "120,000/150k"},   {6, 150000, "150,000/999.998k"},
      {7, 999998, "999,998/0.999999m"}, {8, 999999, "999,999/2.5m"},
  };
  for (const Case& c : cases) EXPECT_EQ(base->FullXPString(c.level, c.xp), c.text) << c.level;
  // The game's display writes the value alone.
  EXPECT_EQ(world.Menu.PlayerDisplay->FullXPString(3, 0), "0");
  EXPECT_EQ(world.Menu.PlayerDisplay->FullXPString(3, 12345), "12,345");
}

TEST_F(PlayerDisplayTest, TheBarGrowsFromAFifteenthOfItsWidthAndTheLevelFollowsTheXP) {
  MavoPlayerDataView& display = *world.Menu.PlayerDisplay;
  struct Case {
    std::int32_t xp;
    float fill;
    std::string xpText, levelText;
  };
  const Case cases[] = {
      {0, 0.15f, "0", "1"},          // the start of level 1
      {500, 0.575f, "500", "1"},     // half way to 1,000
      {1000, 0.15f, "1,000", "2"},
      {12345, 0.15f + 0.85f * (12345 - 3000) / 96998.0f, "12,345", "3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.xp);
    display.SetXPVal(c.xp);
    const auto& slots = display.PlayerIntegerDataObjectsProp();
    auto text = [&](BasePlayerDataView::PlayerIntegerDataTypes type) {
      for (const auto& slot : slots)
        if (slot->IntegerDataType == type)
          return static_cast<MavoPlayerDataView::MavoPlayerIntegerDataObjects&>(*slot).TextComponent->Text();
      return std::string("?");
    };
    EXPECT_EQ(text(BasePlayerDataView::PlayerIntegerDataTypes::XP), c.xpText);
    EXPECT_EQ(text(BasePlayerDataView::PlayerIntegerDataTypes::Level), c.levelText);
    const tk::Node& fill = *world.Stage.Find("Menu/ProfileStrip/PlayerData/XPBar/Fill");
    EXPECT_NEAR(fill.Rect().AnchorMax().x, c.fill, 1e-5);
    EXPECT_EQ(fill.Rect().OffsetMax(), (tk::Vec2{0, 0}));
  }
  display.SetGoldCoinsVal(1234567);
  display.SetScoreVal(0);
  EXPECT_EQ(world.Stage.Find("Menu/ProfileStrip/PlayerData/CoinsBox/CoinsText")->Get<tk::Label>()->Text(), "1,234,567");
  EXPECT_EQ(world.Stage.Find("Menu/ProfileStrip/PlayerData/ScoreBox/ScoreText")->Get<tk::Label>()->Text(), "0");
}

}  // namespace
