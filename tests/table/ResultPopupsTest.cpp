// The win/lose and high-score popups (through the real popup manager and backdrop), the star effects,
// the ranked standings with their rows, and the head-to-head view of the game-over popup.
#include <gtest/gtest.h>

#include "RoundOverWorld.h"
#include "core/NonHumanPlayerInfoGenerator.h"
#include "core/TranslateText.h"
#include "platform/bidi/Bidi.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "platform/toolkit/Image.h"
#include "platform/toolkit/Label.h"
#include "platform/toolkit/Node.h"
#include "table/results/MavoEndGameEntryView.h"
#include "table/results/MavoGameOverPopupView.h"
#include "table/results/MavoHighScorePopupView.h"
#include "table/results/MavoWinLosePopupView.h"
#include "table/results/StarParticlesView.h"
#include "core/EnumNames.h"
#include "ui/images/ImageURLLoader.h"
#include "ui/popups/BackgroundBlockerView.h"
#include "ui/popups/BasePopupManager.h"
#include "ui/screens/PlayerNameUtility.h"

namespace {

using table_test::RoundOverWorld;
using GameState = BaseGameData::GameState;
using Type = BaseGameData::GamePlayersType;
using Effect = StarParticlesView::StarParticleEffectType;
namespace tk = platform::toolkit;

// The result follows the order of these checks, not the order of activation. Expected lists
// compared with it must therefore name effects as Regular, Colorful, Tournament, Confetti.
std::vector<Effect> StarsShown(const StarParticlesView& stars) {
  std::vector<Effect> shown;
  if (stars.RegularStarExplosion->ActiveSelf()) shown.push_back(Effect::Regular);
  if (stars.ColorfulStarExplosion->ActiveSelf()) shown.push_back(Effect::Colorful);
  if (stars.TournamentStarsContainer->ActiveSelf()) shown.push_back(Effect::Tournament);
  if (stars.ConfettiContainer->ActiveSelf()) shown.push_back(Effect::Confetti);
  return shown;
}

// Matches by address, so another popup of the same class does not count. A view that is shown but
// was never handed to the manager gives false.
bool Listed(const BasePopupView& view) {
  for (const auto& entry : BasePopupManager::Instance->OpenPopups())
    if (entry.View == &view) return true;
  return false;
}

// Each case is followed along one timeline: the state right after Activate, then at about 1 s,
// 1.55 s, 2.95 s and 3.05 s. The checks sit just beside the moments when something should change,
// so altering a delay means moving them too.
TEST(WinLosePopup, OpensClosesAndExplodesByGameKindAndResult) {
  struct Case {
    const char* name;
    Type type;
    int roundLimit;
    bool win;
    // Also tells the two layouts apart: a popup shown at once uses NonTournamentContainer, while
    // one held back for the cup uses TournamentContainer.
    bool shownAtOnce;
    const char* key;
    std::vector<Effect> starsAtOnce;
    std::vector<Effect> starsLater;  // after StarExplosionDelay + TournamentCupDelay
  };
  const Case cases[] = {
      {"win, private, no rounds", Type::Private, 0, true, true, "youwin", {Effect::Colorful}, {Effect::Colorful}},
      {"win, multiplayer, no rounds", Type::Multiplayer, 0, true, true, "youwin", {Effect::Regular}, {Effect::Regular}},
      {"win, single, no rounds", Type::Single, 0, true, true, "youwin", {}, {}},
      {"win, with rounds: the cup path", Type::Single, 3, true, false, "youwin", {}, {Effect::Tournament}},
      {"loss", Type::Multiplayer, 3, false, true, "xwon", {}, {}},
  };
  // A new world for each case matters because the stars are still on when a case ends and would
  // show up in the next one's starsAtOnce.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RoundOverWorld w;
    MavoWinLosePopupView& popup = *w.Results.WinLose;
    // With these values the cup path opens at 1 s, its stars follow at 1 + 0.5 = 1.5 s, and
    // closing is due at 3 s. CloseDelay counts from Activate, not from the moment the popup opens,
    // so the cup is up for about 2 s.
    popup.TournamentCupDelay = 1;
    popup.StarExplosionDelay = 0.5f;
    popup.CloseDelay = 3;
    auto state = table_test::RoundEnd(2, GameState::Ended, c.roundLimit, {});
    state->PlayersType = c.type;
    popup.Activate(c.win, "Player 1", *state);
    EXPECT_EQ(popup.IsShown(), c.shownAtOnce);
    EXPECT_EQ(Listed(popup), c.shownAtOnce);
    // The title is already set when Activate returns, even on the cup path where the popup itself
    // is not shown yet.
    EXPECT_EQ(popup.TitleText->TranslatableTextProp().TranslationKey, c.key);
    // Only a loss carries a name to put into the text; after a win the replacer list is empty.
    EXPECT_EQ(popup.TitleText->TranslatableTextProp().Replacers,
              c.win ? std::vector<std::string>{} : std::vector<std::string>{"Player 1"});
    EXPECT_EQ(popup.WinContainer->ActiveSelf(), c.win);
    EXPECT_EQ(StarsShown(*w.Results.Stars), c.starsAtOnce);
    // The backdrop's counter is read after a frame has passed rather than straight after Activate.
    // The cup case is left out, since its popup is not open at this point.
    w.Scene.Frame();
    if (c.shownAtOnce) {
      EXPECT_EQ(BackgroundBlockerView::Instance()->ActivePopupsCounter(), 1);
    }

    w.Scene.RunFor(1.0);
    EXPECT_TRUE(popup.IsShown());
    EXPECT_EQ(popup.TournamentContainer->ActiveSelf(), !c.shownAtOnce);
    EXPECT_EQ(popup.NonTournamentContainer->ActiveSelf(), c.shownAtOnce);
    w.Scene.RunFor(0.55);
    // At 1.55 s the cup path has just passed 1 + 0.5 s, so its tournament stars are on; in the
    // other cases the set is the same as at the start.
    EXPECT_EQ(StarsShown(*w.Results.Stars), c.starsLater);
    w.Scene.RunFor(1.4);  // 2.95 s
    EXPECT_TRUE(popup.IsShown());
    w.Scene.RunFor(0.1);  // CloseDelay after Activate, on either path
    EXPECT_FALSE(popup.IsShown());
    EXPECT_FALSE(Listed(popup));
    EXPECT_EQ(StarsShown(*w.Results.Stars), c.starsLater);  // stars stay until DeactivateAll
  }
}

