/*
 * Checks what one seat at the table shows over time: the turn indicator and its sound, the score
 * count-up, the layout for each game mode, and the bubble for lost points. SeatFixture takes the
 * first seat of a View2DWorld, and BubbleFixture adds the nodes that the bubble and its particle
 * effect need. A test calls the seat, advances the scene by a chosen number of seconds, and reads
 * sprites, texts and active flags just before and just after the moment something is due. Calls
 * overlap on purpose, to show which of two pending changes wins.
 */
#include <gtest/gtest.h>

#include "View2DWorld.h"
#include "platform/toolkit/Animator.h"
#include "platform/toolkit/Image.h"
#include "platform/toolkit/Label.h"
#include "platform/toolkit/Node.h"

namespace {

using table_test::View2DWorld;
namespace tk = platform::toolkit;

struct SeatFixture {
  // Must stay above Seat, which is bound to an element of World while the members are initialised
  // in order.
  View2DWorld World;
  MavoGameSeatView& Seat = *World.Seats[0];
  const tk::Color Grey{0.4f, 0.4f, 0.4f, 1};
  SeatFixture() { Seat.SetInactiveTurnColor(Grey); }
  // Gives an empty string while the image has no sprite, which is the state before the first look
  // has been applied.
  std::string Sprite() const { return Seat.PlayerTurnStateImage->GetSprite() ? Seat.PlayerTurnStateImage->GetSprite()->Name : ""; }
  int TurnSounds() const { return World.Sounds.Count("Mavo PlayerTurn"); }
};

TEST(GameSeatView, TheTurnLookFollowsTheLastCallAfterItsDelayAndSoundsOncePerTurn) {
  SeatFixture f;
  f.Seat.SetTurnState(true, true);
  f.World.Scene.RunFor(0.3);
  f.Seat.SetTurnState(true, true);
  // 0.8 seconds after the first call but only 0.5 after the second. The second call replaced the
  // first one's delay, so the look is due at 0.9 and nothing shows yet.
  f.World.Scene.RunFor(0.5);
  EXPECT_EQ(f.Sprite(), "");  // 0.6 s after the last call only
  f.World.Scene.RunFor(0.2);
  EXPECT_EQ(f.Sprite(), "turn_active");
  EXPECT_EQ(f.TurnSounds(), 1);
  f.Seat.SetTurnState(true, true);  // the same turn again
  f.World.Scene.RunFor(0.7);
  EXPECT_EQ(f.TurnSounds(), 1);

  // Away and back within the delay: the indicator never left white, no new sound.
  f.Seat.SetTurnState(false, true);
  f.World.Scene.RunFor(0.3);
  f.Seat.SetTurnState(true, true);
  f.World.Scene.RunFor(0.7);
  EXPECT_EQ(f.TurnSounds(), 1);
  // An opponent's turn never sounds.
  View2DWorld& w = f.World;
  // The second argument is what differs from the calls above: with false the look changes without
  // a sound.
  w.Seats[1]->SetTurnState(true, false);
  w.Scene.RunFor(0.7);
  EXPECT_EQ(f.TurnSounds(), 1);
}

TEST(GameSeatView, TheSkipMarkHoldsHalfASecondAndEndsInactive) {
  SeatFixture f;
  f.Seat.SetTurnState(true, false);
  f.World.Scene.RunFor(0.3);
  // The turn look is due at 0.6 seconds, while the mark placed at 0.3 holds until 0.8. The checks
  // at 0.65 and 0.85 therefore fall on either side of its end.
  f.Seat.SkipTurnAnimation();
  EXPECT_EQ(f.Sprite(), "turn_skip");
  f.World.Scene.RunFor(0.35);  // the pending look falls inside the mark and is dropped
  EXPECT_EQ(f.Sprite(), "turn_skip");
  f.World.Scene.RunFor(0.2);
  EXPECT_EQ(f.Sprite(), "turn_inactive");
  const tk::Color shown = f.Seat.PlayerTurnStateImage->GetColor();
  EXPECT_FLOAT_EQ(shown.r, f.Grey.r);
}

TEST(GameSeatView, AScoreCountUpIsNotDisturbedByFillsWithEqualScores) {
  SeatFixture f;
  // Counts from 80 to 120 over 0.5 seconds after a wait of 6.5, so it runs from 6.5 to 7.0
  // seconds. Until then the label holds the starting value.
  f.Seat.SetPlayerScore(120, 80, false, 0.5f, 6.5f);
  EXPECT_EQ(f.Seat.PlayerScore->Text(), "80");
  f.World.Scene.RunFor(3);
  // Equal scores arriving during the wait must leave the pending count-up alone. Writing 120 here
  // would give the result away before the animation.
  f.Seat.SetPlayerScore(120, 120, false, 0, 0);
  EXPECT_EQ(f.Seat.PlayerScore->Text(), "80");
  // Now at 6.75 seconds, in the middle of the count, so the value must lie strictly between the
  // two ends.
  f.World.Scene.RunFor(3.75);
  const int halfway = f.Seat.PlayerScoreProp();
  EXPECT_GT(halfway, 80);
  EXPECT_LT(halfway, 120);
  f.World.Scene.RunFor(0.5);
  EXPECT_EQ(f.Seat.PlayerScore->Text(), "120");
  EXPECT_FALSE(f.Seat.ScoreTweenRunning());
  // With no count-up running, the same kind of call writes its score at once.
  f.Seat.SetPlayerScore(50, 50, false, 0, 0);
  EXPECT_EQ(f.Seat.PlayerScore->Text(), "50");
  f.Seat.SetPlayerScore(1000, 0, false, 1, 0);
  f.Seat.SetPlayerScore(1234, 0, true, 0, 0);  // a hard set stops the count-up
  // Longer than the stopped one-second count, which would have replaced the text with 1,000 if it
  // were still alive.
  f.World.Scene.RunFor(1.5);
  EXPECT_EQ(f.Seat.PlayerScore->Text(), "1,234");
}

TEST(GameSeatView, RoundModeAndPictureLayout) {
  struct Case {
    bool filled, rounds, activeInNonRound, multiplayer;
    bool score, nameAndScore, picture;
    float height;
  };
  // The score follows the round mode and the picture follows multiplayer, which also sets the
  // height: 140 with it, 120 without. The name block needs a filled seat and either rounds or
  // ActiveInNonRoundMode. In the third row there are no rounds but the flag is set, so the name
  // block shows without the score.
  const Case cases[] = {
      {true, true, false, true, true, true, true, 140},
      {true, false, false, false, false, false, false, 120},
      {true, false, true, true, false, true, true, 140},
      {false, true, true, true, true, false, true, 140},  // an empty seat shows no name block
  };
  for (const Case& c : cases) {
    SeatFixture f;
    tk::Node& canvas = *f.World.Scene.Canvas;
    f.Seat.PlayerScoreContainer = &canvas.CreateChild("Score");
    f.Seat.PlayerScoreAndNameContainer = &canvas.CreateChild("NameAndScore");
    f.Seat.PlayerImageContainer = &canvas.CreateChild("Picture");
    f.Seat.PlayerDynamicSizedContainer = &canvas.CreateChild("Block");
    f.Seat.ActiveInNonRoundMode = c.activeInNonRound;
    f.Seat.SeatObject->SetActive(c.filled);
    f.Seat.SetRoundMode(c.rounds);
    f.Seat.SetMultiplayerModeAndImage(c.multiplayer, "");
    EXPECT_EQ(f.Seat.PlayerScoreContainer->ActiveSelf(), c.score);
    EXPECT_EQ(f.Seat.PlayerScoreAndNameContainer->ActiveSelf(), c.nameAndScore);
    EXPECT_EQ(f.Seat.PlayerImageContainer->ActiveSelf(), c.picture);
    EXPECT_FLOAT_EQ(f.Seat.PlayerDynamicSizedContainer->Rect().SizeDelta().y, c.height);
  }
}

// The base constructor runs first, so World and Seat are ready when these nodes are attached. The
// bubble and the particles start hidden, while the banner is left as created.
struct BubbleFixture : SeatFixture {
  tk::Animator* Animator = nullptr;
  BubbleFixture() {
    tk::Node& canvas = *World.Scene.Canvas;
    Seat.LosePointsBubble = &canvas.CreateChild("Bubble");
    Seat.LosePointsBubble->SetActive(false);
    Animator = &Seat.LosePointsBubble->Add<tk::Animator>();
    Seat.LosePointsBubbleAnimator = Animator;
    Seat.LosePointsText = &Seat.LosePointsBubble->CreateChild("Points").Add<tk::Label>();
    Seat.ScoreToCenterParticleSystemContainer = &canvas.CreateChild("Particles");
    Seat.ScoreToCenterParticleSystemContainer->SetActive(false);
    Seat.WinBannerContainer = &canvas.CreateChild("Banner");
    Seat.ScoreToCenterParticleLifetime = 0.4f;
  }
  bool BubbleShown() const { return Seat.LosePointsBubble->ActiveSelf(); }
  bool Closing() const { return Animator->IsTriggerSet("close"); }
};

TEST(GameSeatView, ABubbleWithoutRoundsShowsAfterItsDelayAndClosesTwoSecondsLater) {
  BubbleFixture f;
  f.Seat.ShowScoreBubble(35, 1.5f);
  EXPECT_EQ(f.Seat.LosePointsText->Text(), "35");
  // Just before the 1.5 second delay ends. The bubble opens at 1.5 and closes at 3.5, and the
  // later checks fall at 1.55, 3.45 and 3.55.
  f.World.Scene.RunFor(1.45);
  EXPECT_FALSE(f.BubbleShown());
  f.World.Scene.RunFor(0.1);
  EXPECT_TRUE(f.BubbleShown());
  f.World.Scene.RunFor(1.9);
  EXPECT_FALSE(f.Closing());
  f.World.Scene.RunFor(0.1);
  EXPECT_TRUE(f.Closing());
}

TEST(GameSeatView, ADrainingBubbleCountsDownThenClosesAndTheEffectHidesAfterItsLifetime) {
  BubbleFixture f;
  f.World.View->StartRoutine(f.Seat.FillScoreBubble(35, 0, 2));
  // Both routines start together, so their delays count from the same moment: the bubble appears
  // at 2.0 seconds, and the drain runs from 3.2 to 3.7.
  f.World.View->StartRoutine(f.Seat.EmptyScoreBubbleIntoCenter(35, 0.5f, 3.2f));
  f.World.Scene.RunFor(1.95);
  EXPECT_FALSE(f.BubbleShown());
  f.World.Scene.RunFor(0.1);
  EXPECT_TRUE(f.BubbleShown());
  EXPECT_EQ(f.Seat.LosePointsText->Text(), "35");
  f.World.Scene.RunFor(1.1);  // 3.15 s
  EXPECT_FALSE(f.Seat.ScoreToCenterParticleSystemContainer->ActiveSelf());
  f.World.Scene.RunFor(0.05 + 0.25);  // a quarter second into the drain
  EXPECT_TRUE(f.Seat.ScoreToCenterParticleSystemContainer->ActiveSelf());
  const int shown = std::stoi(f.Seat.LosePointsText->Text());
  // Half of the 0.5 second drain leaves about 17.5 of the 35 points. The range allows for rounding
  // and for the length of a frame.
  EXPECT_GE(shown, 15);
  EXPECT_LE(shown, 19);
  EXPECT_FALSE(f.Closing());
  f.World.Scene.RunFor(0.3);
  EXPECT_TRUE(f.Closing());
  EXPECT_NE(f.Seat.LosePointsText->Text(), "35");
  f.World.Scene.RunFor(0.5);  // drain 0.5 s + lifetime 0.4 s after it began
  EXPECT_FALSE(f.Seat.ScoreToCenterParticleSystemContainer->ActiveSelf());
  EXPECT_FALSE(f.BubbleShown());
}

TEST(GameSeatView, ResettingHidesEveryRoundOverObjectAtOnce) {
  BubbleFixture f;
  f.Seat.LosePointsBubble->SetActive(true);
  f.Seat.ScoreToCenterParticleSystemContainer->SetActive(true);
  f.Seat.ResetAllAnimationObjects();
  EXPECT_FALSE(f.BubbleShown());
  EXPECT_FALSE(f.Seat.WinBannerContainer->ActiveSelf());
  EXPECT_FALSE(f.Seat.ScoreToCenterParticleSystemContainer->ActiveSelf());
}

}  // namespace
