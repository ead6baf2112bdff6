// The tutorial master: stored progress, finishing steps, the computer players' hold and the hooks it
// drives on the overlay, the flow controller and the host.
#include <gtest/gtest.h>

#include "TutorialTestScene.h"

namespace {

using namespace tutorial_test;

// The static finish call takes the tutorial's number as well as the steps; 0 selects the main
// tutorial, while the 7 used further down matches none.
constexpr int kMain = 0;

// Wraps the overload that takes one step. The array overload, which accepts alternatives, is
// called directly where it is under test.
void Finish(MavoTutorialMaster& tutorial, Steps step) { tutorial.FinishMainTutorialStep(step); }

TEST(TutorialMasterTest, AFirstStartLeavesTheTutorialSkipped) {
  TutorialTestScene scene;
  EXPECT_EQ(scene.Overlay.Inits, 1);
  // With nothing stored, Init settles on -1, writes it back and shows it once. A later start
  // therefore reads a stored -1 and no longer finds the key missing.
  EXPECT_EQ(scene.Step(), -1);
  EXPECT_EQ(scene.StoredStep(), -1);
  EXPECT_EQ(scene.Overlay.Shown, (std::vector<int>{-1}));
  EXPECT_FALSE(scene.Tutorial->MainTutorialActive());
  EXPECT_FALSE(scene.Tutorial->PauseAI());
}

TEST(TutorialMasterTest, AStoredStepIsShownAgainAndItsFilterApplies) {
  TutorialTestScene scene(10);
  EXPECT_EQ(scene.Step(), 10);
  EXPECT_EQ(scene.Overlay.Shown, (std::vector<int>{10}));
  EXPECT_TRUE(scene.Tutorial->MainTutorialActive());

  // Only the green Plus passes the table filter, and it finishes the step.
  MavoGameData game;
  game.Cards.resize(2);
  const MavoRulesSet rules = MavoRulesSet::Regular();
  // Ids run in blocks of 13 per colour, and a number's offset is its face minus one. Offset 8 in
  // the second block is id 21, the green 9; offset 9 is id 22, the Plus right after it.
  game.Cards[0].SetID(13 + 9, rules);  // green Plus
  game.Cards[1].SetID(13 + 8, rules);  // green 9
  MavoMovesData move;
  move.TakeCardID = game.Cards[1].CardID;
  EXPECT_FALSE(scene.Tutorial->ValidateMove(move, game));
  EXPECT_EQ(scene.Step(), 10);
  move.TakeCardID = game.Cards[0].CardID;
  // Validation is not a pure query: accepting the move also finishes the step and stores the next
  // one, here 10 to 11. The refused green 9 before it left the step at 10, so the order of the two
  // calls matters.
  EXPECT_TRUE(scene.Tutorial->ValidateMove(move, game));
  EXPECT_EQ(scene.Step(), 11);
  EXPECT_EQ(scene.StoredStep(), 11);
}

TEST(TutorialMasterTest, ARestartStartsTheTutorialGame) {
  TutorialTestScene scene;
  std::vector<std::shared_ptr<BasePreGameData>> requests;
  scene.Tutorial->EStartTutorialGame.Subscribe([&](std::shared_ptr<BasePreGameData> request) { requests.push_back(request); });

  // The reset only goes to step 1 and stores it. The game request waits for the welcome step to
  // finish, so a player who resets and leaves has started no game.
  scene.Overlay.EResetMainTutorial.Raise();
  EXPECT_EQ(scene.Step(), static_cast<int>(Steps::Welcome));
  EXPECT_EQ(scene.StoredStep(), 1);
  EXPECT_TRUE(requests.empty());

  scene.Overlay.EFinishTutorialStep.Raise(Steps::Welcome);  // the start button
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0]->PlayersType, BaseGameData::GamePlayersType::Single);
  EXPECT_EQ(requests[0]->TargetPlayersNum, 4);
  EXPECT_EQ(scene.Step(), static_cast<int>(Steps::WaitForShuffle));

  // The host's shuffle: the saved request for play-again, then the fixed deck.
  Finish(*scene.Tutorial, Steps::WaitForShuffle);
  EXPECT_EQ(scene.Host.Shuffles, 1);
  // The saved request differs from the one just raised: the tutorial game asks for 4 players,
  // while the request kept for the next game is a custom one for 2.
  std::shared_ptr<BasePreGameData> saved = scene.Storage->SavedPreGameData();
  ASSERT_TRUE(saved);
  EXPECT_EQ(saved->PreGameDataType, BasePreGameData::PreGameDataTypes::CustomGame);
  EXPECT_EQ(saved->TurnTimeIndex, 0);
  EXPECT_EQ(saved->PlayersType, BaseGameData::GamePlayersType::Single);
  EXPECT_EQ(saved->TargetPlayersNum, 2);
  // Every later deal reports the shuffle too; it no longer finishes anything.
  Finish(*scene.Tutorial, Steps::WaitForShuffle);
  EXPECT_EQ(scene.Host.Shuffles, 1);
  // Init shows -1, the welcome step appears twice, and then steps 2 and 3 follow. The second
  // shuffle report adds no entry, because step 3 was current by then.
  EXPECT_EQ(scene.Overlay.Shown, (std::vector<int>{-1, 1, 1, 2, 3}));
}

