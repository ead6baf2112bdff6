/*
 * Plays the end of a round or game in a simulated scene and checks when bubbles, counters, popups,
 * screens and sounds appear. The timed tests build a finished state with RoundEnd, pass it to
 * EndRound and step frames, so the times they expect are seconds counted from that call.
 * ExpectTimeline gathers the first moment of each event in a single run, and FirstSound is asked
 * afterwards from the recorded sounds. The control tests call SetRoundOverControls directly,
 * because buttons and countdown do not need the sequence. Delays on the view or the popups are set
 * before EndRound, which starts the sequence.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "RoundOverWorld.h"
#include "core/TranslateText.h"
#include "platform/engine/GameObject.h"
#include "platform/toolkit/Animator.h"
#include "platform/toolkit/Label.h"
#include "platform/toolkit/Node.h"
#include "table/results/MavoHighScorePopupView.h"
#include "table/results/MavoWinLosePopupView.h"
#include "table/results/StarParticlesView.h"
#include "ui/SceneNode.h"
#include "ui/popups/BasePopupManager.h"
#include "ui/widgets/ButtonUtil.h"

namespace {

using table_test::RoundOverWorld;
using GameState = BaseGameData::GameState;
using Type = BaseGameData::GamePlayersType;
using Screen = IBaseGameView2D::GameScreenName;
constexpr double kFrame = 1.0 / 60;
// The extra 1e-6 absorbs floating-point rounding, so an event exactly one frame off still passes.
constexpr double kTolerance = kFrame + 1e-6;  // each step within one frame of its time

// One event of a timeline. A negative time means the event must not happen within the observed
// window; it says nothing about what happens later.
struct Expected {
  const char* what;
  std::function<bool()> happened;
  double at;
};

// Runs the scene once for the given seconds and compares each step's first moment with its
// expected time. The steps need not be listed in time order, but their probes are polled in list
// order on every frame, so a probe may leave a value behind for one listed after it. A probe is
// not called again once it has held.
void ExpectTimeline(RoundOverWorld& world, const std::vector<Expected>& steps, double seconds) {
  std::vector<std::function<bool()>> probes;
  for (const Expected& step : steps) probes.push_back(step.happened);
  // All probes share this one run: the scene only moves forward, so a second pass would start
  // where the first one ended.
  const std::vector<double> times = table_test::FirstTimes(world.Scene, probes, seconds);
  for (std::size_t i = 0; i < steps.size(); ++i) {
    // FirstTimes reports -1 for an event that never came, so any recorded time of 0 or more fails
    // this branch.
    if (steps[i].at < 0)
      EXPECT_LT(times[i], 0) << steps[i].what << " happened at " << times[i];
    else
      EXPECT_NEAR(times[i], steps[i].at, kTolerance) << steps[i].what;
  }
}

// Reads a score label as a number: "1,234" gives 1234 and an empty label gives -1, which cannot be
// mistaken for a drained 0. Other text that does not start with a number makes std::stoi throw.
int Number(const std::string& text) {
  std::string digits;
  for (char c : text)
    if (c != ',') digits += c;
  return digits.empty() ? -1 : std::stoi(digits);
}

// Follows one round of a two-player game from the bubble to the winner's new total. The sheets
// give p0 20 + 40 = 60 points, of which 40 belong to the round just ended, so the seat starts at
// 20 and must count up to 60.
TEST(RoundOverSequence, ARoundOfAGameWithRoundsFollowsItsTimeline) {
  RoundOverWorld w;
  // Two players; the local player went out and scored 40 after 20 in the first round.
  auto state = table_test::RoundEnd(2, GameState::EndOfRound, 3, {{20, 40}, {10, 0}});
  // The points come from the dealt hand instead of a fixed number. They must be above 0, or the
  // probe for the filled centre counter would already hold while the counter still shows its
  // initial 0.
  const int lost = table_test::CardPointsOf(*state, "p1");
  ASSERT_GT(lost, 0);
  w.EndRound(*state);
  // Opponent at the top (on-screen seat 2), the local player at the bottom.
  EXPECT_EQ(w.SeatScore(0), "20");  // the winner's old total until its count-up
  EXPECT_TRUE(w.Seats[0]->WinBannerContainer->ActiveSelf());
  EXPECT_FALSE(w.Seats[2]->WinBannerContainer->ActiveSelf());
  EXPECT_TRUE(w.View->RoundOverTitleText->ActiveSelf());
  EXPECT_FALSE(w.View->GameOverTitleText->ActiveSelf());
  EXPECT_FALSE(w.View->AITournamentOverTitleText->ActiveSelf());
  // The same 6.55 s is used below for the moment the round-over screen is revealed, so the
  // reported delay and the observed one are held together.
  EXPECT_FLOAT_EQ(w.View->CurrentGameOverPopupDelay(), 6.55f);

  // Tells the two zeros of the centre counter apart. It stays -1 until the counter has held the
  // round's full points, so the probes waiting for a counter back at 0 cannot match the 0 it shows
  // before counting up.
  int centreBeforeFlight = -1;
  ExpectTimeline(
      w,
      {
          {"the opponent's bubble opens with its points", [&] { return w.BubbleShown(2) && w.BubbleText(2) == std::to_string(lost); }, 2.0},
          {"the points start towards the centre", [&] { return w.Seats[2]->ScoreToCenterParticleSystemContainer->ActiveSelf(); }, 3.2},
          {"the bubble closes", [&] { return w.Seats[2]->LosePointsBubbleAnimator->CurrentState() == "Close"; }, 3.7},
          {"the centre counter shows 0", [&] { return w.View->RoundOverScoreContainer->ActiveSelf() && w.View->RoundOverScoreText->Text() == "0"; }, 3.2},
          {"the centre counter holds the round's points",
           [&] {
             // This probe has a side effect: on the first frame where the counter equals the lost
             // points it stores them. Probes further down the list see the stored value in the
             // same pass, so it has to stay above them.
             if (w.View->RoundOverScore() != lost) return false;
             centreBeforeFlight = lost;
             return true;
           },
           4.5},
          {"the points fly to the winner", [&] { return w.ScoreToWinner->Object().ActiveSelf(); }, 5.2},
          {"the centre counter is back at 0", [&] { return centreBeforeFlight > 0 && w.View->RoundOverScore() == 0; }, 6.55},
          {"the round-over screen is revealed", [&] { return w.Screens[Screen::GameOverRanked]->ActiveSelf(); }, 6.55},
          {"the winner's score leaves its old total", [&] { return w.SeatScore(0) != "20"; }, 6.5 + kFrame},
          {"the winner's score reaches its new total", [&] { return w.SeatScore(0) == "60"; }, 7.0},
          {"the score-to-winner effect is hidden after its duration and lifetime",
           [&] { return centreBeforeFlight > 0 && w.View->RoundOverScore() == 0 && !w.ScoreToWinner->Object().ActiveSelf(); },
           6.55 + 0.8 + 0.6},
          {"a win/lose popup (none between rounds)", [&] { return w.Results.WinLose->IsShown(); }, -1},
      },
      9);

  EXPECT_NEAR(w.FirstSound("LastTile"), 0, kTolerance);
  EXPECT_NEAR(w.FirstSound("Win"), 0, kTolerance);  // no game without rounds has ended in this run
  // The sound leads the visible effect: it plays at 3.0 s, while the particles start towards the
  // centre at 3.2 s.
  EXPECT_NEAR(w.FirstSound("Mavo ScoreBubblesToCenter"), 3.0, kTolerance);
  EXPECT_NEAR(w.FirstSound("Mavo ScoreBubblesToUser"), 5.2, kTolerance);
  // This duration and the 0.6 s particle lifetime set by RoundOverWorld are the two terms added to
  // 6.55 above, which puts the hiding of the effect at 7.95 s.
  EXPECT_FLOAT_EQ(w.WinnerEffect.Duration, 0.8f);
  // The effect must aim at the winner's own score label, so that the points land where the total
  // counts up.
  EXPECT_EQ(w.ScoreToWinner->RectTransformRef.Get(), &w.Seats[0]->PlayerScore->GetNode());
  // The bubble kept its last drained value and the seats keep their objects until the next board.
  EXPECT_LT(Number(w.BubbleText(2)), lost);
  EXPECT_TRUE(w.Seats[0]->WinBannerContainer->ActiveSelf());
  // Showing the next board is what clears the banner and the centre counter, so the checks on
  // leftovers have to come before this call.
  w.View->SetGameScreen(*state, w.Comparer, "p0");
  EXPECT_FALSE(w.Seats[0]->WinBannerContainer->ActiveSelf());
  EXPECT_FALSE(w.View->RoundOverScoreContainer->ActiveSelf());
}

// Checks the shape of the counter's movement, not only its end points: it may pause on a value,
// but must not step back while rising or step up while falling.
TEST(RoundOverSequence, TheCentreCounterRisesAndFallsFrameByFrame) {
  RoundOverWorld w;
  auto state = table_test::RoundEnd(4, GameState::EndOfRound, 5, {{30}, {0}, {0}, {0}});
  // The winner p0 is left out because RoundEnd has emptied that hand; the centre collects the
  // points of the three losers.
  const int total = table_test::CardPointsOf(*state, "p1") + table_test::CardPointsOf(*state, "p2") +
                    table_test::CardPointsOf(*state, "p3");
  w.EndRound(*state);
  // The count-up runs from 4.0 s to 4.5 s, so 4.25 s is its middle. The extra half frame keeps the
  // stop away from a frame boundary, where rounding could decide whether one more frame runs.
  w.Scene.RunFor(4.0 + 0.25 + kFrame / 2);  // a quarter second into the count-up
  // The allowance grows with the total: for 100 points the counter must be within 6 of 50.
  EXPECT_NEAR(w.View->RoundOverScore(), total / 2, total / 20 + 1);
  std::vector<int> seen;
  // 200 frames are about 3.3 s, which takes the run from 4.25 s to beyond 7.5 s and so past the
  // counter's return to 0 at 6.55 s.
  for (int i = 0; i < 200; ++i) {
    w.Scene.Frame();
    seen.push_back(w.View->RoundOverScore());
  }
  // max_element gives the first of equal maxima. The frames on which the full total is held
  // therefore belong to the falling half, whose check accepts equal neighbours.
  const auto peak = std::max_element(seen.begin(), seen.end());
  EXPECT_EQ(*peak, total);
  EXPECT_TRUE(std::is_sorted(seen.begin(), peak + 1));
  EXPECT_TRUE(std::is_sorted(peak, seen.end(), std::greater<int>()));
  EXPECT_EQ(seen.back(), 0);
  // Every losing seat showed its own hand's points, the winner's seat none.
  for (int seat = 1; seat < 4; ++seat) EXPECT_TRUE(w.Seats[seat]->LosePointsText->Text() != "");
  EXPECT_EQ(w.Seats[0]->LosePointsText->Text(), "");
}

// Checks how the popups of a finished game with rounds queue up. The cup follows 1 s after 3.55 s,
// which gives 4.55 s, and a new high score puts its own popup at 6.55 s and moves the game-over
// screen by its 2 s CloseDelay, from 7.55 s to 9.55 s.
TEST(RoundOverSequence, TheEndOfAGameWithRoundsTimesItsPopupsAndSounds) {
  // Times are seconds after EndRound, with -1 for an event that must not happen in that case.
  struct Case {
    const char* name;
    std::vector<std::vector<int>> sheets;  // p0 is the local player
    bool newHighScore;
    double winLoseAt, cupAt, soundAt, highScoreAt, screenAt;
    const char* sound;
  };
  // TournamentCupDelay 1 s, the high-score popup's CloseDelay 2 s.
  const Case cases[] = {
      {"won with a new high score", {{50, 60, 40}, {30, 0, 0}}, true, 3.55, 4.55, 4.55, 6.55, 9.55, "Mavo TournamentWin"},
      {"won", {{50, 60, 40}, {30, 0, 0}}, false, 3.55, 4.55, 4.55, -1, 7.55, "Mavo TournamentWin"},
      {"lost", {{0, 0, 40}, {50, 60, 0}}, false, 3.55, -1, 3.55, -1, 7.55, "Mavo TournamentLose"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RoundOverWorld w;
    // Set before EndRound so that the expected times can be worked out from these values and not
    // from the popups' defaults.
    w.Results.WinLose->TournamentCupDelay = 1;
    w.Results.HighScore->CloseDelay = 2;
    auto state = table_test::RoundEnd(2, GameState::Ended, 3, c.sheets);
    // Gives each client the sum of its sheet as the end-of-game score. For p0 in the winning cases
    // that is 50 + 60 + 40 = 150, the number the high-score popup must show.
    for (auto& client : state->Clients) client->EndOfGameScore = dynamic_cast<MavoGameClient&>(*client).TotalScore();
    w.EndRound(*state, c.newHighScore);
    EXPECT_TRUE(w.View->AITournamentOverTitleText->ActiveSelf());
    EXPECT_FALSE(w.View->RoundNumberText->Object().ActiveSelf());
    // With a cup, the popup is expected to count as shown only at the cup's time, 4.55 s. In the
    // lost case there is no cup, and it is expected at 3.55 s.
    ExpectTimeline(w,
                   {
                       {"win/lose popup", [&] { return w.Results.WinLose->IsShown(); }, c.cupAt > 0 ? c.cupAt : c.winLoseAt},
                       {"cup", [&] { return w.Results.WinLose->TournamentContainer->ActiveSelf() && w.Results.WinLose->IsShown(); }, c.cupAt},
                       {"high-score popup", [&] { return w.Results.HighScore->IsShown(); }, c.highScoreAt},
                       {"game-over screen", [&] { return w.Screens[Screen::GameOverRanked]->ActiveSelf(); }, c.screenAt},
                   },
                   11);
    EXPECT_NEAR(w.FirstSound(c.sound), c.soundAt, kTolerance);
    if (c.newHighScore) {
      EXPECT_EQ(w.Results.HighScore->HighScoreText->Text(), "150");
    }
  }
}

// Checks whom the title names when the leader is not obvious. A game that stopped before its round
// limit goes to the winner of the last round, and a finished one to the highest total, so in the
// first case p0 with 30 points is named although p2 has 90.
TEST(RoundOverSequence, TheWinLosePopupNamesTheGamesWinner) {
  struct Case {
    const char* name;
    std::vector<std::vector<int>> sheets;
    int roundLimit;
    const char* key;
    // Empty when the key takes no name, as with "youwin"; the title must then carry no replacers
    // at all.
    std::string named;  // the replacer of "xwon"
  };
  const Case cases[] = {
      // Stopped after two of three rounds: the winner of the last round (p0 went out) although p2 leads.
      {"stopped early", {{0, 30}, {10, 0}, {90, 0}}, 3, "xwon", "Player 0"},
      // p1 and p0 lead with 40; the list after both sorts holds p1 first.
      {"equal leaders: the first in list order", {{40, 0}, {0, 40}, {20, 10}}, 2, "xwon", "Player 1"},
      {"another player leads", {{0, 10}, {0, 0}, {70, 0}}, 2, "xwon", "Player 2"},
      {"the local player leads", {{30, 40}, {10, 0}, {0, 5}}, 2, "youwin", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RoundOverWorld w;
    w.EndRound(*table_test::RoundEnd(3, GameState::Ended, c.roundLimit, c.sheets));
    // Stops just after the win/lose popup appears at 3.55 s, when its title has been set.
    w.Scene.RunFor(3.6);
    const TranslatableText& title = w.Results.WinLose->TitleText->TranslatableTextProp();
    EXPECT_EQ(title.TranslationKey, c.key);
    if (c.named.empty()) {
      EXPECT_TRUE(title.Replacers.empty());
    } else {
      // Has to be an ASSERT: with an empty list the next line would read past its end.
      ASSERT_EQ(title.Replacers.size(), 1u);
      EXPECT_EQ(title.Replacers[0], c.named);
    }
  }
}

// A round limit of 0 makes a game without rounds. The bubbles are then timed from
// RoundOverInitialDelay and the screen from GameOverPopupDelay, while the win/lose popup and its
// sound come at 1.0 s.
TEST(RoundOverSequence, AGameWithoutRoundsShowsBubblesThenThePopupAndTheScreen) {
  struct Case {
    const char* name;
    Type type;
    bool localWins;
    bool bubbles;
  };
  const Case cases[] = {
      {"multiplayer, lost", Type::Multiplayer, false, true},
      {"private, won", Type::Private, true, true},
      {"against computer players", Type::Single, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RoundOverWorld w;
    // The two delays differ from each other and from the popup's 1.0 s, so a step that used the
    // wrong one would show up as a wrong time.
    w.View->GameOverPopupDelay = 2.5f;
    w.View->RoundOverInitialDelay = 0.4f;
    const std::string winner = c.localWins ? "p0" : "p1";
    auto state = table_test::RoundEnd(3, GameState::Ended, 0, {}, winner);
    state->PlayersType = c.type;
    // The end-of-game scoring leaves the winner first.
    if (!c.localWins) std::swap(state->Clients[0], state->Clients[1]);
    w.EndRound(*state);
    EXPECT_TRUE(w.View->GameOverTitleText->ActiveSelf());
    EXPECT_FALSE(w.View->RoundNumberText->Object().ActiveSelf());
    // On-screen seats follow the players and not the list: p0 stays at seat 0 and p1 at seat 1
    // even after the swap above.
    const int losingSeat = c.localWins ? 1 : 0;
    // The first bubble opens at 0.4 s and closes 2 s later, at 2.4 s. Against computer players
    // both are expected at -1, so no bubble may open in the 3 s watched.
    ExpectTimeline(w,
                   {
                       {"a loser's bubble", [&] { return w.BubbleShown(losingSeat); }, c.bubbles ? 0.4 : -1},
                       {"the bubble closes", [&] { return w.Seats[losingSeat]->LosePointsBubbleAnimator->CurrentState() == "Close"; }, c.bubbles ? 2.4 : -1},
                       {"the winner's bubble", [&] { return w.BubbleShown(c.localWins ? 0 : 1); }, -1},
                       {"win/lose popup", [&] { return w.Results.WinLose->IsShown(); }, 1.0},
                       {"game-over screen", [&] { return w.Screens[Screen::GameOverRanked]->ActiveSelf(); }, 2.5},
                   },
                   3);
    if (c.bubbles) {
      const std::string loser = c.localWins ? "p1" : "p0";
      EXPECT_EQ(w.BubbleText(losingSeat), std::to_string(table_test::CardPointsOf(*state, loser)));
    }
    EXPECT_NEAR(w.FirstSound(c.localWins ? "Win" : "Lose"), 1.0, kTolerance);
    EXPECT_EQ(w.Results.WinLose->TitleText->TranslatableTextProp().TranslationKey, c.localWins ? "youwin" : "xwon");
  }
}

// The three ends must share one world, because the delay under test is carried over from one end
// to the next. The same kind of round plays "Win" at 0 s before a game without rounds has ended
// and at 1 s afterwards.
TEST(RoundOverSequence, AfterAGameWithoutRoundsTheRoundSoundWaitsASecond) {
  RoundOverWorld w;
  w.EndRound(*table_test::RoundEnd(2, GameState::EndOfRound, 3, {{10}, {0}}));
  // 8 s outlasts the round's whole timeline, whose last step comes at 7.95 s, so nothing of it is
  // still running when the next end begins. EndRound also restarts the time base, so FirstSound
  // skips the earlier "Win".
  w.Scene.RunFor(8);
  EXPECT_NEAR(w.FirstSound("Win"), 0, kTolerance);
  w.EndRound(*table_test::RoundEnd(2, GameState::Ended, 0, {}));
  w.Scene.RunFor(8);
  EXPECT_NEAR(w.FirstSound("Win"), 1, kTolerance);
  w.EndRound(*table_test::RoundEnd(2, GameState::EndOfRound, 3, {{10}, {0}}));
  w.Scene.RunFor(2);
  EXPECT_NEAR(w.FirstSound("Win"), 1, kTolerance);
}

// The winner is the client with the best last entry, an empty sheet counting as 0 and a tie going
// to the first in the list. With last entries 0, 35 and 0 that is seat 1; with two empty sheets
// and a 0 it is seat 0.
TEST(RoundOverSequence, TheRoundWinnerCountsAnEmptyScoreSheetAsNoPoints) {
  struct Case {
    const char* name;
    std::vector<std::vector<int>> sheets;
    int roundLimit;
    int activeClients;
    int expectedSeat;
  };
  const Case cases[] = {
      {"the best last round", {{10, 0}, {0, 35}, {5, 0}}, 3, 3, 1},
      {"empty sheets count as 0", {{}, {}, {0}}, 3, 3, 0},
      {"one empty sheet among points", {{}, {0}, {12}}, 3, 3, 2},
      {"without rounds: the first of the list", {{}, {}, {}}, 0, 3, 0},
      {"alone at the table: the local player", {{}, {50}, {60}}, 3, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto state = table_test::RoundEnd(3, GameState::EndOfRound, c.roundLimit, c.sheets);
    // Clients from this index on are made inactive. With one active client the sheets no longer
    // matter: p0 is returned although the others hold 50 and 60.
    for (int i = c.activeClients; i < 3; ++i) state->Clients[i]->ActivityState = BaseGameClient::ClientState::Inactive;
    EXPECT_EQ(MavoGameView2D::GetRoundWinnerLogicSeat(*state, "p0"), c.expectedSeat);
  }
}

// The rematch row replaces the play-again row only in a finished multiplayer game with at least
// two humans and play again available; the other cases use the row without rematch. The next-round
// button is expected only between the rounds of a single game.
TEST(RoundOverControls, TheButtonsFollowTheStateAndTheGameKind) {
  struct Case {
    const char* name;
    GameState state;
    Type type;
    int humans;  // of three players; the rest are computer players
    bool playAgainAvailable;
    bool rematchContainer, playAgainShown, playAgainEnabled, rematchShown, nextRound;
  };
  const Case cases[] = {
      {"private, play again available", GameState::Ended, Type::Private, 3, true, false, true, true, false, false},
      {"private, play again not available", GameState::Ended, Type::Private, 3, false, false, true, false, false, false},
      {"invitational", GameState::Ended, Type::Invitational, 2, true, false, true, true, false, false},
      {"single", GameState::Ended, Type::Single, 1, false, false, true, true, false, false},
      {"multiplayer, two humans", GameState::Ended, Type::Multiplayer, 2, true, true, false, false, true, false},
      {"multiplayer, one human left", GameState::Ended, Type::Multiplayer, 1, true, false, true, true, false, false},
      {"multiplayer, no play again", GameState::Ended, Type::Multiplayer, 3, false, false, true, true, false, false},
      {"end of a round, single", GameState::EndOfRound, Type::Single, 1, false, false, false, true, false, true},
      {"end of a round, private", GameState::EndOfRound, Type::Private, 3, true, false, false, true, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RoundOverWorld w;
    auto state = table_test::RoundEnd(3, c.state, 3, {{10}, {0}, {0}});
    state->PlayersType = c.type;
    // Turns the clients after the first humans into computer players. Each case has at least one
    // human, so p0 remains one.
    for (int i = c.humans; i < 3; ++i) state->Clients[i]->ActivityState = BaseGameClient::ClientState::ActiveAI;
    w.Comparer.PlayAgainAvailable = c.playAgainAvailable;
    w.View->SetRoundOverControls(*state, *state, w.Comparer, "p0", nullptr, false);
    EXPECT_EQ(w.View->BottomButtonsContainerWithRematch->ActiveSelf(), c.rematchContainer);
    EXPECT_EQ(w.View->BottomButtonsContainerWithoutRematch->ActiveSelf(), !c.rematchContainer);
    ButtonUtil* playAgain = w.View->BottomButtonsWithoutRematchPlayAgainButton;
    // Asks for the whole chain of parents, since a button can be active itself while its container
    // is hidden.
    EXPECT_EQ(SceneNode::Of(playAgain->Object())->ActiveInHierarchy(), c.playAgainShown);
    // A hidden button's enabled state is not compared, so the enabled column has no effect in rows
    // where the button is not shown.
    if (c.playAgainShown) {
      EXPECT_EQ(playAgain->isInteractable(), c.playAgainEnabled);
    }
    if (c.rematchShown) {
      EXPECT_TRUE(SceneNode::Of(w.View->BottomButtonsWithRematchRematchButton->Object())->ActiveInHierarchy());
      EXPECT_TRUE(w.View->BottomButtonsWithRematchRematchButton->isInteractable());
    }
    EXPECT_EQ(w.View->NextRoundButton->ActiveSelf(), c.nextRound);
    EXPECT_TRUE(w.View->BackToMenuButton->ActiveSelf());
  }
}

// The countdown starts from the remaining turn time plus the grace time: 4.2 + 2 = 6.2 s, shown as
// 7 because a started second counts as a whole one.
TEST(RoundOverControls, TheNextRoundCountdownStepsOnceASecondDownToZero) {
  RoundOverWorld w;
  w.Scene.Settings->TurnEndGraceTime = 2;
  // Network time stands still here, so the steps seen below come from scene time alone and not
  // from asking the clock again.
  w.Multiplayer->GetRoomClock().NetworkTimeSource = [] { return 5000.0; };
  auto state = table_test::RoundEnd(2, GameState::EndOfRound, 3, {{10}, {0}});
  state->EndOfCurrentTurnServerTimeSec = 5004.2;  // 4.2 s left
  w.View->SetRoundOverControls(*state, *state, w.Comparer, "p0", nullptr, false);
  EXPECT_EQ(w.View->TimeUntilNextRound(), 7);
  EXPECT_NE(table_test::View2DWorld::Shown(w.View->NextRoundTranslateText).find('7'), std::string::npos);
  std::vector<int> shown;
  for (int second = 0; second < 9; ++second) {
    w.Scene.RunFor(1);
    shown.push_back(w.View->TimeUntilNextRound());
  }
  // Nine seconds run past the end on purpose: the value must stay at 0 and not turn negative.
  EXPECT_EQ(shown, (std::vector<int>{6, 5, 4, 3, 2, 1, 0, 0, 0}));
  EXPECT_NE(table_test::View2DWorld::Shown(w.View->NextRoundTranslateText).find('0'), std::string::npos);
  // A turn end long past (or a clock without network time) counts nothing down.
  state->EndOfCurrentTurnServerTimeSec = 10;
  w.View->SetRoundOverControls(*state, *state, w.Comparer, "p0", nullptr, false);
  EXPECT_EQ(w.View->TimeUntilNextRound(), 0);
  state->EndOfCurrentTurnServerTimeSec = 5004.2;
  // A new round's end replaces a running countdown.
  w.View->SetRoundOverControls(*state, *state, w.Comparer, "p0", nullptr, false);
  w.Scene.RunFor(0.5);
  w.View->SetRoundOverControls(*state, *state, w.Comparer, "p0", nullptr, false);
  // Only the second countdown may tick here, once at 1.0 s, giving 7 - 1 = 6. Had the first kept
  // running, it would have ticked too, 0.5 s into this stretch, and left 5.
  w.Scene.RunFor(1.1);
  EXPECT_EQ(w.View->TimeUntilNextRound(), 6);
}

// Three sheet entries and a limit of 5 make "3/5". In Hebrew the replacer is passed as "5/3", yet
// the displayed text must contain "3/5" in both languages.
TEST(RoundOverSequence, TheRoundLineShowsRoundsPlayedOfTheLimitReversedInHebrew) {
  for (auto language : {TranslateUtil::LanguageName::English, TranslateUtil::LanguageName::Hebrew}) {
    RoundOverWorld w;
    w.Scene.Settings->SetLanguage(language);
    // The language is set in the settings and in the scene before EndRound, which fills in the
    // round line.
    w.Scene.UseLanguage(language);
    w.EndRound(*table_test::RoundEnd(2, GameState::EndOfRound, 5, {{10, 0, 30}, {0, 20, 0}}));
    EXPECT_TRUE(w.View->RoundNumberText->Object().ActiveSelf());
    const TranslatableText& line = w.View->RoundNumberText->TranslatableTextProp();
    EXPECT_EQ(line.Replacers, (std::vector<std::string>{language == TranslateUtil::LanguageName::Hebrew ? "5/3" : "3/5"}));
    EXPECT_NE(table_test::View2DWorld::Shown(w.View->RoundNumberText).find("3/5"), std::string::npos);
  }
}

TEST(RoundOverSequence, AResetClosesThePopupsAndHidesTheEffects) {
  RoundOverWorld w;
  // Long enough that the popup cannot close by itself during the test, so only the reset can have
  // closed it.
  w.Results.WinLose->CloseDelay = 30;
  w.EndRound(*table_test::RoundEnd(2, GameState::Ended, 0, {}), false);
  // Just past 1.0 s, when the win/lose popup of a game without rounds opens.
  w.Scene.RunFor(1.2);
  ASSERT_TRUE(w.Results.WinLose->IsShown());
  ASSERT_TRUE(w.Results.Stars->ColorfulStarExplosion->ActiveSelf() || w.Results.Stars->RegularStarExplosion->ActiveSelf());
  // Switched on by hand so that the reset has an active effect to hide.
  w.ScoreToWinner->Object().SetActive(true);
  w.View->SetTimer(-1, false);
  w.View->ResetGameView2D(false);
  EXPECT_FALSE(w.Results.WinLose->IsShown());
  EXPECT_TRUE(BasePopupManager::Instance->OpenPopups().empty());
  EXPECT_FALSE(w.ScoreToWinner->Object().ActiveSelf());
  // Stars stay until the next board, leaving, play again or the menu.
  EXPECT_TRUE(w.Results.Stars->RegularStarExplosion->ActiveSelf());
  w.View->PlayAgainHandle(false);
  EXPECT_FALSE(w.Results.Stars->RegularStarExplosion->ActiveSelf());
}

}  // namespace
