// Faults during whole games: a host killed, a client killed and restarted, and (on the loopback
// server) the other scenarios with the full session stack. In each the game goes on to its end.
#include <gtest/gtest.h>

#include "session/e2e/E2EWorld.h"

namespace e2e {
namespace {

using State = InfrMultiplayer::BaseMultiplayerMaster::RoomConnectionState;

bool InRoom(Station& s) { return s.Room->GetRoomConnectionState() == State::InRoom; }

// Stations p0..p(n-1) at one table of `seats`, the game under way (some turns played).
void StartGame(World& world, int humans, int seats) {
  for (int i = 0; i < humans; ++i) {
    Station& station = world.AddStation("PL_p" + std::to_string(i));
    ASSERT_TRUE(world.Gather(station, seats)) << station.Id;
  }
  ASSERT_TRUE(world.RunUntil(
      [&] {
        const MavoGameData* game = world.Live()[0]->Shown();
        return game && game->State == BaseGameData::GameState::Ongoing && game->CurrentTurnNum >= 6;
      },
      600));
}

bool AllEnded(World& world) {
  for (Station* s : world.Live())
    if (!s->GameEnded()) return false;
  return true;
}

Station* Find(World& world, const std::string& id) {
  for (Station* s : world.Live())
    if (s->Id == id) return s;
  return nullptr;
}

class E2EFaults : public ::testing::TestWithParam<ServiceKind> {};

TEST_P(E2EFaults, HostKilledMidGameTheOthersFinish) {
  World world(GetParam(), 77);
  StartGame(world, 3, 4);
  Station* host = nullptr;
  for (Station* s : world.Live())
    if (s->Room->IsMasterClient()) host = s;
  ASSERT_TRUE(host);
  const std::string hostId = host->Id;
  world.Kill(*host);
  ASSERT_TRUE(world.RunUntil([&] { return AllEnded(world); }, 3000)) << "the game did not end after the host died";
  EXPECT_TRUE(SameFinishedGame(world.Live()));
  int hosts = 0;
  for (Station* s : world.Live()) {
    if (s->Room->IsMasterClient()) ++hosts;
    EXPECT_EQ(s->Aborts, 0) << s->Id;
  }
  EXPECT_EQ(hosts, 1);
  // The dead host's seat was played out by the computer.
  const auto& end = *world.Live()[0]->FinalState;
  ASSERT_TRUE(end.ClientsByIDs.contains(hostId));
  EXPECT_EQ(end.ClientsByIDs.at(hostId)->ActivityState, BaseGameClient::ClientState::ActiveAI);
}

TEST_P(E2EFaults, ClientKilledAndRestartedReentersAndFinishes) {
  World world(GetParam(), 91);
  StartGame(world, 2, 4);
  Station* victim = nullptr;
  for (Station* s : world.Live())
    if (!s->Room->IsMasterClient()) victim = s;
  ASSERT_TRUE(victim);
  const std::string id = victim->Id;
  world.Kill(*victim);
  world.RunFor(2);
  Station& back = world.Restart(id);
  back.ReenterOnStart();
  ASSERT_TRUE(world.RunUntil([&] { return InRoom(back); }, 60)) << "the restarted client did not get back in";
  ASSERT_TRUE(world.RunUntil([&] { return AllEnded(world); }, 3000));
  EXPECT_TRUE(SameFinishedGame(world.Live()));
  EXPECT_GT(back.MovesMade, 0);
  EXPECT_EQ(back.Aborts, 0);
  EXPECT_EQ(back.FinalState->ClientsByIDs.at(id)->ActivityState, BaseGameClient::ClientState::ActiveHuman);
}

INSTANTIATE_TEST_SUITE_P(Service, E2EFaults, ::testing::Values(ServiceKind::Loopback, ServiceKind::Network),
                         [](const auto& info) { return std::string(info.param == ServiceKind::Loopback ? "Loopback" : "Realtime"); });

// ---- loopback only: the fault hooks of the test server --------------------------------------------------

TEST(E2ELoopbackFaults, ANonHostThatLosesItsConnectionComesBackAndFinishes) {
  World world(ServiceKind::Loopback, 5);
  StartGame(world, 2, 4);
  Station* guest = Find(world, "PL_p1");
  ASSERT_TRUE(guest && !guest->Room->IsMasterClient());
  world.Loopback->DropConnection(*guest->Service, platform::realtime::LoopbackServer::Drop::Clean);
  ASSERT_TRUE(world.RunUntil([&] { return guest->NetworkErrors > 0; }, 30));
  ASSERT_TRUE(world.RunUntil([&] { return InRoom(*guest); }, 60));
  ASSERT_TRUE(world.RunUntil([&] { return AllEnded(world); }, 3000));
  EXPECT_TRUE(SameFinishedGame(world.Live()));
  EXPECT_EQ(guest->Aborts, 0);
}

TEST(E2ELoopbackFaults, HostTimesOutWhileAnotherHumanIsOnTurn) {
  World world(ServiceKind::Loopback, 6);
  StartGame(world, 3, 4);
  Station* host = nullptr;
  for (Station* s : world.Live())
    if (s->Room->IsMasterClient()) host = s;
  ASSERT_TRUE(host);
  // Wait for another human's turn, then cut the host off.
  ASSERT_TRUE(world.RunUntil(
      [&] {
        const MavoGameData* game = host->Shown();
        const BaseGameClient* current = game ? game->CurrentSeatClient() : nullptr;
        return current && current->IDKey() != host->Id && current->IDKey().rfind("PL_", 0) == 0;
      },
      300));
  host->Frozen = true;
  world.Loopback->DropConnection(*host->Service, platform::realtime::LoopbackServer::Drop::Timeout);
  ASSERT_TRUE(world.RunUntil(
      [&] {
        for (Station* s : world.Live())
          if (s != host && s->Room->IsMasterClient()) return true;
        return false;
      },
      30));
  ASSERT_TRUE(world.RunUntil(
      [&] {
        for (Station* s : world.Live())
          if (s != host && !s->GameEnded()) return false;
        return true;
      },
      3000));
  std::vector<Station*> others;
  for (Station* s : world.Live())
    if (s != host) others.push_back(s);
  EXPECT_TRUE(SameFinishedGame(others));
}

TEST(E2ELoopbackFaults, HostLeavesActivelyAndTheGameGoesOn) {
  World world(ServiceKind::Loopback, 8);
  StartGame(world, 3, 4);
  Station* host = nullptr;
  for (Station* s : world.Live())
    if (s->Room->IsMasterClient()) host = s;
  ASSERT_TRUE(host);
  const std::string hostId = host->Id;
  host->Use();
  host->Room->ActivelyLeaveGame();
  ASSERT_TRUE(world.RunUntil([&] { return !host->Room->InRoom(); }, 30));
  std::vector<Station*> others;
  for (Station* s : world.Live())
    if (s != host) others.push_back(s);
  ASSERT_TRUE(world.RunUntil(
      [&] {
        for (Station* s : others)
          if (!s->GameEnded()) return false;
        return true;
      },
      3000));
  EXPECT_TRUE(SameFinishedGame(others));
  EXPECT_EQ(others[0]->FinalState->ClientsByIDs.at(hostId)->ActivityState, BaseGameClient::ClientState::ActiveAI);
}

TEST(E2ELoopbackFaults, HostLosesFocusTheNextPlayerHostsAndTheHostComesBack) {
  World world(ServiceKind::Loopback, 9);
  StartGame(world, 2, 4);
  Station* host = nullptr;
  for (Station* s : world.Live())
    if (s->Room->IsMasterClient()) host = s;
  ASSERT_TRUE(host);
  host->Use();
  host->Room->OnFocusStateChanged(false);
  world.Step();
  host->Frozen = true;
  world.Loopback->Freeze(*host->Service, true);
  world.RunFor(6);
  host->Frozen = false;
  world.Loopback->Freeze(*host->Service, false);
  host->Use();
  host->Room->OnFocusStateChanged(true);
  ASSERT_TRUE(world.RunUntil([&] { return AllEnded(world); }, 3000));
  EXPECT_TRUE(SameFinishedGame(world.Live()));
  EXPECT_EQ(host->Aborts, 0);
}

// A move lost in transit: the mover's copy runs ahead, the host times the turn out, and every
// station converges on the host's game again.
TEST(E2ELoopbackFaults, ALostMoveIsTimedOutAndEveryoneConverges) {
  World world(ServiceKind::Loopback, 12);
  StartGame(world, 2, 4);
  world.Loopback->DropNextRpc("MakeMove");
  ASSERT_TRUE(world.RunUntil([&] { return AllEnded(world); }, 3000));
  EXPECT_TRUE(SameFinishedGame(world.Live()));
}

// The service's clock is not valid for the whole game (it reads below 1000 s): turn ends are carried
// on the local clocks, the game plays out, and no human is taken over by a computer player.
TEST(E2ELoopbackFaults, WithoutAValidNetworkClockTheGameStillPlaysOut) {
  platform::realtime::LoopbackSettings settings;
  settings.startTimeMs = 0;
  World world(ServiceKind::Loopback, 13, settings);
  StartGame(world, 2, 4);
  ASSERT_TRUE(world.RunUntil([&] { return AllEnded(world); }, 3000));
  EXPECT_TRUE(SameFinishedGame(world.Live()));
  for (Station* s : world.Live()) {
    EXPECT_EQ(s->Analytics.Human2AI, 0) << s->Id;
    EXPECT_EQ(s->FinalState->ClientsByIDs.at(s->Id)->ActivityState, BaseGameClient::ClientState::ActiveHuman);
  }
}

// A guest whose network stays away while its turns pass is taken over by a computer player; when it
// comes back the room no longer seats it as a human and the flow is told; the others finish.
TEST(E2ELoopbackFaults, AGuestAwayForTwoTurnsIsReplacedAndCannotComeBackAsHuman) {
  World world(ServiceKind::Loopback, 14);
  StartGame(world, 2, 4);
  Station* guest = Find(world, "PL_p1");
  ASSERT_TRUE(guest && !guest->Room->IsMasterClient());
  int refused = 0;
  guest->Room->EDisconnectedRoomStatus.Subscribe([&refused](bool ok) { refused += ok ? 0 : 1; });
  guest->Frozen = true;
  world.Loopback->DropConnection(*guest->Service, platform::realtime::LoopbackServer::Drop::Timeout);
  Station* host = Find(world, "PL_p0");
  ASSERT_TRUE(world.RunUntil(
      [&] {
        const MavoGameData* game = host->Shown();
        const auto it = game ? game->ClientsByIDs.find("PL_p1") : decltype(game->ClientsByIDs.end()){};
        return host->GameEnded() ||
               (game && it != game->ClientsByIDs.end() && it->second->ActivityState == BaseGameClient::ClientState::ActiveAI);
      },
      600));
  guest->Frozen = false;
  ASSERT_TRUE(world.RunUntil([&] { return host->GameEnded(); }, 3000));
  EXPECT_EQ(host->FinalState->ClientsByIDs.at("PL_p1")->ActivityState, BaseGameClient::ClientState::ActiveAI);
  EXPECT_EQ(host->Aborts, 0);
  // Back online, the guest finds its seat taken by the computer: not re-entered as a human.
  ASSERT_TRUE(world.RunUntil([&] { return refused > 0; }, 120));
  EXPECT_NE(guest->Room->GetRoomConnectionState(), State::InRoom);
}

}  // namespace
}  // namespace e2e