TEST(TutorialMasterTest, OnlyTheCurrentStepFinishes) {
  TutorialTestScene scene(16);
  Finish(*scene.Tutorial, Steps::PlayRedCard1);
  EXPECT_EQ(scene.Step(), 16);
  const Steps either[] = {Steps::PlayBlue8, Steps::PlayRedMavo};
  // One match in the list is enough, and the tutorial moves on by a single step, from 16 to 17,
  // however many alternatives are named.
  scene.Tutorial->FinishMainTutorialStep(either);
  EXPECT_EQ(scene.Step(), 17);
  // The static form answers for the tutorial that the scene set up, now at step 17. It returns the
  // step it finished, or -1 when no listed step is current, so {3, 4} gives -1 and {17} gives 17.
  EXPECT_EQ(BaseTutorialMaster::FinishTutorialSteps(kMain, std::vector<int>{3, 4}), -1);
  EXPECT_EQ(BaseTutorialMaster::FinishTutorialSteps(kMain, std::vector<int>{17}), 17);
  EXPECT_EQ(BaseTutorialMaster::FinishTutorialSteps(7, std::vector<int>{0}), -1) << "an unknown tutorial";
}

TEST(TutorialMasterTest, TheLastStepLeadsToTheEndAndThenToOver) {
  // Step 48 is the last row of the table. Finishing it stores 49, an end state that no longer
  // counts as active, and the next finishing attempt turns that into -1.
  TutorialTestScene scene(48);
  scene.Overlay.EFinishTutorialStep.Raise(Steps::WinnerExplanation);
  EXPECT_EQ(scene.Step(), 49);
  EXPECT_EQ(scene.StoredStep(), 49);
  EXPECT_FALSE(scene.Tutorial->MainTutorialActive());
  // Any finishing attempt now ends the tutorial, whatever step it names.
  Finish(*scene.Tutorial, Steps::Welcome);
  EXPECT_EQ(scene.Step(), -1);
  EXPECT_EQ(scene.StoredStep(), -1);
}

TEST(TutorialMasterTest, ComputerMovesAreHeldWhileAnExplanationShows) {
  TutorialTestScene scene(20);
  EXPECT_FALSE(scene.Tutorial->PauseAI());
  // Walks 20, 21, 22, 23: the computer's step, two explanations that hold the computer players,
  // and the next computer step, where the hold is gone.
  scene.Tutorial->FinishAIStep();  // the red 2+ was played
  EXPECT_EQ(scene.Step(), static_cast<int>(Steps::Plus2Explanation1));
  EXPECT_TRUE(scene.Tutorial->PauseAI());

  // Both explanations refuse every table move while they show.
  MavoGameData game;
  MavoMovesData take;
  take.TypeOfMove = BaseMovesData::MoveType::ConfirmMove;
  EXPECT_FALSE(scene.Tutorial->ValidateMove(take, game));
  scene.Overlay.EFinishTutorialStep.Raise(Steps::Plus2Explanation1);
  EXPECT_TRUE(scene.Tutorial->PauseAI());
  EXPECT_FALSE(scene.Tutorial->ValidateMove(take, game));
  scene.Overlay.EFinishTutorialStep.Raise(Steps::Plus2Explanation2);
  EXPECT_FALSE(scene.Tutorial->PauseAI());
  EXPECT_EQ(scene.Step(), static_cast<int>(Steps::AIMoveGreenPlus2));
}