TEST(WinLosePopup, AWinnersHebrewNameIsShapedForDisplay) {
  // A hex escape takes in every hex digit that follows it, so the space after the last one is
  // needed: with the 2 directly behind it, the digit would become part of the escape.
  const std::string name = "\xD7\x93\xD7\xA0\xD7\x99 2";  // a Hebrew name with a number
  // The same name goes through both languages, which shows that the shaping depends on the
  // language in use and not on the letters in the name.
  for (auto language : {TranslateUtil::LanguageName::English, TranslateUtil::LanguageName::Hebrew}) {
    RoundOverWorld w;
    w.Scene.Settings->SetLanguage(language);
    // This has to be a loss: a win leaves the replacers empty, and at(0) would then throw.
    w.Results.WinLose->Activate(false, name, *table_test::RoundEnd(2, GameState::Ended, 0, {}));
    const std::string shown = w.Results.WinLose->TitleText->TranslatableTextProp().Replacers.at(0);
    if (language == TranslateUtil::LanguageName::Hebrew) {
      // The expected text below comes from the shaping function itself, so this check is needed to
      // show that shaping changes the name at all.
      EXPECT_NE(shown, name);
      EXPECT_EQ(shown, platform::RTL::GetText(name, true, false, 0, false));
    } else {
      EXPECT_EQ(shown, name);
    }
  }
}

