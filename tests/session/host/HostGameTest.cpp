// Whole games on the loopback server: a public room filled by computer players, played to the end.
#include <set>

#include "HostFixture.h"

namespace host_test {
namespace {

using GameState = BaseGameData::GameState;
using ClientState = BaseGameClient::ClientState;

class HostGame : public HostFixture, public ::testing::WithParamInterface<int> {};

TEST_P(HostGame, ComputerPlayersFillThePublicRoomAndTheGameIsPlayedToTheEnd) {
  const int seats = GetParam();
  settings->RoundStructure = BaseGameSettings::GameRoundStructure::SingleRound;
  // The seed depends on the table size (102, 103 or 104), so each size has its own repeatable
  // game.
  OpenRoom({.targetPlayers = seats, .turnTimeIndex = 2, .seed = static_cast<std::uint64_t>(100 + seats)});
  ASSERT_EQ(Game().State, GameState::WaitingForPlayer);
  ASSERT_EQ(Game().Clients.size(), 1u);

  // One computer player per quiet interval of AIAdditionTime +- 1 s.
  double previous = Now();
  // Starts at 1 because the host is already seated; with two seats the loop runs once.
  for (int filled = 1; filled < seats; ++filled) {
    ASSERT_TRUE(RunUntil([&] { return static_cast<int>(Game().Clients.size()) > filled; }, 10));
    const double waited = Now() - previous;
    // The 0.05 s allows for two and a half frames, as arrivals are noticed at frame ends.
    EXPECT_GE(waited, settings->AIAdditionTime - 1 - 0.05) << "seat " << filled;
    EXPECT_LE(waited, settings->AIAdditionTime + 1 + 0.05) << "seat " << filled;
    // Each wait is measured from the arrival before it. After the loop this is the moment the room
    // became full, from which the start is timed.
    previous = Now();
  }
  // The full room starts 1.5 s later, with every seat dealt.
  ASSERT_TRUE(RunUntil([&] { return Game().State == GameState::Ongoing; }, 3));
  EXPECT_NEAR(Now() - previous, 1.5, 0.05);
  // The deal phase ends DealTime later on the room's clock.
  EXPECT_NEAR(Game().EndOfCurrentTurnServerTimeSec, room->GetServerTimeSec(false) + settings->DealTime, 0.05);
  for (const auto& client : Game().Clients) {
    // Checked in the frame in which the game is seen to start, before a card can be played or
    // taken.
    EXPECT_EQ(Game().CardsByPlayerID[client->IDKey()].size(), 8u) << client->IDKey();
    if (client->ID != kHostID) {
      EXPECT_EQ(client->ActivityState, ClientState::ActiveAI);
    }
  }
  // A set drops duplicates, so two players on one seat would leave it smaller than the table.
  std::set<int> seatsTaken;
  for (const auto& client : Game().Clients) seatsTaken.insert(client->Seat);
  EXPECT_EQ(seatsTaken.size(), static_cast<std::size_t>(seats));

  std::int64_t lastHostTurn = -1;
  const bool ended = RunUntil(
      [&] {
        // RunUntil calls this once per frame, which is what keeps the host's seat playing;
        // lastHostTurn lives outside so that its value carries over.
        PlayHostTurnsByComputer(*this, lastHostTurn);
        return Game().State == GameState::Ended;
      },
      4000);
  ASSERT_TRUE(ended) << "turn " << Game().CurrentTurnNum;
  // Rules out a game that stopped within the first round of the table: with four seats, turn 5 is
  // the least.
  EXPECT_GT(Game().CurrentTurnNum, seats);
  EXPECT_FALSE(host->IsInvoking("TurnTimeout"));
  EXPECT_TRUE(host->TimersStopped());
  RunFor(0.5);
  EXPECT_EQ(RoomProperties().at("s"), "Ended");
}

INSTANTIATE_TEST_SUITE_P(Seats, HostGame, ::testing::Values(2, 3, 4));

TEST_F(HostFixture, TheRoomShowsWhatTheHostPublished) {
  OpenRoom({.targetPlayers = 2, .turnTimeIndex = 1});
  JoinPeer("PL_alice", 1);
  ASSERT_TRUE(RunUntil([&] { return Game().State == GameState::Ongoing && Game().CurrentTurnNum >= 0; }, 10));
  // Ten frames let the latest change reach the server, far less than a 12 s turn, so turn and seat
  // do not move on by time-out.
  RunFor(0.2);
  const auto properties = RoomProperties();
  // Stops here if the key is missing, since at() below would throw.
  ASSERT_TRUE(properties.count("s")) << "no game state in the room";
  EXPECT_EQ(properties.at("s"), "Ongoing");
  // Turn and seat are held in the room as text, hence the conversion.
  EXPECT_EQ(properties.at("o"), std::to_string(Game().CurrentTurnNum));
  EXPECT_EQ(properties.at("e"), std::to_string(Game().CurrentSeat));
}

TEST_F(HostFixture, AHumanArrivingRestartsTheWaitForAComputerPlayer) {
  OpenRoom({.targetPlayers = 3});
  RunFor(settings->AIAdditionTime - 1.5);  // before the earliest computer player
  JoinPeer("PL_alice", 1);
  ASSERT_EQ(Game().Clients.size(), 2u);
  EXPECT_EQ(Game().ClientByID("PL_alice")->ActivityState, ClientState::ActiveHuman);
  const double joined = Now();
  ASSERT_TRUE(RunUntil([&] { return Game().Clients.size() == 3u; }, 10));
  // Without a restart the old wait would end about 0.5 to 2.5 s after she joined; a full new one
  // takes at least AIAdditionTime less 1 s.
  EXPECT_GE(Now() - joined, settings->AIAdditionTime - 1 - 0.05);

  // The computer player has no platform: the room carries none, and every device reads its own.
  RunFor(0.2);
  const auto properties = RoomProperties();
  EXPECT_EQ(properties.at("c.[1]p"), "Android");  // the human's own
  EXPECT_EQ(properties.count("c.[2]p"), 0u);
  EXPECT_EQ(properties.at("c.[2]i").rfind("AI_", 0), 0u);
  // A fresh object filled from the room's properties alone shows what another device would read.
  MavoGameData seen;
  ASSERT_TRUE(seen.Deserialize(InfrMultiplayer::BaseMultiplayerMaster::CPDictToTable(properties)));
  EXPECT_EQ(seen.ClientByIndex(2)->Platform, std::string(BaseGameClient::DEVICE_PLATFORM_NAME));
}

TEST_F(HostFixture, SinglePlayerGameGetsItsComputerPlayersAtOnceAndStartsOnRequest) {
  OpenRoom({.playersType = BaseGameData::GamePlayersType::Single, .targetPlayers = 4});
  ASSERT_EQ(Game().Clients.size(), 4u);
  // A full public room starts after 1.5 s, so 10 s would bring such a timer to light.
  RunFor(10);
  EXPECT_EQ(Game().State, GameState::WaitingForPlayer);  // no timer starts a single-player game
  room->SendStartTheGame();
  ASSERT_TRUE(RunUntil([&] { return Game().State == GameState::Ongoing; }, 2));
  EXPECT_EQ(Game().CurrentSeat, 0);  // the human begins
}

}  // namespace
}  // namespace host_test
