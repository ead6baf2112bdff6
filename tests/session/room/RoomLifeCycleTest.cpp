// The room life cycle of the room session on the loopback server: start-up options, identity,
// create, join with its confirmation, refusal, the 32746 code and leaving.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "game/BaseGlobalClassFactory.h"
#include "session/room/RoomTestWorld.h"

namespace room_test {
namespace {

using InfrMultiplayer::BaseMultiplayerMaster;
using State = BaseMultiplayerMaster::RoomConnectionState;
using Type = BaseMultiplayerMaster::RoomConnectionType;

// A hosts a new waiting room holding only itself.
std::string HostWaitingRoom(World& world, Device& host, int targetPlayers = 2) {
  // The session code reads the process-wide id and settings, so the host is made current before
  // its room is touched.
  host.Use();
  host.Room->CreateEmptyGame(host.Player, host.Request(BaseGameData::GamePlayersType::Multiplayer, targetPlayers),
                             "RO_test_room", true);
  // CreateEmptyGame only starts the entry; the state changes while the world is stepped, here for
  // up to 10 s or 200 frames of 0.05 s. EXPECT is used because ASSERT macros need a function that
  // returns void.
  EXPECT_TRUE(world.RunUntil([&] { return host.Room->GetRoomConnectionState() == State::InRoom; }, 10));
  host.PublishWaitingState({}, targetPlayers);
  world.Step();
  return "RO_test_room";
}

// Starts from the default request, a multiplayer game for two, and sets just the room name, which
// is what turns it into a join of one particular room.
std::shared_ptr<BasePreGameData> Named(Device& device, const std::string& room) {
  auto request = device.Request();
  request->Name = room;
  return request;
}

TEST(RoomLifeCycle, InGameIdAndRoomNamesUseTheDevicePrefixes) {
  World world;
  Device& a = world.AddDevice("PL_a");
  // Replaces the id that AddDevice installed, so the next read has to come from the device's
  // unique identifier.
  BaseMultiplayerMaster::SetPlayerInGameID("");
  const std::string id = BaseMultiplayerMaster::PlayerInGameID();
  EXPECT_EQ(id, "PL_" + BaseLocalStorage::UniqueIdentifier());
  const std::string name = a.Room->GenerateUniqueRoomName();
  // With start position 0, rfind can match nowhere but at the beginning, so this is a prefix test.
  ASSERT_EQ(name.rfind("RO_" + BaseLocalStorage::UniqueIdentifier(), 0), 0u) << name;
  // The 3 is the length of "RO_"; what follows the identifier is the numeric tail.
  const std::string number = name.substr(3 + BaseLocalStorage::UniqueIdentifier().size());
  ASSERT_FALSE(number.empty());
  // The bound is one below the largest signed 32-bit value. Parsing as long long lets a slightly
  // larger number fail the comparison instead of throwing.
  EXPECT_LE(std::stoll(number), 2147483646LL);
  // Restored before a.Use(), which copies the process-wide id back into the current device.
  // Without this, a would keep the generated id and the "PL_a" checks below would fail.
  BaseMultiplayerMaster::SetPlayerInGameID("PL_a");

  a.Use();
  auto client = a.Room->CreateUpdatedPlayerProperties(a.Player.get(), 2, std::vector<std::string>{"x", "y"});
  EXPECT_EQ(client->ID, "PL_a");
  EXPECT_EQ(client->Platform, "Android");
  EXPECT_EQ(client->PlayersName, "Player PL_a");
  EXPECT_EQ(client->PlayersLevel, 3);
  EXPECT_EQ(client->Seat, 2);
}

// Joining takes two stages: the server admits the joiner, then a state published by the host must
// list it. Until then the joiner stays in JoinPendingConfirmation.
TEST(RoomLifeCycle, CreateThenJoinConfirmsWhenTheHostSeatsTheJoiner) {
  World world;
  Device& a = world.AddDevice("PL_a");
  Device& b = world.AddDevice("PL_b");
  const std::string room = HostWaitingRoom(world, a);
  // The flag is false for a room's creator; a joiner that takes over from a frozen host gets true.
  EXPECT_TRUE(a.Saw("EBecameMaster false"));
  EXPECT_TRUE(a.Room->IsMasterClient());
  a.Use();
  EXPECT_EQ(a.Storage->SavedRoomName(), room);
  // The creator's player properties describe it at seat 0.
  a.Use();
  auto own = a.Room->GetMyClientFromCP();
  ASSERT_TRUE(own);
  EXPECT_EQ(own->ID, "PL_a");

  b.Use();
  b.Room->JoinGame(Named(b, room), 1, b.Player);
  ASSERT_TRUE(world.RunUntil([&] { return a.Saw("EPlayerConnected PL_b"); }, 10));
  // The room still holds the state from HostWaitingRoom, which lists PL_a alone, so b is connected
  // but not confirmed.
  EXPECT_EQ(b.Room->GetRoomConnectionState(), State::JoinPendingConfirmation);
  EXPECT_FALSE(b.Saw("EGameDataChanged"));

  // Lists PL_a at seat 0 and PL_b at seat 1, which is the confirmation b waits for.
  a.PublishWaitingState({"PL_b"});
  ASSERT_TRUE(world.RunUntil([&] { return b.Saw("EGameDataChanged"); }, 5));
  EXPECT_EQ(b.Room->GetRoomConnectionState(), State::InRoom);
  b.Use();
  EXPECT_EQ(b.Storage->SavedRoomName(), room);
  EXPECT_FALSE(b.Room->IsMasterClient());
  // Long after the join the host role stays where it is.
  world.RunFor(5);
  // Five seconds exceeds the 3 s after which an unconfirmed joiner claims the role, so a claim
  // still pending after confirmation would show up here.
  EXPECT_TRUE(a.Room->IsMasterClient());
  EXPECT_FALSE(b.Saw("EBecameMaster false"));
  b.Use();
  auto ids = b.Room->GetClientIDToUserIDDict();
  EXPECT_EQ(ids["PL_a"], "PL_a");
  EXPECT_EQ(ids["PL_b"], "PL_b");
  EXPECT_EQ(b.Room->GetRoomName(), room);
}

TEST(RoomLifeCycle, InRoomEveryPropertyWriteRaisesOneGameDataChanged) {
  World world;
  Device& a = world.AddDevice("PL_a");
  HostWaitingRoom(world, a);
  // Drops the events raised while hosting, so the count below covers the two writes alone.
  a.ClearEvents();
  a.PublishWaitingState();
  a.PublishWaitingState();  // nothing changed: still a write, still an event
  world.Step();
  // Both writes were made before a single step, so 2 also shows that they are not merged into one
  // event.
  EXPECT_EQ(a.CountOf("EGameDataChanged"), 2);
}

TEST(RoomLifeCycle, OwnClientNotActiveHumanGivesDisconnectedRoomStatusAndNoGameData) {
  for (auto activity : {BaseGameClient::ClientState::ActiveAI, BaseGameClient::ClientState::Inactive}) {
    World world;
    Device& a = world.AddDevice("PL_a");
    Device& b = world.AddDevice("PL_b");
    const std::string room = HostWaitingRoom(world, a);
    b.Use();
    b.Room->JoinGame(Named(b, room), 1, b.Player);
    ASSERT_TRUE(world.RunUntil([&] { return a.Saw("EPlayerConnected PL_b"); }, 10));
    // WaitingState builds without publishing, so the activity can be changed before b ever sees
    // itself listed.
    auto state = a.WaitingState({"PL_b"});
    state->ClientsByIDs["PL_b"]->ActivityState = activity;
    a.Room->UpdateGameDataInRoom(*state);
    world.RunFor(4);
    EXPECT_TRUE(b.Saw("EDisconnectedRoomStatus false"));
    EXPECT_FALSE(b.Saw("EGameDataChanged"));
    EXPECT_EQ(b.Room->GetRoomConnectionState(), State::JoinPendingConfirmation);
    // The 4 s run passes the 3 s claim delay, so being listed as inactive must not lead b to take
    // the host role either.
    EXPECT_FALSE(b.Room->IsMasterClient());
  }
}

// A named join into a running game is refused even though the host publishes (or says nothing);
// the refused joiner never takes the host role.
TEST(RoomLifeCycle, NamedJoinIntoARunningGameIsRefusedAndNeverSeizesTheHost) {
  for (bool hostAnswers : {true, false}) {
    SCOPED_TRACE(hostAnswers ? "host publishes" : "host silent");
    World world;
    Device& a = world.AddDevice("PL_a");
    Device& b = world.AddDevice("PL_b");
    const std::string room = HostWaitingRoom(world, a);
    auto state = a.PublishWaitingState({"PL_b"});
    // PL_b is already listed at seat 1, so the refusal tested here comes despite a seat in the
    // game.
    state->State = BaseGameData::GameState::Ongoing;
    state->PlayersType = BaseGameData::GamePlayersType::Private;
    a.Room->UpdateGameDataInRoom(*state);
    world.Step();

    b.Use();
    b.Room->JoinGame(Named(b, room), 1, b.Player);
    ASSERT_TRUE(world.RunUntil([&] { return a.Saw("EPlayerConnected PL_b"); }, 10));
    // The running state was written before the join, so b can find it in the room even when the
    // host stays silent.
    if (hostAnswers) a.Room->UpdateGameDataInRoom(*state);
    world.RunFor(6);
    EXPECT_TRUE(b.Saw("EUnableToConnectToRoom true"));
    EXPECT_EQ(b.Room->GetRoomConnectionState(), State::None);
    EXPECT_FALSE(b.Room->InRoom());
    // Saw compares whole lines, so both values of the flag have to be ruled out.
    EXPECT_FALSE(b.Saw("EBecameMaster false"));
    EXPECT_FALSE(b.Saw("EBecameMaster true"));
    EXPECT_TRUE(a.Room->IsMasterClient());
  }
}

// A joiner whose host is frozen (in the background) claims the host role after 3 s.
TEST(RoomLifeCycle, JoinerIntoAWaitingRoomOfAFrozenHostBecomesMaster) {
  World world;
  Device& a = world.AddDevice("PL_a");
  Device& b = world.AddDevice("PL_b");
  const std::string room = HostWaitingRoom(world, a);
  // Freeze acts on a's connection at the server, while Frozen makes Device::Step return at once,
  // so none of a's code runs.
  world.Server.Freeze(a.Client(), true);
  a.Frozen = true;
  b.Use();
  b.Room->JoinGame(Named(b, room), 1, b.Player);
  // A frozen host records no EPlayerConnected, so b's own state is watched instead.
  ASSERT_TRUE(world.RunUntil([&] { return b.Room->GetRoomConnectionState() == State::JoinPendingConfirmation; }, 10));
  ASSERT_TRUE(world.RunUntil([&] { return b.Room->IsMasterClient(); }, 8));
  EXPECT_TRUE(b.Saw("EMasterSwitched"));
  EXPECT_TRUE(b.Saw("EBecameMaster true"));
}

TEST(RoomLifeCycle, JoinRefusedWith32746OutsideARoomWaitsInRetryJoinAndBlocksNewEntries) {
  World world;
  Device& a = world.AddDevice("PL_a");
  Device& b = world.AddDevice("PL_b");
  const std::string room = HostWaitingRoom(world, a);
  world.Server.RefuseNextJoin(BaseMultiplayerMaster::USER_ALREADY_IN_ROOM, "already in the room");
  b.Use();
  b.Room->JoinGame(Named(b, room), 1, b.Player);
  ASSERT_TRUE(world.RunUntil([&] { return b.Room->GetRoomConnectionState() == State::RetryJoin; }, 10));
  // This refusal is held for a retry and not reported as a failure, unlike the join of a missing
  // room.
  EXPECT_FALSE(b.Saw("EUnableToConnectToRoom false"));
  // Entry routines do not start from RetryJoin.
  b.Use();
  b.Room->CreateEmptyGame(b.Player, b.Request(), "RO_other", true);
  b.Room->JoinGame(Named(b, room), 1, b.Player);
  world.RunFor(3);
  EXPECT_EQ(b.Room->GetRoomConnectionState(), State::RetryJoin);
  EXPECT_FALSE(world.Server.FindRoom("RO_other"));
  b.Use();
  b.Room->LeaveRoom("test");
  // No step lies between the call and this check: LeaveRoom must reset the state at once.
  EXPECT_EQ(b.Room->GetRoomConnectionState(), State::None);
}

TEST(RoomLifeCycle, JoinOfAMissingRoomIsUnableToConnect) {
  World world;
  Device& b = world.AddDevice("PL_b");
  b.Use();
  b.Room->JoinGame(Named(b, "RO_nowhere"), 1, b.Player);
  // The flag is false for a missing room and true for a game already running.
  ASSERT_TRUE(world.RunUntil([&] { return b.Saw("EUnableToConnectToRoom false"); }, 10));
  EXPECT_EQ(b.Room->GetRoomConnectionState(), State::None);
}

TEST(RoomLifeCycle, EmptyRoomTimeToLiveFollowsTheSetting) {
  struct Case {
    float setting;
    bool outlivesItsLastMember;
  };
  // Infinity is expected to give a room that ends with its last member. The finite 1e12 is far
  // above the 32-bit range and must still give a lasting room, not an overflowed lifetime.
  const Case cases[] = {{std::numeric_limits<float>::infinity(), false}, {120.0f, true}, {1e12f, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.setting);
    World world;
    Device& a = world.AddDevice("PL_a");
    a.Settings->TimeToRestartFullyDisconnectedGame = c.setting;
    a.Use();
    // The Device constructor already ran Init with the default setting, so it runs again after the
    // change.
    a.Room->Init();
    const std::string room = HostWaitingRoom(world, a);
    a.Use();
    a.Room->LeaveRoom("test");
    world.RunFor(1);
    EXPECT_EQ(world.Server.FindRoom(room).has_value(), c.outlivesItsLastMember);
  }
}

TEST(RoomLifeCycle, SinglePlayerRoomIsOfflineHiddenAndOurs) {
  World world;
  Device& a = world.AddDevice("PL_a");
  a.Use();
  a.Room->StartSinglePlayerGame(a.Player, a.Request(BaseGameData::GamePlayersType::Single, 3));
  ASSERT_TRUE(world.RunUntil([&] { return a.Saw("EBecameMaster false"); }, 20));
  EXPECT_TRUE(a.Client().OfflineMode());
  EXPECT_EQ(a.Room->GetRoomConnectionState(), State::InRoom);
  EXPECT_EQ(a.Room->GetRoomConnectionType(), Type::SinglePlayer);
  EXPECT_TRUE(world.Server.Rooms().empty());
  ASSERT_TRUE(a.Client().CurrentRoom());
  EXPECT_FALSE(a.Client().CurrentRoom()->IsVisible());
  // The request asks for 3 players, yet the room admits one: the other seats are not room members.
  EXPECT_EQ(a.Client().CurrentRoom()->MaxPlayers(), 1);
}

TEST(RoomLifeCycle, LeaveRoomReturnsToNoneAndTheOthersSeeTheDeparture) {
  World world;
  Device& a = world.AddDevice("PL_a");
  Device& b = world.AddDevice("PL_b");
  const std::string room = HostWaitingRoom(world, a);
  b.Use();
  b.Room->JoinGame(Named(b, room), 1, b.Player);
  ASSERT_TRUE(world.RunUntil([&] { return a.Saw("EPlayerConnected PL_b"); }, 10));
  a.PublishWaitingState({"PL_b"});
  ASSERT_TRUE(world.RunUntil([&] { return b.Saw("EGameDataChanged"); }, 5));
  b.Use();
  b.Room->LeaveRoom("test");
  // The departure reaches a only through the server, so the world has to be stepped before a can
  // record it.
  ASSERT_TRUE(world.RunUntil([&] { return a.Saw("EPlayerDisconnected PL_b"); }, 5));
  EXPECT_EQ(b.Room->GetRoomConnectionState(), State::None);
  EXPECT_FALSE(b.Room->InRoom());
}

}  // namespace
}  // namespace room_test
