// The whole main tutorial on a simulated table: the human makes the moves the steps ask for, the
// computer players make their scripted moves through the computer player's adapter, the overlay's
// buttons are pressed when their explanation shows, and the game views report what they would see.
#include <gtest/gtest.h>

#include <set>

#include "SimTable.h"
#include "TutorialTestScene.h"
#include "game/MavoTutorialDeck.h"

namespace {

using namespace tutorial_test;
using MoveType = BaseMovesData::MoveType;
using Table = MavoTutorialMain::TableMoves;

// The overlay's continue buttons (the start button is pressed before the game).
const std::set<int> kOverlayButtons = {15, 21, 22, 28, 41, 48};

// The host of the tutorial game: deals with the tutorial's shuffle hook and restarts the computer turn
// when the tutorial pauses and resumes it.
class TutorialHost : public IMavoTutorialHost {
public:
  explicit TutorialHost(sim::SimTable& table) : _table(table) {}
  void TutorialGameShuffle() override { MavoTutorialDeck::TutorialGameShuffle(_table.Game(), _table.Rules()); }
  void SetPauseSingle(bool isPaused) override {
    if (!isPaused) RestartComputerTurn = true;
  }
  bool RestartComputerTurn = false;

private:
  sim::SimTable& _table;
};

class TutorialPlaythroughTest : public ::testing::Test {
protected:
  TutorialPlaythroughTest() : _table(4, BaseGameData::GamePlayersType::Single, 11), _host(_table) {
    _scene.Tutorial->MavoMasterClientRef = &_host;
  }

  int Step() const { return _scene.Step(); }
  MavoGameData& Game() { return _table.Game(); }

  void PressButtonsOnScreen() {
    while (kOverlayButtons.count(Step())) _scene.Overlay.EFinishTutorialStep.Raise(static_cast<Steps>(Step()));
  }

  // The human's move for the current step, from the human's own hand.
  MavoMovesData HumanMove() {
    const MavoTutorialMain::Step* row = MavoTutorialMain::StepInfo(Step());
    MavoMovesData move;
    move.MoveMakingSeat = 0;
    if (!row) return move;
    if (row->TableMoveKind == Table::TakeCards) {
      move.TypeOfMove = MoveType::ConfirmMove;
    } else if (row->TableMoveKind == Table::Card) {
      std::vector<Card*> hand = *Game().CurrentPlayersHand;
      std::sort(hand.begin(), hand.end(), [](const Card* a, const Card* b) { return a->PositionInSeq < b->PositionInSeq; });
      for (const Card* card : hand)
        if (row->TableCard.Matches(card->Value)) {
          move.TakeCardID = card->CardID;
          break;
        }
    }
    return move;
  }

  void PlayHumanTurn(std::int32_t turn) {
    _scene.Tutorial->FinishSeatViewStep();  // the turn indicator turns to the human
    PressButtonsOnScreen();
    for (int moves = 0; Game().CurrentTurnNum == turn && _table.Ongoing(); ++moves) {
      ASSERT_LT(moves, 10) << "the human's turn does not end in step " << Step();
      const int step = Step();
      MavoMovesData move = HumanMove();
      ASSERT_TRUE(move.TypeOfMove == MoveType::ConfirmMove || move.TakeCardID >= 0)
          << "step " << step << " asks the human for no move it can make";
      ASSERT_TRUE(_scene.Tutorial->ValidateMove(move, Game())) << "step " << step;
      EXPECT_EQ(Step(), step + 1) << "the expected move finishes its step";
      ASSERT_TRUE(_table.Apply(move).Valid) << "step " << step << ": " << move.ToString();
      PressButtonsOnScreen();
    }
  }

