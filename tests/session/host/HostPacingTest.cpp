// The pacing of computer turns, measured on the manual game clock.
#include "HostFixture.h"

namespace host_test {
namespace {

using GameState = BaseGameData::GameState;

class HostPacing : public HostFixture {
protected:
  // A single-player game of the human (seat 0) against one computer player; the human ends the first
  // turn at once. Returns the game time at which the computer's turn began.
  double StartComputerTurn() {
    OpenRoom({.playersType = BaseGameData::GamePlayersType::Single, .targetPlayers = 2, .turnTimeIndex = 3, .seed = 5});
    room->SendStartTheGame();
    EXPECT_TRUE(RunUntil([&] { return Game().State == GameState::Ongoing && Game().CurrentTurnNum == 0; }, 10));
    // Take cards: a move the rules accept that ends the human's turn.
    MavoMovesData take;
    take.TypeOfMove = BaseMovesData::MoveType::ConfirmMove;
    take.MoveMakingSeat = 0;
    room->TransmitMoveToMaster(take);
    EXPECT_TRUE(RunUntil([&] { return Game().CurrentSeat == 1; }, 2));
    return Now();
  }
  // Game times at which the computer's move counter rose, until its turn ends.
  std::vector<double> ComputerMoveTimes() {
    std::vector<double> times;
    int moves = Game().ClientBySeat(1)->CurrentMoveNum;
    RunUntil(
        [&] {
          const BaseGameClient* computer = Game().ClientBySeat(1);
          if (computer->CurrentMoveNum != moves) {
            moves = computer->CurrentMoveNum;
            times.push_back(Now());
          }
          return Game().CurrentSeat != 1 || Game().State != GameState::Ongoing;
        },
        40);
    return times;
  }
};

TEST_F(HostPacing, SinglePlayerComputerMovesComeAtFixedPauses) {
  const double turnStart = StartComputerTurn();
  const std::vector<double> times = ComputerMoveTimes();
  ASSERT_FALSE(times.empty());
  // 0.7 s initial delay from the turn's start, then 0.7 s before the first move and each later one.
  EXPECT_NEAR(times[0] - turnStart, 1.4, 0.05);
  for (std::size_t i = 1; i < times.size(); ++i) EXPECT_NEAR(times[i] - times[i - 1], 0.7, 0.05) << "move " << i;
}

TEST_F(HostPacing, RunningTweensHoldTheComputerUpToTheCap) {
  const double turnStart = StartComputerTurn();
  SetTweensRunning(true);
  const std::vector<double> times = ComputerMoveTimes();
  ASSERT_FALSE(times.empty());
  // 3 s for the table to settle, then the first move's pause stretched to 3 s.
  EXPECT_NEAR(times[0] - turnStart, 6.0, 0.05);
}

TEST_F(HostPacing, TheHostRoleLostDuringAComputerTurnSendsNoFurtherMove) {
  StartComputerTurn();
  ASSERT_TRUE(RunUntil([&] { return host->ComputerTurnRunning(); }, 1));
  const int moves = Game().ClientBySeat(1)->CurrentMoveNum;
  host->BecameNonMasterHandler();  // what the room session raises when the role moves away
  RunFor(10);
  EXPECT_FALSE(host->ComputerTurnRunning());
  EXPECT_EQ(Game().ClientBySeat(1)->CurrentMoveNum, moves);
  EXPECT_EQ(Game().CurrentSeat, 1);
}

TEST_F(HostPacing, APauseHoldsTheComputerTurnUntilResumed) {
  const double turnStart = StartComputerTurn();
  RunFor(0.1);
  host->SetPauseSingle(true);
  const float remaining = Game().RemaningTimeAtStartOfPauseSec;
  RunFor(30);
  EXPECT_EQ(Game().CurrentSeat, 1);
  EXPECT_FLOAT_EQ(Game().RemaningTimeAtStartOfPauseSec, remaining);
  host->SetPauseSingle(false);
  const std::vector<double> times = ComputerMoveTimes();
  ASSERT_FALSE(times.empty());
  EXPECT_GT(times[0], turnStart + 30);
}

}  // namespace
}  // namespace host_test