TEST(WinLosePopup, ACloseDelayBeforeTheCupIsRaisedSoTheCupStaysUp) {
  RoundOverWorld w;
  MavoWinLosePopupView& popup = *w.Results.WinLose;
  popup.TournamentCupDelay = 1;
  // Shorter than the cup delay of 1 s, so the popup would be due to close before its cup had
  // appeared.
  popup.CloseDelay = 0.5f;
  // Runs after both delays are set, because the corrected CloseDelay is worked out from
  // TournamentCupDelay.
  popup.Init();
  EXPECT_FLOAT_EQ(popup.CloseDelay, 1 + MavoWinLosePopupView::MinCupShownSec);
  popup.Activate(true, "", *table_test::RoundEnd(2, GameState::Ended, 3, {}));
  // The steps reach 1.05 s, 2.95 s and 3.05 s, and so expect closing at about 3 s. That fits a
  // MinCupShownSec of about 2; if the constant changes, these times must change with it.
  w.Scene.RunFor(1.05);
  EXPECT_TRUE(popup.IsShown());
  w.Scene.RunFor(1.9);
  EXPECT_TRUE(popup.IsShown());
  w.Scene.RunFor(0.1);
  EXPECT_FALSE(popup.IsShown());
  EXPECT_TRUE(BasePopupManager::Instance->OpenPopups().empty());
  // A sound scene value is left alone.
  popup.CloseDelay = 4;
  popup.Init();
  // 4 is already above 1 + MinCupShownSec, so Init keeps it: the sum is a lower bound, not a fixed
  // replacement.
  EXPECT_FLOAT_EQ(popup.CloseDelay, 4);
}

TEST(HighScorePopup, ShowsTheScoreWithConfettiAndClosesTwoSecondsAfterItsDelay) {
  RoundOverWorld w;
  MavoHighScorePopupView& popup = *w.Results.HighScore;
  popup.StarExplosionDelay = 0.4f;
  // Unlike in the win/lose popup, this is not the whole time on screen: the popup closes 2 s after
  // the delay, here at 1 + 2 = 3 s, which the checks at 2.95 s and 3.05 s enclose.
  popup.CloseDelay = 1;
  popup.Activate("1,234");
  EXPECT_TRUE(popup.IsShown());
  EXPECT_TRUE(Listed(popup));
  EXPECT_EQ(popup.HighScoreText->Text(), "1,234");
  EXPECT_EQ(w.Sounds.Count("Mavo TournamentHighScore"), 1);
  // 0.35 s falls just before the 0.4 s star delay and the next step, to 0.45 s, just after it.
  w.Scene.RunFor(0.35);
  EXPECT_TRUE(StarsShown(*w.Results.Stars).empty());
  w.Scene.RunFor(0.1);
  EXPECT_EQ(StarsShown(*w.Results.Stars), std::vector<Effect>{Effect::Confetti});
  w.Scene.RunFor(2.5);  // 2.95 s
  EXPECT_TRUE(popup.IsShown());
  w.Scene.RunFor(0.1);
  EXPECT_FALSE(popup.IsShown());
  EXPECT_FALSE(Listed(popup));
}

TEST(StarParticles, EffectsAddUpUntilAllAreHidden) {
  RoundOverWorld w;
  StarParticlesView& stars = *w.Results.Stars;
  stars.ActivateStarParticles(Effect::Regular);
  // None must neither add an effect nor clear the Regular one that is already on.
  stars.ActivateStarParticles(Effect::None);
  stars.ActivateStarParticles(Effect::Confetti);
  EXPECT_EQ(StarsShown(stars), (std::vector<Effect>{Effect::Regular, Effect::Confetti}));
  stars.DeactivateAll();
  EXPECT_TRUE(StarsShown(stars).empty());
}

// The shown list has one entry per row, but the other lists hold entries for visible rows alone,
// so their indexes can differ. With rows 0 and 2 visible, names[1] belongs to row 2.
struct RankedCase {
  std::vector<bool> shown;
  std::vector<std::string> ranks, names, scores;
  std::vector<float> backgroundAlpha;
};

