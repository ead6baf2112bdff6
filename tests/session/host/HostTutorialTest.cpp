// The scripted tutorial played through the real host: the tutorial's deck replaces the deal's shuffle, the
// computer players make their scripted moves through the host's pacing, the tutorial holds them while an
// explanation is on screen, and hears of every computer turn the host finished.
#include <set>

#include "HostFixture.h"
#include "game/MavoTutorialMain.h"
#include "game/tutorial/MavoTutorialMaster.h"

namespace host_test {
namespace {

using GameState = BaseGameData::GameState;
using MoveType = BaseMovesData::MoveType;
using Steps = MavoTutorialMain::StepTypes;
using Table = MavoTutorialMain::TableMoves;

// The overlay's continue buttons (the start button is pressed before the game).
const std::set<int> kOverlayButtons = {15, 21, 22, 28, 41, 48};

class HostTutorial : public HostFixture {
protected:
  HostTutorial() : HostFixture(true) {}

  int Step() const { return tutorial->MainTutorialStep(); }
  void PressButtonsOnScreen() {
    while (kOverlayButtons.count(Step())) overlay.EFinishTutorialStep.Raise(static_cast<Steps>(Step()));
  }

  // What the 3D table sends for the step: the card the step names from the human's hand, or a take.
  MavoMovesData HumanMove() {
    const MavoTutorialMain::Step* row = MavoTutorialMain::StepInfo(Step());
    MavoMovesData move;
    move.MoveMakingSeat = 0;
    if (!row) return move;
    if (row->TableMoveKind == Table::TakeCards) {
      move.TypeOfMove = MoveType::ConfirmMove;
    } else if (row->TableMoveKind == Table::Card) {
      std::vector<Card*> hand = Game().CardsByPlayerID[kHostID];
      std::sort(hand.begin(), hand.end(), [](const Card* a, const Card* b) { return a->PositionInSeq < b->PositionInSeq; });
      for (const Card* card : hand)
        if (row->TableCard.Matches(card->Value)) {
          move.TakeCardID = card->CardID;
          break;
        }
    }
    return move;
  }

};

TEST_F(HostTutorial, TheTutorialGameIsPlayedThroughTheHostFromStartToFinish) {
  ASSERT_EQ(tutorial->MavoMasterClientRef, host);
  std::shared_ptr<BasePreGameData> request;
  tutorial->EStartTutorialGame.Subscribe([&](std::shared_ptr<BasePreGameData> r) { request = r; });
  overlay.EResetMainTutorial.Raise();
  overlay.EFinishTutorialStep.Raise(Steps::Welcome);
  ASSERT_TRUE(request);
  // As the flow completes a single-player request: the stored turn length.
  request->TurnTimeIndex = settings->SingleTurnTimeIndex();
  auto player = std::make_shared<PlayerData>();
  player->FullName = "Learner";
  room->StartSinglePlayerGame(player, request);
  ASSERT_TRUE(RunUntil([&] { return host->GameData() != nullptr; }, 20));
  ASSERT_EQ(Game().Clients.size(), 4u);

  room->SendStartTheGame();
  ASSERT_TRUE(RunUntil([&] { return Game().State == GameState::Ongoing; }, 5));
  // The deal used the tutorial's deck, not the shuffle: the script's hands.
  EXPECT_EQ(Step(), static_cast<int>(Steps::WaitForPlayerTurn));
  EXPECT_EQ(Game().Cards[0].ToString(), "4 B");
  EXPECT_EQ(Game().CurrentSeat, 0);

  int lastTurn = -1, lastHumanTurn = -1, lastHumanMoves = -1;
  int heldFrames = 0, computerMovesWhileHeld = 0;
  std::vector<int> computerMoves(4, 0);
  const bool finished = RunUntil(
      [&] {
        MavoGameData& game = Game();
        if (game.State != GameState::Ongoing) return true;
        PressButtonsOnScreen();
        // The tutorial holds the computer players: none of them moves meanwhile.
        for (int seat = 1; seat < 4; ++seat) {
          const int moves = game.ClientBySeat(seat)->CurrentMoveNum;
          if (moves != computerMoves[static_cast<std::size_t>(seat)] && tutorial->PauseAI()) ++computerMovesWhileHeld;
          computerMoves[static_cast<std::size_t>(seat)] = moves;
        }
        if (tutorial->PauseAI()) ++heldFrames;
        if (game.CurrentTurnNum < 0) return false;
        // The 2D view sets up the players for each new turn.
        if (game.CurrentTurnNum != lastTurn) {
          lastTurn = game.CurrentTurnNum;
          if (lastTurn == 0 && game.CurrentSeat == 0) tutorial->FinishMainTutorialStep(Steps::WaitForPlayerTurn);
          if (lastTurn == 1) tutorial->FinishMainTutorialStep(Steps::WaitForEndOfBlue4Animation);
          PressButtonsOnScreen();
        }
        if (game.CurrentSeat != 0) return false;
        // The human's turn: the seat view reports it, then the table sends the step's moves one by one.
        const int myMoves = game.ClientBySeat(0)->CurrentMoveNum;
        if (game.CurrentTurnNum != lastHumanTurn) {
          lastHumanTurn = game.CurrentTurnNum;
          tutorial->FinishSeatViewStep();
          PressButtonsOnScreen();
        } else if (myMoves == lastHumanMoves) {
          return false;  // the last move is on its way
        }
        lastHumanMoves = myMoves;
        const int step = Step();
        MavoMovesData move = HumanMove();
        EXPECT_TRUE(move.TypeOfMove == MoveType::ConfirmMove || move.TakeCardID >= 0) << "step " << step;
        EXPECT_TRUE(tutorial->ValidateMove(move, game)) << "step " << step;
        room->TransmitMoveToMaster(move);
        return false;
      },
      600);
  ASSERT_TRUE(finished) << "the tutorial game did not end; step " << Step() << ", turn " << Game().CurrentTurnNum;
  EXPECT_EQ(Game().State, GameState::Ended);
  EXPECT_TRUE(Game().CardsByPlayerID[kHostID].empty()) << "the human wins the tutorial game";
  EXPECT_GT(heldFrames, 0) << "the tutorial never held the computer players";
  EXPECT_EQ(computerMovesWhileHeld, 0);
  EXPECT_GT(computerMoves[1] + computerMoves[2] + computerMoves[3], 0);

  // The win animations finish the tutorial.
  EXPECT_EQ(Step(), static_cast<int>(Steps::WaitForEndOfWinAnimations));
  tutorial->FinishMainTutorialStep(Steps::WaitForEndOfWinAnimations);
  PressButtonsOnScreen();
  EXPECT_EQ(Step(), MavoTutorialMain::STEP_COUNT);
  std::vector<int> shown = overlay.Shown;
  shown.erase(std::unique(shown.begin(), shown.end()), shown.end());
  std::vector<int> expected = {-1};
  for (int step = 1; step <= MavoTutorialMain::STEP_COUNT; ++step) expected.push_back(step);
  EXPECT_EQ(shown, expected);
}

}  // namespace
}  // namespace host_test