  void PlayComputerTurn(std::int32_t turn) {
    const std::int32_t seat = Game().CurrentSeat;
    PressButtonsOnScreen();
    ASSERT_FALSE(_scene.Tutorial->PauseAI()) << "the host would hold this computer turn for ever, step " << Step();
    for (int plans = 0; Game().CurrentTurnNum == turn && _table.Ongoing(); ++plans) {
      ASSERT_LT(plans, 3) << "the computer's turn does not end in step " << Step();
      MavoAIWrapper& ai = _scene.Environment.AI();
      ai.CalculateAIMovesNow(Game());
      EXPECT_TRUE(ai.LastPlanWasScripted()) << "seat " << seat << " searched in step " << Step();
      for (const BaseAIMove& record : ai.GetAIMoves()) {
        std::unique_ptr<BaseMovesData> move = ai.AIMoveToClientMove(Game(), record);
        ASSERT_TRUE(move);
        ASSERT_TRUE(_table.Apply(static_cast<const MavoMovesData&>(*move)).Valid)
            << "step " << Step() << ": " << static_cast<const MavoMovesData&>(*move).ToString();
      }
      _host.RestartComputerTurn = false;
      _scene.Tutorial->FinishAIStep();
      PressButtonsOnScreen();
      if (Game().CurrentTurnNum == turn) {
        ASSERT_TRUE(_host.RestartComputerTurn) << "an open turn nobody restarts, step " << Step();
      }
    }
  }

  TutorialTestScene _scene;
  sim::SimTable _table;
  TutorialHost _host;
};

TEST_F(TutorialPlaythroughTest, TheTutorialPlaysFromStartToFinish) {
  std::shared_ptr<BasePreGameData> request;
  _scene.Tutorial->EStartTutorialGame.Subscribe([&](std::shared_ptr<BasePreGameData> r) { request = r; });
  _scene.Overlay.EResetMainTutorial.Raise();
  _scene.Overlay.EFinishTutorialStep.Raise(Steps::Welcome);
  ASSERT_TRUE(request);
  ASSERT_EQ(request->TargetPlayersNum, 4);

  // The host's first deal: the tutorial swaps in its deck right after the random shuffle.
  MavoDealOptions deal;
  deal.AfterShuffle = [this](MavoGameData&) { _scene.Tutorial->FinishMainTutorialStep(Steps::WaitForShuffle); };
  _table.StartGame({"human", "ai", "ai", "ai"}, deal);
  ASSERT_EQ(Step(), static_cast<int>(Steps::WaitForPlayerTurn));
  ASSERT_EQ(Game().Cards[0].ToString(), "4 B");

  while (_table.Ongoing()) {
    const std::int32_t turn = Game().CurrentTurnNum;
    ASSERT_LT(turn, 40) << "the scripted game runs longer than its script";
    // The 2D game view sets up the seats for the new turn.
    if (turn == 0 && Game().CurrentSeat == 0) _scene.Tutorial->FinishMainTutorialStep(Steps::WaitForPlayerTurn);
    if (turn == 1) _scene.Tutorial->FinishMainTutorialStep(Steps::WaitForEndOfBlue4Animation);
    if (Game().CurrentSeat == 0) PlayHumanTurn(turn);
    else PlayComputerTurn(turn);
    if (HasFatalFailure()) return;
  }

  EXPECT_EQ(_table.WinnerSeat(), 0) << "the human wins the tutorial game";
  EXPECT_EQ(Step(), static_cast<int>(Steps::WaitForEndOfWinAnimations));
  _scene.Tutorial->FinishMainTutorialStep(Steps::WaitForEndOfWinAnimations);
  PressButtonsOnScreen();
  EXPECT_EQ(Step(), MavoTutorialMain::STEP_COUNT);
  EXPECT_EQ(_scene.StoredStep(), MavoTutorialMain::STEP_COUNT);
  EXPECT_FALSE(_scene.Tutorial->PauseAI());

  // Every step was shown, in order.
  std::vector<int> shown = _scene.Overlay.Shown;
  shown.erase(std::unique(shown.begin(), shown.end()), shown.end());
  std::vector<int> expected = {-1};
  for (int step = 1; step <= MavoTutorialMain::STEP_COUNT; ++step) expected.push_back(step);
  EXPECT_EQ(shown, expected);

  // The next game is an ordinary one.
  _scene.Tutorial->FinishMainTutorialStep(Steps::WaitForShuffle);
  EXPECT_EQ(Step(), -1);
  EXPECT_FALSE(MavoTutorialMain::ScriptedMoves(Step(), Game()));
}

}  // namespace