RankedCase ReadRows(const MavoGameOverPopupView& popup) {
  RankedCase rows;
  for (const MavoEndGameEntryView* row : popup.EndGameEntryViews) {
    const bool shown = row->Object().ActiveSelf();
    rows.shown.push_back(shown);
    if (!shown) continue;
    rows.ranks.push_back(row->EntryRankText->Text());
    rows.names.push_back(row->EntryNameText->Text());
    rows.scores.push_back(row->EntryScoreText->Text());
    rows.backgroundAlpha.push_back(row->BackgroundImage->GetColor().a);
  }
  return rows;
}

// Three players meet four rows. The inactive second player leaves row 1 hidden and rank 2 unused,
// so the third player still reads "3"; the last row is hidden because no player is left for it.
// Scores are sums over the rounds: 1200 + 300 gives "1,500" and 10 + 40 gives "50".
TEST(GameOverPopup, TheRankedListSkipsInactivePlayersAndKeepsTheirRankNumbers) {
  RoundOverWorld w;
  auto state = table_test::RoundEnd(3, GameState::Ended, 2, {{1200, 300}, {0, 0}, {10, 40}});
  state->Clients[1]->ActivityState = BaseGameClient::ClientState::Inactive;
  // The first argument selects the view: false gives the ranked list, true the head-to-head one.
  // The last tells whether the local player won.
  w.Results.GameOver->Fill(false, *state, nullptr, true);
  EXPECT_TRUE(w.Results.GameOver->NonPvPContainer->ActiveSelf());
  EXPECT_FALSE(w.Results.GameOver->PvPContainer->ActiveSelf());
  const RankedCase rows = ReadRows(*w.Results.GameOver);
  EXPECT_EQ(rows.shown, (std::vector<bool>{true, false, true, false}));
  EXPECT_EQ(rows.ranks, (std::vector<std::string>{"1", "3"}));
  EXPECT_EQ(rows.names, (std::vector<std::string>{"Player 0", "Player 2"}));
  EXPECT_EQ(rows.scores, (std::vector<std::string>{"1,500", "50"}));
  EXPECT_EQ(rows.backgroundAlpha, (std::vector<float>{0.2f, 0.2f}));
}

TEST(GameOverPopup, OnlyOtherPlayersNamesAreCensoredInPublicGames) {
  RoundOverWorld w;
  NonHumanPlayerInfoGenerator* names = nullptr;
  w.Scene.Scene().Build([&] {
    names = &w.Scene.Scene().CreateObject("Names").AddComponent<NonHumanPlayerInfoGenerator>();
    names->MaleAINames = {"Avi", "Ben"};
    names->FemaleAINames = {"Dana", "Eve"};
  });
  // These references are static while the objects belong to this test's world, so they are set
  // before the first Fill and cleared after the last one.
  PlayerNameUtility::LocalStorageRef = w.Scene.Storage;
  PlayerNameUtility::NonHumanPlayerInfoGeneratorRef = names;
  PlayerNameUtility::SetCensoredWordsArray({"rude"});
  w.Scene.Settings->CensorePlayerNames = true;
  // Both rounds use the same names and differ in the game type alone, so a different result for
  // the second player can come only from that.
  for (Type type : {Type::Multiplayer, Type::Private}) {
    auto state = table_test::RoundEnd(2, GameState::Ended, 0, {});
    state->PlayersType = type;
    state->Clients[0]->PlayersName = "rude me";
    state->Clients[1]->PlayersName = "rude you";
    w.Results.GameOver->Fill(false, *state, nullptr, true);
    const RankedCase rows = ReadRows(*w.Results.GameOver);
    // An ASSERT, because the checks below index into the list and would read past its end if a row
    // were missing.
    ASSERT_EQ(rows.names.size(), 2u);
    EXPECT_EQ(rows.names[0], "rude me");
    // Only the fact that the name changed is checked, not what replaces it.
    if (type == Type::Multiplayer)
      EXPECT_NE(rows.names[1], "rude you");
    else
      EXPECT_EQ(rows.names[1], "rude you");
  }
  PlayerNameUtility::LocalStorageRef = nullptr;
  PlayerNameUtility::NonHumanPlayerInfoGeneratorRef = nullptr;
}

