// Turn time-outs: the deal phase, idle human turns, the inactive-player rule and the fall-back when the
// time-out move is refused.
#include "HostFixture.h"
#include "platform/base/Log.h"

namespace host_test {
namespace {

using GameState = BaseGameData::GameState;
using ClientState = BaseGameClient::ClientState;

class HostTimeout : public HostFixture {
protected:
  // Host and one idle peer in a full two-seat public room; returns once the game runs.
  void StartTwoSeatGame(int turnTimeIndex) {
    OpenRoom({.targetPlayers = 2, .turnTimeIndex = turnTimeIndex, .seed = 11});
    JoinPeer("PL_alice", 1);
    ASSERT_TRUE(RunUntil([&] { return Game().State == GameState::Ongoing; }, 3));
    dealStarted = Now();
  }
  bool WaitForTurn(int turn, double maxSeconds) {
    return RunUntil([&] { return Game().CurrentTurnNum >= turn; }, maxSeconds);
  }
  double dealStarted = 0;
};

TEST_F(HostTimeout, IdleTurnsEndByTheTimeoutMoveAndIdlePlayersBecomeComputerPlayers) {
  StartTwoSeatGame(1);  // 12 s turns
  const double grace = settings->TurnEndGraceTime;
  ASSERT_TRUE(WaitForTurn(0, 10));
  EXPECT_NEAR(Now() - dealStarted, settings->DealTime + grace, 0.05);

  for (int turn = 0; turn < 2 * settings->TurnsToKickInactivePlayer; ++turn) {
    const double started = Now();
    const std::string mover = Game().CurrentSeatClient()->IDKey();
    const std::size_t handBefore = Game().CardsByPlayerID[mover].size();
    ASSERT_EQ(Game().ClientByID(mover)->ActivityState, ClientState::ActiveHuman) << "turn " << turn;
    ASSERT_TRUE(WaitForTurn(turn + 1, 20)) << "turn " << turn;
    EXPECT_NEAR(Now() - started, settings->GetGameTimeSec(1) + grace, 0.05) << "turn " << turn;
    // Nothing was played: the time-out takes cards for the player (one, or two per pending 2+).
    EXPECT_GT(Game().CardsByPlayerID[mover].size(), handBefore) << "turn " << turn;
  }
  // Each player began TurnsToKickInactivePlayer turns without a move: both are computer players now.
  for (const auto& client : Game().Clients) EXPECT_EQ(client->ActivityState, ClientState::ActiveAI) << client->IDKey();
}

TEST_F(HostTimeout, UntimedTurnsHaveNoTimer) {
  StartTwoSeatGame(0);
  ASSERT_TRUE(WaitForTurn(0, 10));  // the deal phase is timed in every game
  const int turn = Game().CurrentTurnNum;
  EXPECT_FALSE(host->IsInvoking("TurnTimeout"));
  RunFor(120);
  EXPECT_EQ(Game().CurrentTurnNum, turn);
}

TEST_F(HostTimeout, ARefusedTimeoutMoveFallsBackToEndingTheTurn) {
  StartTwoSeatGame(1);
  ASSERT_TRUE(WaitForTurn(0, 10));
  host->ForceInvalidTimeoutMove = true;
  platform::LogCapture log;
  ASSERT_TRUE(WaitForTurn(1, 20)) << "the game froze";
  EXPECT_TRUE(log.Contains("timeout move is invalid"));
  EXPECT_TRUE(host->IsInvoking("TurnTimeout"));  // the next turn has its timer
  ASSERT_TRUE(WaitForTurn(2, 20));
}

TEST_F(HostTimeout, ATimeoutOutsideATurnIsIgnored) {
  OpenRoom({.targetPlayers = 3});
  RunFor(0.5);
  const std::string before = Snapshot();
  const auto properties = RoomProperties();
  room->EBackToFocusTournametEndOfRound();  // the focus event of a single-player round, in a waiting room
  Step();
  EXPECT_EQ(Snapshot(), before);
  EXPECT_EQ(RoomProperties(), properties);
}

}  // namespace
}  // namespace host_test
