/*
 * Drives a MavoGameView2D through its public calls and reads back the nodes, label texts, sound
 * counts and popup status that those calls change. Each test builds its own View2DWorld, and the
 * tables build one per row except the timer colour table, so menus, timers and counts don't leak
 * between cases. Time moves only when a test runs frames through the world's scene, which lets the
 * timer tests stop just before and just after a deadline. Player states reach the view through
 * Feed as a previous and current pair, because several results depend on what changed between the
 * two.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "View2DWorld.h"
#include "game/MavoGameClient.h"
#include "core/TranslateText.h"
#include "core/TranslateUtil.h"
#include "platform/engine/GameObject.h"
#include "ui/widgets/ButtonUtil.h"
#include "platform/toolkit/Label.h"
#include "platform/toolkit/Node.h"
#include "ui/popups/BasePopupManager.h"
#include "ui/popups/NoInternetInGamePopupView.h"

namespace {

namespace tk = platform::toolkit;
using table_test::View2DWorld;
using Screen = IBaseGameView2D::GameScreenName;
using Economy = BaseGameSettings::EconomyType;

// The lookup happens at the time of the call, so the result follows the language and translations
// loaded at that moment. The replacers fill the placeholders of the text, such as the fee in
// "theparticipationfee".
std::string T(const std::string& key, std::vector<std::string> replacers = {}) {
  return TranslateUtil::Translate(key, TranslateUtil::TextStyleName::Regular, replacers);
}

// Each row states what ShowScreen must set and, with an empty optional, what it must leave alone.
// Both are checked from one prepared state: texts get recognisable keys and the nodes are switched
// on, so an unwanted change and a missing change both show up.
TEST(View2DScreens, EachScreenFillsItsPopupButtonsAndMenuButton) {
  struct Case {
    Screen screen;
    int extraData;
    Economy economy;
    // The fee line depends on the economy and not on the amount: with Economy::None the waiting
    // title stands alone, while with Economy::Coin a fee of 0 still adds a second line reading the
    // fee text with "0".
    std::optional<std::string> title;  // none: left as it was
    std::optional<std::string> body;
    std::optional<std::vector<bool>> buttons;  // start, leave, centred leave
    std::optional<bool> loading;
    bool waitingAnimation;
    std::optional<bool> menuButton;  // none: follows the menu (closed here)
    bool invitationalTimer;
  };
  // Built once a scene has loaded the translations.
  auto cases = [&]() -> std::vector<Case> { return {
      {Screen::InitializingGame, 0, Economy::Coin, T("loading"), "", std::vector<bool>{false, false, false}, true, false,
       false, false},
      {Screen::ResumingGame, 0, Economy::Coin, T("resumingthegame"), "", std::vector<bool>{false, false, false}, true,
       false, false, false},
      {Screen::SlaveWaitingForPlayers, 0, Economy::None, T("waitingforplayers"), std::nullopt,
       std::vector<bool>{false, false, true}, false, true, false, false},
      {Screen::SlaveWaitingForPlayers, 0, Economy::Coin, T("waitingforplayers") + "\n" + T("theparticipationfee", {"0"}),
       std::nullopt, std::vector<bool>{false, false, true}, false, true, false, false},
      {Screen::SlaveWaitingForPlayers, 250, Economy::Coin,
       T("waitingforplayers") + "\n" + T("theparticipationfee", {"250"}), std::nullopt,
       std::vector<bool>{false, false, true}, false, true, false, false},
      {Screen::SinglePlayerGame, 0, Economy::Coin, T("startingthegame"), T("youcanstartthegame"),
       std::vector<bool>{true, true, false}, false, false, false, false},
      {Screen::SinglePlayerGame, 50, Economy::Coin, T("startingthegame"), T("singleplayerparticipationfee", {"50"}),
       std::vector<bool>{true, true, false}, false, false, false, false},
      {Screen::MasterWaitingForPlayersWithStart, 0, Economy::Coin, std::nullopt, std::nullopt, std::nullopt,
       std::nullopt, false, false, false},
      {Screen::WaitingForPrivateGame, 0, Economy::Coin, std::nullopt, std::nullopt, std::nullopt, std::nullopt, false,
       false, false},
      {Screen::MasterWaitingForPlayersWithStartInvitational, 0, Economy::Coin, std::nullopt, std::nullopt, std::nullopt,
       std::nullopt, false, std::nullopt, true},
      {Screen::MasterWaitingForPlayersWithoutStartInvitational, 0, Economy::Coin, std::nullopt, std::nullopt,
       std::nullopt, std::nullopt, false, std::nullopt, true},
      {Screen::NoScreens, 0, Economy::Coin, std::nullopt, std::nullopt, std::nullopt, std::nullopt, false, true, false},
      {Screen::GamePaused, 0, Economy::Coin, std::nullopt, std::nullopt, std::nullopt, std::nullopt, false, true, false},
      {Screen::GameOverRanked, 0, Economy::Coin, std::nullopt, std::nullopt, std::nullopt, std::nullopt, false, true,
       false},
  }; };
  // Only the number of rows is used from this call. No scene exists yet, so the texts built here
  // are thrown away.
  const std::size_t count = cases().size();
  for (std::size_t i = 0; i < count; ++i) {
    View2DWorld world;
    // The rows are built again after the world exists, because T needs the loaded translations to
    // give the texts that the view will show.
    const Case c = cases()[i];
    SCOPED_TRACE(static_cast<int>(c.screen));
    SCOPED_TRACE(c.extraData);
    // This has to be set before ShowScreen, which reads it when it composes the title.
    world.Scene.Settings->TypeOfEconomy = c.economy;
    MavoGameView2D& view = *world.View;
    // A recognisable earlier state, so "unchanged" can be seen.
    view.PopupTitleText->TranslatableTextProp().SetKey("leavegame", true);
    // The two keys differ from each other and from the expected texts of the rows, so a swapped or
    // stale label can't match by chance.
    view.PopupContentText->TranslatableTextProp().SetKey("enablechat", true);
    const std::string titleBefore = View2DWorld::Shown(view.PopupTitleText);
    const std::string bodyBefore = View2DWorld::Shown(view.PopupContentText);
    // With all three on, a row without button expectations must read {true, true, true}
    // afterwards, and a false in a row proves that ShowScreen switched that button off.
    for (ButtonUtil* b : {view.StartGameButton, view.LeaveGameButton, view.LeaveGameButtonCentered})
      b->Object().SetActive(true);
    view.LoadingIcon->SetActive(true);
    view.OpenMenuButton->SetActive(true);
    // Switched on so that the false expected for the ordinary screens proves an active hide, and
    // the true for the two invitational screens proves that it is kept or shown.
    view.InvitationalGameTimerContainer->SetActive(true);

    view.ShowScreen(c.screen, c.extraData);

    EXPECT_EQ(View2DWorld::Shown(view.PopupTitleText), c.title.value_or(titleBefore));
    EXPECT_EQ(View2DWorld::Shown(view.PopupContentText), c.body.value_or(bodyBefore));
    const std::vector<bool> buttons{View2DWorld::Visible(view.StartGameButton), View2DWorld::Visible(view.LeaveGameButton),
                                    View2DWorld::Visible(view.LeaveGameButtonCentered)};
    EXPECT_EQ(buttons, c.buttons.value_or(std::vector<bool>{true, true, true}));
    EXPECT_EQ(view.LoadingIcon->ActiveSelf(), c.loading.value_or(true));
    // This one has no "left as it was" value: it is true for the SlaveWaitingForPlayers rows and
    // false for all the others.
    EXPECT_EQ(view.WaitingAnimationContainer->ActiveSelf(), c.waitingAnimation);
    // The two invitational rows leave this empty. The menu is closed in a new world, so following
    // the menu means that the button stays visible.
    EXPECT_EQ(view.OpenMenuButton->ActiveSelf(), c.menuButton.value_or(true));
    EXPECT_EQ(view.InvitationalGameTimerContainer->ActiveSelf(), c.invitationalTimer);
    EXPECT_EQ(view.CurrentScreen(), c.screen);
    EXPECT_TRUE(world.Screens[c.screen]->ActiveSelf());
    // Together with the check above, this demands that exactly one of the per-screen objects is
    // active after a switch.
    for (const auto& [screen, node] : world.Screens) {
      if (screen != c.screen) {
        EXPECT_FALSE(node->ActiveSelf()) << static_cast<int>(screen);
      }
    }
  }
}

TEST(View2DScreens, TheLoadingScreenClosesAnOpenMenu) {
  View2DWorld world;
  world.View->MenuButtonPressed();
  EXPECT_TRUE(world.View->MenuOpen());
  EXPECT_TRUE(world.View->MenuPanel->ActiveSelf());
  // A change to NoScreens comes first, to show that closing the menu belongs to the loading screen
  // and is not a side effect of every screen change.
  world.View->ShowScreen(Screen::NoScreens, 0);
  EXPECT_TRUE(world.View->MenuOpen());
  world.View->ShowScreen(Screen::InitializingGame, 0);
  EXPECT_FALSE(world.View->MenuOpen());
  EXPECT_FALSE(world.View->MenuPanel->ActiveSelf());
  // The full-screen button behind the menu has to go together with the panel, or it would stay
  // over the table after the menu is gone.
  EXPECT_FALSE(world.View->BackgroundCloseMenuButton->ActiveSelf());
}

// The game-over screen is revealed only after GameOverPopupDelay. If another screen is chosen
// during the wait, the late reveal must respect that choice and not bring the outdated screen
// back.
TEST(View2DScreens, ADelayedRevealShowsTheScreenCurrentWhenItFires) {
  View2DWorld world;
  world.View->GameOverPopupDelay = 1.5f;
  world.View->ShowScreen(Screen::GameOverRanked, 0);
  // CurrentScreen may already have moved on, but the object itself waits for the delay.
  EXPECT_FALSE(world.Screens[Screen::GameOverRanked]->ActiveSelf());
  world.View->ShowScreen(Screen::NoScreens, 0);
  EXPECT_TRUE(world.Screens[Screen::NoScreens]->ActiveSelf());
  // 1.6 s is just past the 1.5 s delay, so the reveal has had its chance to fire while NoScreens
  // is current.
  world.Scene.RunFor(1.6);
  EXPECT_TRUE(world.Screens[Screen::NoScreens]->ActiveSelf());
  EXPECT_FALSE(world.Screens[Screen::GameOverRanked]->ActiveSelf());
}

// SetPreGameScreen picks the screen from the game kind, from whether the local player holds the
// lowest seat and from the number of players who count. It returns true when the game is to start
// without a start screen, which here happens only for the skipped single player game.
TEST(View2DScreens, ThePreGameScreenFollowsTheGameKindAndWhoMayStart) {
  using Type = BaseGameData::GamePlayersType;
  struct Case {
    const char* name;
    Type type;
    int players;
    int inactive;  // clients from the last seat on made Inactive
    bool lowestSeat;
    // From round 1 on, presence is not enough and the players who asked to play again are counted.
    // With three active players, one asking gives the screen without start, two asking give the
    // one with start.
    int round;
    int wantAgain;
    bool skipSingle;
    bool startsAtOnce;
    Screen screen;
  };
  const Case cases[] = {
      {"single", Type::Single, 2, 0, true, 0, 0, false, false, Screen::SinglePlayerGame},
      {"single skipped", Type::Single, 2, 0, true, 0, 0, true, true, Screen::InitializingGame},
      {"public", Type::Multiplayer, 4, 0, true, 0, 0, false, false, Screen::SlaveWaitingForPlayers},
      {"public guest", Type::Multiplayer, 4, 0, false, 0, 0, false, false, Screen::SlaveWaitingForPlayers},
      {"private alone", Type::Private, 3, 2, true, 0, 0, false, false, Screen::MasterWaitingForPlayersWithoutStart},
      {"private two", Type::Private, 3, 1, true, 0, 0, false, false, Screen::MasterWaitingForPlayersWithStart},
      {"private replay one", Type::Private, 3, 0, true, 1, 1, false, false, Screen::MasterWaitingForPlayersWithoutStart},
      {"private replay two", Type::Private, 3, 0, true, 1, 2, false, false, Screen::MasterWaitingForPlayersWithStart},
      {"private guest", Type::Private, 3, 0, false, 0, 0, false, false, Screen::WaitingForPrivateGame},
      {"invitational alone", Type::Invitational, 2, 1, true, 0, 0, false, false,
       Screen::MasterWaitingForPlayersWithoutStartInvitational},
      {"invitational two", Type::Invitational, 2, 0, true, 0, 0, false, false,
       Screen::MasterWaitingForPlayersWithStartInvitational},
      {"invitational guest", Type::Invitational, 2, 0, false, 0, 0, false, false, Screen::WaitingForInvitationalGame},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    View2DWorld world;
    world.Scene.Settings->SkipStartScreenOnSinglePlayerGames = c.skipSingle;
    auto table = table_test::DealtTable(c.players);
    // The dealt table is put back into the waiting state, since the choice under test is made
    // before a game runs.
    table->State = BaseGameData::GameState::WaitingForPlayer;
    table->PlayersType = c.type;
    table->RoundNumber = c.round;
    // Seats are emptied from the end, so seat 0 stays active. With 3 players and 2 inactive, seats
    // 2 and 1 are emptied and the host is alone.
    for (int i = 0; i < c.inactive; ++i)
      table->Clients[static_cast<std::size_t>(c.players - 1 - i)]->ActivityState = BaseGameClient::ClientState::Inactive;
    for (int i = 0; i < c.wantAgain; ++i) table->Clients[static_cast<std::size_t>(i)]->IsPendingToPlayAgain = true;
    // SetPreGameScreen takes the comparer directly, so the flag is set by hand here instead of
    // going through Feed.
    world.Comparer.IAmLowestSeat = c.lowestSeat;
    EXPECT_EQ(world.View->SetPreGameScreen(*table, world.Comparer), c.startsAtOnce);
    EXPECT_EQ(world.View->CurrentScreen(), c.screen);
  }
}

// The shown number is the remaining time rounded up, and one tick belongs to each of the numbers 5
// to 1. The time-out itself has its own sound and sets the bit with value 2 in the status of the
// connection popup.
TEST(View2DTimer, TheLastFiveSecondsTickOnceEachAndTheTimeOutMarksTheConnectionPopup) {
  View2DWorld world;
  world.View->SetTimer(7.5f, true);
  EXPECT_EQ(world.Sounds.Count("TimerLastSeconds"), 0);
  // 7.5 - 2.45 leaves 5.05 s, which still reads 6, so no tick is due yet.
  world.Scene.RunFor(2.45);
  EXPECT_EQ(world.Sounds.Count("TimerLastSeconds"), 0);
  world.Scene.RunFor(0.1);  // 5 s left: the first tick
  EXPECT_EQ(world.Sounds.Count("TimerLastSeconds"), 1);
  // From 4.95 s down to 0.05 s the number passes 4, 3, 2 and 1, which adds four ticks to the first
  // one.
  world.Scene.RunFor(4.9);
  EXPECT_EQ(world.Sounds.Count("TimerLastSeconds"), 5);
  EXPECT_EQ(world.Sounds.Count("TimerEnded"), 0);  // 0.05 s left still reads 1
  // The mask looks at this one bit alone, so other bits in the status don't affect the check.
  EXPECT_EQ(world.Layer.NoInternet->Status() & 2, 0);
  world.Scene.RunFor(0.1);
  EXPECT_EQ(world.Layer.NoInternet->Status() & 2, 2);
  EXPECT_EQ(world.Sounds.Count("TimerEnded"), 1);
}

// The time-out scheduled by SetTimer must not outlive its timer. If it did, a player who had moved
// in time would still get the connection popup marked.
TEST(View2DTimer, ClearingOrPausingTheTimerCancelsThePendingTimeOut) {
  struct Case {
    const char* name;
    // A plain function pointer is enough because the lambdas in the table capture nothing.
    void (*stop)(MavoGameView2D&);
  };
  const Case cases[] = {
      {"cleared", [](MavoGameView2D& v) { v.SetTimer(-1, false); }},
      {"paused", [](MavoGameView2D& v) { v.PauseTimer(); }},
      {"restarted", [](MavoGameView2D& v) { v.SetTimer(20, false); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    View2DWorld world;
    world.View->SetTimer(3, true);
    world.Scene.RunFor(1);
    c.stop(*world.View);
    // Now 4 s have passed since the 3 s timer began, so a time-out left pending would have fired.
    // The restarted 20 s timer still has 17 s to go and can't set the bit itself.
    world.Scene.RunFor(3);
    EXPECT_EQ(world.Layer.NoInternet->Status() & 2, 0);
  }
}

// The rows fit a red share of 5 - left and a green share of left - 2, each held between 0 and 1.
// At 4.5 s red is 0.5 with full green, between 4 s and 3 s the text stays yellow, and at 2.1 s
// green is down to 0.1. The text rounds up, so 5.01 reads "6", and the glow includes the threshold
// itself.
TEST(View2DTimer, TheTimerTextColourBlendsAndTheGlowShowsFromTheThreshold) {
  View2DWorld world;
  MavoGameView2D& view = *world.View;
  view.TimerStartColor = {0, 1, 0, 1};
  view.TimerMediumColor = {1, 1, 0, 1};
  view.TimerEndColor = {1, 0, 0, 1};
  view.TimeIsRunningOutTimeLeft = 5;
  struct Case {
    float left;
    tk::Color colour;
    const char* text;
    bool glow;
  };
  const Case cases[] = {
      {5.5f, {0, 1, 0, 1}, "6", false},  {5.01f, {0, 1, 0, 1}, "6", false}, {5.0f, {0, 1, 0, 1}, "5", true},
      {4.5f, {0.5f, 1, 0, 1}, "5", true}, {3.5f, {1, 1, 0, 1}, "4", true},   {2.5f, {1, 0.5f, 0, 1}, "3", true},
      {2.1f, {1, 0.1f, 0, 1}, "3", true}, {1.0f, {1, 0, 0, 1}, "1", true},   {0.0f, {1, 0, 0, 1}, "0", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.left);
    // The time is set directly and no frame runs, so colour, text and glow must be right as soon
    // as the call returns.
    view.SetTimeRemainingSec(c.left);
    const tk::Color shown = view.TimerText->GetColor();
    // The blend is computed in floating point, where 2.1 - 2 isn't exactly 0.1, hence the
    // tolerance.
    EXPECT_NEAR(shown.r, c.colour.r, 1e-4);
    EXPECT_NEAR(shown.g, c.colour.g, 1e-4);
    EXPECT_NEAR(shown.b, c.colour.b, 1e-4);
    EXPECT_EQ(view.TimerText->Text(), c.text);
    EXPECT_EQ(view.TimerRunningOutGlow->ActiveSelf(), c.glow);
  }
}

// The second argument of SetTimer says whether the turn is the local player's. Only then is the
// big timer shown, and only after a second has passed.
TEST(View2DTimer, TheBigTimerShowsOneSecondIntoTheLocalPlayersTurn) {
  View2DWorld world;
  MavoGameView2D& view = *world.View;
  view.SetTimer(20, true);
  EXPECT_FALSE(view.TimerContainer->ActiveSelf());
  world.Scene.RunFor(1.05);
  EXPECT_TRUE(view.TimerContainer->ActiveSelf());

  // The container is still visible from the first part, so the final check covers both hiding it
  // and dropping the scheduled show.
  view.SetTimer(20, true);
  world.Scene.RunFor(0.5);
  view.SetTimer(20, false);  // another player's turn within the second: hidden, and the show cancelled
  world.Scene.RunFor(1);
  EXPECT_FALSE(view.TimerContainer->ActiveSelf());
  // A negative time means no timer, so nothing may appear after a second even though the flag says
  // it is the local player's turn.
  view.SetTimer(-1, true);
  world.Scene.RunFor(1.1);
  EXPECT_FALSE(view.TimerContainer->ActiveSelf());
}

// Two players face each other at the bottom and top, three leave the top free, and four fill every
// seat. The layout is counted from the local player's seat, so the same table is fed twice with
// different player IDs.
TEST(View2DSeats, SeatsFillForTwoThreeAndFourPlayers) {
  struct Case {
    int players;
    std::vector<std::string> names;  // by on-screen seat: bottom, left, top, right; "" empty
  };
  const Case cases[] = {
      {2, {"Player 0", "", "Player 1", ""}},
      {3, {"Player 0", "Player 1", "", "Player 2"}},
      {4, {"Player 0", "Player 1", "Player 2", "Player 3"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.players);
    View2DWorld world;
    auto table = table_test::DealtTable(c.players);
    // The third player is the local one: the seats turn so it sits at the bottom.
    const std::string me = "p" + std::to_string(c.players - 1);
    // Seen by the last client, for example "p2" of three, who must appear at the bottom in place
    // of "Player 0".
    world.Feed(nullptr, *table, me);
    std::vector<std::string> names(4);
    // An inactive seat counts as empty whatever its label holds, since the label may keep an old
    // name.
    for (int s = 0; s < 4; ++s) names[static_cast<std::size_t>(s)] = world.SeatObjects[static_cast<std::size_t>(s)]->ActiveSelf() ? world.SeatNames[static_cast<std::size_t>(s)]->Text() : "";
    // Rotate the expectation to the local player's view.
    std::vector<std::string> expected(4);
    // The second feed, as "p0", gives the unrotated view that the names in the table describe.
    world.Feed(nullptr, *table, "p0");
    for (int s = 0; s < 4; ++s)
      expected[static_cast<std::size_t>(s)] =
          world.SeatObjects[static_cast<std::size_t>(s)]->ActiveSelf() ? world.SeatNames[static_cast<std::size_t>(s)]->Text() : "";
    EXPECT_EQ(expected, c.names);
    EXPECT_EQ(names[0], "Player " + std::to_string(c.players - 1));
    // The rotation may move the gaps but not change their number: three players leave one empty
    // seat, two leave two.
    EXPECT_EQ(std::count(names.begin(), names.end(), std::string()), 4 - c.players);
  }
}

// The sound depends on comparing the previous and current state, and its name on whose turn
// begins: "SwitchTurnPlayer" for the local player and "SwitchTurnEnemy" for another.
TEST(View2DSeats, TheTurnSoundPlaysWhenTheActiveSeatChanges) {
  View2DWorld world;
  auto table = table_test::DealtTable(3);
  auto first = table_test::FirstTurn(*table);
  world.Feed(table.get(), *first);
  EXPECT_EQ(world.Sounds.Count("SwitchTurnPlayer"), 1);
  world.Feed(first.get(), *first);  // the same turn again: no sound
  EXPECT_EQ(world.Sounds.Count("SwitchTurnPlayer"), 1);
  // A copy is changed so that the first state stays as it was and can serve as the previous one.
  auto second = table_test::Copy(*first);
  second->CurrentSeat = 1;
  second->CurrentTurnNum = 1;
  world.Feed(first.get(), *second);
  EXPECT_EQ(world.Sounds.Count("SwitchTurnEnemy"), 1);
  EXPECT_EQ(world.View->LastKnownActiveSeat(), 1);
  EXPECT_FALSE(world.View->LastKnownMyTurn());
}

// With death animations the seat must survive the state in which the player drops out, or there
// would be nothing left to animate. Without them it empties at once.
TEST(View2DSeats, AJustDisqualifiedPlayerStaysForOneStateWithDeathAnimations) {
  for (bool deathAnimations : {true, false}) {
    SCOPED_TRACE(deathAnimations);
    View2DWorld world;
    world.Scene.Settings->PlayerHasDeathAnimation = deathAnimations;
    auto table = table_test::FirstTurn(*table_test::DealtTable(4));
    // The first feed seats all four players before anyone is disqualified.
    world.Feed(nullptr, *table);
    auto out = table_test::Copy(*table);
    out->Clients[2]->Disqualified = true;
    world.Feed(table.get(), *out);
    EXPECT_EQ(world.SeatObjects[2]->ActiveSelf(), deathAnimations);
    // The player is now disqualified in the previous state as well, so the grace of one state is
    // over and the seat empties in both variants.
    world.Feed(out.get(), *out);
    EXPECT_FALSE(world.SeatObjects[2]->ActiveSelf());
  }
}

TEST(View2DHud, MarksHintsAndGameValue) {
  View2DWorld world;
  MavoGameView2D& view = *world.View;
  view.IllegalMove();
  EXPECT_TRUE(view.IllegalMoveImage->ActiveSelf());
  world.Scene.RunFor(0.4);
  view.IllegalMove();  // a new rejection restarts the half second
  // 0.8 s after the first rejection but only 0.4 s after the second, so the mark is still up. The
  // next 0.15 s bring it to 0.55 s, past the half second.
  world.Scene.RunFor(0.4);
  EXPECT_TRUE(view.IllegalMoveImage->ActiveSelf());
  world.Scene.RunFor(0.15);
  EXPECT_FALSE(view.IllegalMoveImage->ActiveSelf());
  EXPECT_EQ(world.Sounds.Count("InvalidMove"), 2);

  // The world wires no label of its own for the game value, so the round label is lent to it for
  // this test.
  tk::Label& value = *(view.GameValueText = view.CurrentRoundText);
  view.SetGameValue(12500);
  EXPECT_EQ(value.Text(), "12,500");
  view.SetGameValue(-1);  // no game: nothing shown
  EXPECT_EQ(value.Text(), "");
}

// The counter reads the round about to be played out of the round limit, from the previous state; a
// game without rounds has nothing to count and hides it; a round's end leaves it as it was.
TEST(View2DHud, TheRoundCounterShowsTheRoundOfTheLimitAndHidesWithoutRounds) {
  struct Case {
    int roundLimit;
    // Produced through the length of each client's score sheet. Two finished rounds mean that the
    // third is about to be played, which gives "3/3".
    std::size_t roundsPlayed;
    BaseGameData::GameState state;
    const char* text;
    bool shown;
  };
  const Case cases[] = {
      {3, 0, BaseGameData::GameState::Ongoing, "1/3", true},
      {3, 2, BaseGameData::GameState::Ongoing, "3/3", true},
      {3, 1, BaseGameData::GameState::EndOfRound, "before", true},
      {0, 0, BaseGameData::GameState::Ongoing, "1/0", false},
      {-1, 0, BaseGameData::GameState::Ongoing, "1/-1", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.roundLimit) + " rounds, " + std::to_string(c.roundsPlayed) + " played");
    View2DWorld world;
    MavoGameView2D& view = *world.View;
    // A marker text, so the end-of-round row can show that the counter wasn't rewritten.
    view.CurrentRoundText->SetText("before");
    std::shared_ptr<MavoGameData> previous = table_test::DealtTable(2);
    previous->RoundLimit = c.roundLimit;
    for (const auto& client : previous->Clients)
      dynamic_cast<MavoGameClient&>(*client).ScoreSheet.assign(c.roundsPlayed, 10);
    // Clone hands back an owning pointer of a base type. Its ownership moves into the shared
    // pointer, and the cast holds because the source is a MavoGameData. The clone is taken after
    // the limit and sheets are set, and then only its state is changed.
    std::shared_ptr<MavoGameData> current(static_cast<MavoGameData*>(previous->Clone().release()));
    current->State = c.state;
    // ArrangeFromGameData is a routine, so it does its work when frames run. One frame is enough
    // for it to reach the counter.
    view.StartRoutine(view.ArrangeFromGameData(previous, current, std::make_shared<MavoGameDataComparer>(world.Comparer), "p0"));
    world.Scene.Frame();
    // The text matters only where the label stays visible. The rows with a limit of 0 or -1 are
    // judged by visibility.
    if (c.shown) EXPECT_EQ(view.CurrentRoundText->Text(), c.text);
    EXPECT_EQ(view.CurrentRoundText->GetNode().ActiveSelf(), c.shown);
  }
}

TEST(View2DHud, TheBackKeyClosesAnOpenLeavePromptInsteadOfAskingAgain) {
  View2DWorld world;
  MavoGameView2D& view = *world.View;
  std::vector<bool> leaves;
  // The subscriber only records the request and its argument. No prompt opens by itself, so the
  // test shows one further down.
  view.ELeaveRequested.Subscribe([&](bool prompt) { leaves.push_back(prompt); });
  view.BackButtonClicked();
  EXPECT_EQ(leaves, std::vector<bool>{true});
  // Carries the keys of the leave question, so the view can tell that this prompt is the one open.
  auto prompt = std::make_shared<PopupData>();
  prompt->TitleKey = "leavegame";
  prompt->ContentKey = "areyousureyouwanttoleavethisgame";
  world.Layer.Manager->ShowPopup(prompt);
  ASSERT_TRUE(world.Layer.Manager->IsPopupOpen(*prompt));
  view.BackButtonClicked();
  EXPECT_FALSE(world.Layer.Manager->IsPopupOpen(*prompt));
  // Still a single entry: the second press closed the prompt and raised no new request.
  EXPECT_EQ(leaves, std::vector<bool>{true});
}

TEST(View2DHud, TheSoundSwitchLabelReadsSoundOnOrOffAndHasItsOwnWordsInHebrew) {
  View2DWorld world;
  MavoGameView2D& view = *world.View;
  world.Scene.Settings->SetSoundsOn(true);
  view.UpdateSoundButtonText();
  const std::string on = View2DWorld::Shown(view.SoundButtonText);
  // The label may hold more than the state word, so the check is only that the word occurs in it.
  EXPECT_NE(on.find(T("on")), std::string::npos) << on;
  // The press both flips the setting and refreshes the label, so no separate update call is made
  // here.
  view.SoundPressed();
  EXPECT_FALSE(world.Scene.Settings->SoundsOn());
  const std::string off = View2DWorld::Shown(view.SoundButtonText);
  EXPECT_NE(off.find(T("off")), std::string::npos) << off;

  // The setting and the loaded translations are switched together, so the view and T work in the
  // same language.
  world.Scene.Settings->SetLanguage(TranslateUtil::LanguageName::Hebrew);
  world.Scene.UseLanguage(TranslateUtil::LanguageName::Hebrew);
  view.UpdateSoundButtonText();
  // The sounds are off at this point, so the Hebrew label offers to switch them on.
  EXPECT_EQ(View2DWorld::Shown(view.SoundButtonText), T("activatesound"));
}

}  // namespace
