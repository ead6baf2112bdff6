// Losing the host role in the middle of a turn, and seating requests.
#include "HostFixture.h"

namespace host_test {
namespace {

using GameState = BaseGameData::GameState;
using ClientState = BaseGameClient::ClientState;

TEST_F(HostFixture, AHostThatLeavesMidTurnStopsEveryTimerAndComputerTurn) {
  OpenRoom({.targetPlayers = 3, .turnTimeIndex = 2, .seed = 31});
  JoinPeer("PL_alice", 1);
  ASSERT_TRUE(RunUntil([&] { return Game().State == GameState::Ongoing; }, 10));  // a computer player fills seat 2
  ASSERT_TRUE(RunUntil([&] { return Game().CurrentTurnNum >= 0 && host->ComputerTurnRunning(); }, 60)
              || Game().CurrentTurnNum >= 0);
  room->ActivelyLeaveGame();  // with alice present, the service hands her the role
  ASSERT_TRUE(RunUntil([&] { return !room->IsMasterClient(); }, 2));
  Step();
  EXPECT_TRUE(host->TimersStopped());
  EXPECT_FALSE(host->IsInvoking("TurnTimeout"));
  EXPECT_FALSE(host->IsInvoking("AddNewAITimerTick"));
  const auto properties = RoomProperties();
  RunFor(30);
  EXPECT_FALSE(host->ComputerTurnRunning());
  EXPECT_EQ(RoomProperties(), properties) << "the former host kept publishing";
}

TEST_F(HostFixture, AJoinerIsSeatedAsAFreshHumanAndASeatOffTheTableIsRefused) {
  OpenRoom({.targetPlayers = 4});
  // A forged record: a computer player's standing and a seat far off the table.
  Peer& carol = peers.emplace_back();
  carol.id = "PL_carol";
  carol.client = server.CreateClient();
  carol.client->SetAuthUserId(carol.id);
  carol.client->SetAppVersion(kAppVersion);
  carol.client->Connect();
  ASSERT_TRUE(RunUntil([&] { return carol.client->IsConnectedAndReady(); }, 5));
  carol.SetClientProperties(9);
  carol.client->JoinRoom("RO_hosttest");
  ASSERT_TRUE(RunUntil([&] { return carol.client->InRoom(); }, 5));
  RunFor(0.5);
  EXPECT_EQ(Game().ClientByID("PL_carol"), nullptr);

  Peer& dave = JoinPeer("PL_dave", 0);  // seat 0 is the host's: the lowest free seat instead
  (void)dave;
  RunFor(0.5);
  const BaseGameClient* seated = Game().ClientByID("PL_dave");
  ASSERT_NE(seated, nullptr);
  EXPECT_EQ(seated->Seat, 1);
  EXPECT_EQ(seated->ActivityState, ClientState::ActiveHuman);
  EXPECT_FALSE(seated->Disqualified);
  EXPECT_EQ(seated->InactiveTurns, 0);
}

}  // namespace
}  // namespace host_test