TEST(GameOverPopup, AHeadToHeadWinShowsTheOldTallyThenTheNewOne) {
  RoundOverWorld w;
  w.View->GameOverPopupDelay = 2;
  // The stored line already counts the game that has just ended. From 5 to 3 after a win, the
  // popup first shows 4 to 3 and later moves on to 5 to 3.
  w.Competition.Lines["p1"] = PvPCompetitionData{"p0", "p1", 5, 3, 0};
  auto state = table_test::RoundEnd(2, GameState::Ended, 0, {});
  state->PlayersType = Type::Private;
  state->Clients[0]->EndOfGameScore = 90;
  state->Clients[1]->EndOfGameScore = 0;
  w.EndRound(*state);
  MavoGameOverPopupView& popup = *w.Results.GameOver;
  EXPECT_TRUE(popup.PvPContainer->ActiveSelf());
  EXPECT_FALSE(popup.NonPvPContainer->ActiveSelf());
  EXPECT_EQ(popup.PlayerNameText->Text(), "Player 0");
  EXPECT_EQ(popup.OpponentNameText->Text(), "Player 1");
  // The texts are read straight after EndRound, although the screen comes only at 2 s: the popup
  // is filled in advance with the old tally and zero points.
  EXPECT_EQ(popup.PlayerPvPScore->Text(), "4");
  EXPECT_EQ(popup.OpponentPvPScore->Text(), "3");
  EXPECT_EQ(popup.PlayerGamePointsText->Text(), "0");
  w.Scene.RunFor(0.95);
  EXPECT_EQ(popup.PlayerGamePointsText->Text(), "0");
  w.Scene.RunFor(1.05);  // halfway through the count-up
  // The points are still 0 at 0.95 s and half of 90 at 2 s, which fits an even count from 1 s to 3
  // s. That is 45 points a second, so a tolerance of 2 allows for about 0.04 s of frame timing.
  EXPECT_NEAR(std::stoi(popup.PlayerGamePointsText->Text()), 45, 2);
  EXPECT_FALSE(popup.PlayerScoreParticleSystem->ActiveSelf());
  // The screen came at 2 s; its animation moves the tally on.
  w.Scene.RunFor(2.1);
  EXPECT_EQ(popup.PlayerGamePointsText->Text(), "90");
  EXPECT_EQ(popup.OpponentGamePointsText->Text(), "0");
  EXPECT_EQ(popup.PlayerPvPScore->Text(), "5");
  EXPECT_EQ(popup.OpponentPvPScore->Text(), "3");
  EXPECT_TRUE(popup.PlayerScoreParticleSystem->ActiveSelf());
  EXPECT_FALSE(popup.OpponentScoreParticleSystem->ActiveSelf());
}

// The old tally is the stored one less one win for whoever won this game. A winner stored at 0
// would give 0 - 1 = -1, which must read "0"; a stored 1 reaches 0 without needing the limit.
TEST(GameOverPopup, TheOldTallyNeverShowsBelowZero) {
  struct Case {
    bool iWon;
    int mine, theirs;
    const char* shownMine;
    const char* shownTheirs;
  };
  // A line that missed this game's result holds 0 for the winner.
  const Case cases[] = {{true, 0, 2, "0", "2"}, {false, 4, 0, "4", "0"}, {false, 4, 1, "4", "0"}};
  for (const Case& c : cases) {
    RoundOverWorld w;
    w.Competition.Lines["p1"] = PvPCompetitionData{"p0", "p1", c.mine, c.theirs, 0};
    auto state = table_test::RoundEnd(2, GameState::Ended, 0, {});
    state->PlayersType = Type::Invitational;
    w.Results.GameOver->Fill(true, *state, nullptr, c.iWon);
    EXPECT_EQ(w.Results.GameOver->PlayerPvPScore->Text(), c.shownMine);
    EXPECT_EQ(w.Results.GameOver->OpponentPvPScore->Text(), c.shownTheirs);
  }
}