TEST(TutorialMasterTest, SkippingOrRestartingReleasesTheComputerPlayers) {
  for (bool skip : {true, false}) {
    SCOPED_TRACE(skip ? "skip" : "restart");
    TutorialTestScene scene(4);
    MavoGameData game;
    game.Cards.resize(1);
    game.Cards[0].SetID(3, MavoRulesSet::Regular());  // blue 4
    MavoMovesData move;
    move.TakeCardID = 3;
    // Accepting the blue 4 moves step 4 to 5, a wait that holds the computer players. The reset
    // and the skip both jump out of that wait, so each has to drop the hold itself.
    ASSERT_TRUE(scene.Tutorial->ValidateMove(move, game));
    ASSERT_TRUE(scene.Tutorial->PauseAI()) << "held until the blue 4 has landed";

    // Leaving the game here skips the tutorial; later games must not wait for the tutorial.
    if (skip) scene.Overlay.ESkipMainTutorial.Raise();
    else scene.Overlay.EResetMainTutorial.Raise();
    EXPECT_FALSE(scene.Tutorial->PauseAI());
    EXPECT_EQ(scene.Step(), skip ? -1 : 1);
  }
}

TEST(TutorialMasterTest, TheComputerTurnFinishesItsStepAndTheFollowingWait) {
  TutorialTestScene scene(8);
  // Step 8 finishes together with the wait behind it, so one call goes from 8 over 9 to 10. Other
  // computer steps, such as 20, advance by one.
  scene.Tutorial->FinishAIStep();
  EXPECT_EQ(scene.Step(), static_cast<int>(Steps::PlayGreenPlus));
  scene.Tutorial->FinishAIStep();  // not a computer step: nothing
  EXPECT_EQ(scene.Step(), static_cast<int>(Steps::PlayGreenPlus));

}

TEST(TutorialMasterTest, TheSeatViewFinishesItsWaitWhenTheTurnComesToTheHuman) {
  TutorialTestScene scene(25);
  // The seat view may report more than once per turn. Step 25 is one of its waits and finishes;
  // the step after it is the human's move, so the second report changes nothing.
  scene.Tutorial->FinishSeatViewStep();
  EXPECT_EQ(scene.Step(), static_cast<int>(Steps::PlayTake6Cards));
  scene.Tutorial->FinishSeatViewStep();
  EXPECT_EQ(scene.Step(), static_cast<int>(Steps::PlayTake6Cards));
}

TEST(TutorialMasterTest, TheSwitchColorExplanationRestartsTheHostsTurn) {
  TutorialTestScene scene(28);
  scene.Overlay.EFinishTutorialStep.Raise(Steps::ExplainSwitchColor);
  // The order matters: the host is paused and then resumed, and the resume is what makes a host
  // run the still open computer turn again with the next step's script.
  EXPECT_EQ(scene.Host.Pauses, (std::vector<bool>{true, false}));
  EXPECT_FALSE(scene.Tutorial->PauseAI());
  EXPECT_EQ(scene.Step(), static_cast<int>(Steps::AIMoveSetNewColorYellow));
}

TEST(TutorialMasterTest, EndTurnFilterFollowsTheStep) {
  MavoMovesData pass;
  pass.TypeOfMove = BaseMovesData::MoveType::PassMove;
  for (int step : {36, 45, -1}) {
    TutorialTestScene scene(step);
    // The overload without a game judges the kind of move alone. Step 36 still owes cards and
    // refuses to end the turn; step 45 and the skipped tutorial let it pass.
    EXPECT_EQ(scene.Tutorial->ValidateMove(pass), step != 36) << step;
  }
}

}  // namespace