// The head-to-head view needs all three: a game that is not public, exactly two players and a
// stored line. Each of the last three cases breaks one condition and keeps the other two.
TEST(GameOverPopup, WithoutAHeadToHeadLineTheRankedListIsShown) {
  struct Case {
    const char* name;
    Type type;
    int players;
    bool line;
    bool pvp;
  };
  const Case cases[] = {
      {"private, two players, a line", Type::Private, 2, true, true},
      {"private, two players, no line", Type::Private, 2, false, false},
      {"private, three players", Type::Private, 3, true, false},
      {"public game", Type::Multiplayer, 2, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RoundOverWorld w;
    if (c.line) w.Competition.Lines["p1"] = PvPCompetitionData{"p0", "p1", 1, 0, 0};
    auto state = table_test::RoundEnd(c.players, GameState::Ended, 0, {});
    state->PlayersType = c.type;
    // Goes through EndRound rather than Fill, because Fill is told which view to use and the
    // choice itself is under test here.
    w.EndRound(*state);
    EXPECT_EQ(w.Results.GameOver->PvPContainer->ActiveSelf(), c.pvp);
    EXPECT_EQ(w.Results.GameOver->NonPvPContainer->ActiveSelf(), !c.pvp);
  }
}

// Under Coin the row shows normal points and XP, under None the premium points instead. Coins need
// the Coin economy, showCoins and a good enough rank: rank 0 shows them, rank 2 does not. The gold
// name goes with rank 0 under either economy.
TEST(EndGameEntry, TheFrameworkRowShowsPointsAndCoinsByEconomyAndRank) {
  using Economy = BaseGameSettings::EconomyType;
  struct Case {
    Economy economy;
    int rank;
    bool showCoins;
    bool points, premiumPoints, xp, coins;
    bool gold;
  };
  const Case cases[] = {
      {Economy::Coin, 0, true, true, false, true, true, true},
      {Economy::Coin, 0, false, true, false, true, false, true},
      {Economy::Coin, 2, true, true, false, true, false, false},
      {Economy::None, 0, true, false, true, false, false, true},
  };
  for (const Case& c : cases) {
    RoundOverWorld w;
    w.Scene.Settings->TypeOfEconomy = c.economy;
    tk::Node& canvas = *w.Scene.Canvas;
    EndGameEntryView* row = nullptr;
    w.Scene.Scene().Build([&] { row = &w.Scene.Scene().CreateObject("Row").AddComponent<EndGameEntryView>(); });
    // The component is created bare, so the test makes each label and connects it by hand before
    // Fill writes to it.
    auto label = [&](const char* name) { return &canvas.CreateChild(name).Add<tk::Label>(); };
    row->RankText = label("Rank");
    row->PlayerNameText = label("Name");
    row->GamePointsEarnedText = label("Points");
    row->PremiumGamePointsEarnedText = label("Premium");
    row->XPPointsEarnedText = label("XP");
    row->CoinsEarnedText = label("Coins");
    row->CoinIcon = &canvas.CreateChild("CoinIcon").Add<tk::Image>();
    row->TextComponentsToColor = {row->PlayerNameText};
    MavoGameClient client;
    client.PlayersName = "Dana";
    client.EndOfGameRank = c.rank;
    client.EndOfGameScore = 1500;
    client.EndOfGameXP = 20;
    client.EndOfGameCoins = 2500;
    row->Fill(client, true, c.showCoins, "");
    // Ranks are stored from 0 and displayed from 1.
    EXPECT_EQ(row->RankText->Text(), std::to_string(c.rank + 1));
    EXPECT_EQ(row->PlayerNameText->Text(), "Dana");
    EXPECT_EQ(row->GamePointsEarnedText->Text(), "1,500");
    // The text is filled in even where the coins are hidden; visibility is a separate matter,
    // checked on the node below.
    EXPECT_EQ(row->CoinsEarnedText->Text(), "2,500");
    EXPECT_EQ(row->GamePointsEarnedText->GetNode().ActiveSelf(), c.points);
    EXPECT_EQ(row->PremiumGamePointsEarnedText->GetNode().ActiveSelf(), c.premiumPoints);
    EXPECT_EQ(row->XPPointsEarnedText->GetNode().ActiveSelf(), c.xp);
    EXPECT_EQ(row->CoinsEarnedText->GetNode().ActiveSelf(), c.coins);
    EXPECT_EQ(row->CoinIcon->GetNode().ActiveSelf(), c.coins);
    EXPECT_EQ(row->PlayerNameText->GetColor().b < 0.5f, c.gold);  // gold has little blue, white all
  }
}

}  // namespace

namespace {

// An image without a sprite gives an empty name, so "no picture" can be compared like any other
// result without following a null pointer.
std::string SpriteName(const tk::Image& image) { return image.GetSprite() ? image.GetSprite()->Name : ""; }

TEST(TablePictures, SeatsAndTheHeadToHeadViewLoadPicturesThroughThePictureLoader) {
  RoundOverWorld w;
  // Names under the reserved .invalid domain never resolve, so a picture that appears must come
  // from the sprites preloaded below and not from the network.
  const std::string mine = "https://pictures.invalid/m0.png", theirs = "https://pictures.invalid/f0.png";
  ImageURLLoader* loader = nullptr;
  w.Scene.Scene().Build([&] {
    platform::GameObject& object = w.Scene.Scene().CreateObject("Pictures");
    auto& names = object.AddComponent<NonHumanPlayerInfoGenerator>();
    names.MaleAvatarURLs = {mine};
    names.FemaleAvatarURLs = {theirs};
    loader = &object.AddComponent<ImageURLLoader>();
    loader->NonHumanPlayerInfoGeneratorRef = &names;
    loader->PreloadedAvatars = {tk::Sprite::WholeTexture("avatar_m0", 64, 64), tk::Sprite::WholeTexture("avatar_f0", 64, 64)};
  });
  loader->Init();
  for (MavoGameSeatView* seat : w.Seats) seat->PlayerImage = &w.Scene.Canvas->CreateChild("Picture").Add<tk::Image>();

  // Single has to come first: the world is shared between the passes, and the seats must still be
  // without pictures when their absence is checked.
  for (Type type : {Type::Single, Type::Private}) {
    SCOPED_TRACE(EnumToName(type));
    auto state = table_test::RoundEnd(2, GameState::Ended, 0, {});
    state->PlayersType = type;
    state->Clients[0]->PlayersImageURL = mine;
    state->Clients[1]->PlayersImageURL = theirs;
    w.Feed(nullptr, *state);
    const bool shown = type != Type::Single;
    EXPECT_EQ(SpriteName(*w.Seats[0]->PlayerImage), shown ? "avatar_m0" : "");
    // With two players the second client sits at seat 2, not seat 1.
    EXPECT_EQ(SpriteName(*w.Seats[2]->PlayerImage), shown ? "avatar_f0" : "");
  }

  w.Competition.Lines["p1"] = PvPCompetitionData{"p0", "p1", 1, 1, 0};
  auto state = table_test::RoundEnd(2, GameState::Ended, 0, {});
  state->PlayersType = Type::Private;
  state->Clients[0]->PlayersImageURL = mine;
  state->Clients[1]->PlayersImageURL = theirs;
  // The head-to-head view gets the same two pictures, and they are checked right after Fill
  // without running a frame.
  w.Results.GameOver->Fill(true, *state, nullptr, true);
  EXPECT_EQ(SpriteName(*w.Results.GameOver->PlayerImage), "avatar_m0");
  EXPECT_EQ(SpriteName(*w.Results.GameOver->OpponentImage), "avatar_f0");
}

}  // namespace
