// Play now on the loopback server: the order of the relaxed tries, the exact search, the fallback
// room, the restored stake, refusals that keep the search going and the background rule.
#include <gtest/gtest.h>

#include "session/room/RoomTestWorld.h"

namespace room_test {
namespace {

using InfrMultiplayer::BaseMultiplayerMaster;
using State = BaseMultiplayerMaster::RoomConnectionState;
using Type = BaseMultiplayerMaster::RoomConnectionType;

// Writes the recorded random joins as "(stake,time)" pairs in the order they were made, with "-"
// for a filter that was left out. A join with v=2 and t=1 becomes "(2,1)", so one string
// comparison checks both the values and their order.
std::string Tries(const RecordingClient& client) {
  std::string text;
  for (const auto& expected : client.RandomJoins) {
    const auto v = expected.find("v");
    const auto t = expected.find("t");
    text += "(" + (v == expected.end() ? std::string("-") : v->second) + "," + (t == expected.end() ? std::string("-") : t->second) + ")";
  }
  return text;
}

// The times form the inner loop and the stake the outer one, going down to 0. Stake 2 with times 1
// and 3 gives 3 x 2 = 6 tries, while stake 0 has nothing lower and gives 2.
TEST(RoomMatchmaking, RelaxedSearchTriesEveryTimeThenLowerStakesThenCreatesWithTheStartingStake) {
  struct Case {
    int stake;
    std::vector<std::int32_t> times;
    const char* expected;
  };
  const Case cases[] = {
      {2, {1, 3}, "(2,1)(2,3)(1,1)(1,3)(0,1)(0,3)"},
      {0, {1, 3}, "(0,1)(0,3)"},
      {1, {2}, "(1,2)(0,2)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    World world;
    Device& a = world.AddDevice("PL_a");
    a.Settings->AllowedPlayNowTimeIndexes = c.times;
    auto request = a.Request();
    request->ForceExactParams = false;
    request->GameValueIndex = c.stake;
    a.Use();
    a.Room->SeatAtFirstAvailablePlace(a.Player, request, 3);
    // Becoming master marks the end of the run: no room matched, so the player now hosts one of
    // its own.
    ASSERT_TRUE(world.RunUntil([&] { return a.Saw("EBecameMaster false"); }, 120));
    EXPECT_EQ(Tries(a.Recorder()), c.expected);
    // The request is shared with the caller, so a stake lowered during the search must be back in
    // place when the run ends.
    EXPECT_EQ(request->GameValueIndex, c.stake);
    ASSERT_EQ(a.Recorder().Creates.size(), 1u);
    const auto room = world.Server.FindRoom(a.Recorder().Creates[0]);
    ASSERT_TRUE(room);
    // The last try was at stake 0, yet the created room must carry the stake the caller asked for.
    EXPECT_EQ(room->properties.at("v"), std::to_string(c.stake));
    EXPECT_EQ(a.Room->GetRoomConnectionState(), State::InRoom);
  }
}

TEST(RoomMatchmaking, ExactSearchTriesOnceWithTheWholeFilter) {
  World world;
  Device& a = world.AddDevice("PL_a");
  auto request = a.Request(BaseGameData::GamePlayersType::Multiplayer, 3);
  request->ForceExactParams = true;
  a.Use();
  a.Room->SeatAtFirstAvailablePlace(a.Player, request, 3);
  ASSERT_TRUE(world.RunUntil([&] { return a.Saw("EBecameMaster false"); }, 30));
  // With exact parameters neither the time nor the stake is varied, so one failed try leads
  // straight to creating a room.
  ASSERT_EQ(a.Recorder().RandomJoins.size(), 1u);
  const auto& expected = a.Recorder().RandomJoins[0];
  EXPECT_EQ(expected.at("num"), "3");
  EXPECT_EQ(expected.at("s"), "WaitingForPlayer");
  EXPECT_EQ(expected.at("pt"), "Multiplayer");
  EXPECT_EQ(expected.at("t"), "2");
  EXPECT_EQ(expected.at("v"), "1");
  EXPECT_EQ(expected.at("ml"), "0");
}

// A second player finds the first one's waiting room.
TEST(RoomMatchmaking, ASecondPlayerJoinsTheWaitingRoomOfTheFirst) {
  World world;
  Device& a = world.AddDevice("PL_a");
  Device& b = world.AddDevice("PL_b");
  a.Use();
  a.Room->SeatAtFirstAvailablePlace(a.Player, a.Request(), 3);
  ASSERT_TRUE(world.RunUntil([&] { return a.Saw("EBecameMaster false"); }, 30));
  // Publishes the waiting game before B starts to search, and the step that follows gives the
  // server a turn to process it.
  a.PublishWaitingState();
  world.Step();
  b.Use();
  b.Room->SeatAtFirstAvailablePlace(b.Player, b.Request(), 3);
  ASSERT_TRUE(world.RunUntil([&] { return a.Saw("EPlayerConnected PL_b"); }, 30));
  // The host seats B by publishing a state that lists it. Until such a state arrives, B has joined
  // the room but is still waiting for confirmation.
  a.PublishWaitingState({"PL_b"});
  ASSERT_TRUE(world.RunUntil([&] { return b.Saw("EGameDataChanged"); }, 10));
  EXPECT_EQ(b.Room->GetRoomConnectionState(), State::InRoom);
  EXPECT_EQ(b.Room->GetRoomConnectionType(), Type::FirstAvalible);
  // Without this check the test could also pass with B hosting a room of its own.
  EXPECT_TRUE(b.Recorder().Creates.empty());
}

// The room was found, but the game filled up before the join was confirmed: the refusal keeps the
// search going and the player ends in a room of its own.
TEST(RoomMatchmaking, ARefusedRoomIsLeftAndTheSearchGoesOn) {
  World world;
  Device& a = world.AddDevice("PL_a");
  Device& b = world.AddDevice("PL_b");
  a.Use();
  a.Room->SeatAtFirstAvailablePlace(a.Player, a.Request(), 3);
  ASSERT_TRUE(world.RunUntil([&] { return a.Saw("EBecameMaster false"); }, 30));
  a.PublishWaitingState();
  world.Step();
  b.Use();
  b.Room->SeatAtFirstAvailablePlace(b.Player, b.Request(), 3);
  ASSERT_TRUE(world.RunUntil([&] { return a.Saw("EPlayerConnected PL_b"); }, 30));
  // The host answers with a game that has started without B.
  auto state = a.WaitingState({});
  state->State = BaseGameData::GameState::Ongoing;
  a.Room->UpdateGameDataInRoom(*state);
  ASSERT_TRUE(world.RunUntil([&] { return b.Saw("EBecameMaster false"); }, 30));
  EXPECT_EQ(b.Recorder().Creates.size(), 1u);
  // The refusal is handled inside the run, so the caller must not hear of a failed connection
  // while the search can still go on.
  EXPECT_FALSE(b.Saw("EUnableToConnectToRoom true"));
  EXPECT_TRUE(a.Room->IsMasterClient());
}

// The client falls back to the name server while its join waits for confirmation: the run starts
// again with one retry less and finds the same room.
TEST(RoomMatchmaking, OnTheNameServerTheRunRestartsWithOneRetryLess) {
  World world;
  Device& a = world.AddDevice("PL_a");
  Device& b = world.AddDevice("PL_b");
  a.Use();
  a.Room->SeatAtFirstAvailablePlace(a.Player, a.Request(), 3);
  ASSERT_TRUE(world.RunUntil([&] { return a.Saw("EBecameMaster false"); }, 30));
  a.PublishWaitingState();
  world.Step();
  b.Use();
  // One retry is allowed, and the fall to the name server below uses it up.
  b.Room->SeatAtFirstAvailablePlace(b.Player, b.Request(), 1);
  // The first join has to be complete before the fallback is forced; otherwise the second entry in
  // RandomJoins would not prove a restart.
  ASSERT_TRUE(world.RunUntil([&] { return b.Room->GetRoomConnectionState() == State::JoinPendingConfirmation; }, 20));
  world.Server.ForceNameServer(b.Client());
  ASSERT_TRUE(world.RunUntil([&] { return b.Recorder().RandomJoins.size() == 2; }, 20));
  ASSERT_TRUE(world.RunUntil([&] { return b.Room->GetRoomConnectionState() == State::JoinPendingConfirmation; }, 20));
  // The host confirms B only after the second join. Confirming earlier would have ended the run
  // before the fallback could be tested.
  a.PublishWaitingState({"PL_b"});
  ASSERT_TRUE(world.RunUntil([&] { return b.Room->GetRoomConnectionState() == State::InRoom; }, 5));
  EXPECT_TRUE(b.Recorder().Creates.empty());
}

TEST(RoomMatchmaking, NoRoomIsCreatedWhileTheAppIsInTheBackground) {
  World world;
  Device& a = world.AddDevice("PL_a");
  a.Use();
  a.Room->SeatAtFirstAvailablePlace(a.Player, a.Request(), 3);
  // Focus is taken away after the first try, when the run is under way and creating a room is the
  // next step left to it.
  ASSERT_TRUE(world.RunUntil([&] { return !a.Recorder().RandomJoins.empty(); }, 20));
  a.Use();
  a.Room->OnFocusStateChanged(false);
  world.RunFor(20);
  EXPECT_TRUE(a.Recorder().Creates.empty());
  a.Use();
  a.Room->OnFocusStateChanged(true);
  // The run was held back and not cancelled: once focus returns it creates its room without a new
  // call.
  ASSERT_TRUE(world.RunUntil([&] { return !a.Recorder().Creates.empty(); }, 40));
}

TEST(RoomMatchmaking, ARunStartedDuringAnotherOperationEndsAtOnce) {
  World world;
  Device& a = world.AddDevice("PL_a");
  a.Use();
  a.Room->SeatAtFirstAvailablePlace(a.Player, a.Request(), 3);
  // The first run must be in the middle of a join, as that is the state that turns the second run
  // away.
  ASSERT_TRUE(world.RunUntil([&] { return a.Room->GetRoomConnectionState() == State::Join; }, 20));
  auto second = a.Request();
  // A value unlike the default makes it visible if the rejected run changes the second request or
  // puts another stake into it.
  second->GameValueIndex = 5;
  auto handle = a.Room->SeatAtFirstAvailablePlace(a.Player, second, 3);
  EXPECT_FALSE(handle.IsRunning());
  EXPECT_EQ(second->GameValueIndex, 5);
}

// Giving up because the client cannot get online still puts the caller's stake back.
TEST(RoomMatchmaking, GivingUpOfflineRestoresTheStake) {
  World world;
  Device& a = world.AddDevice("PL_a");
  // A short timeout lets the failed attempt to get online finish well within the 60 seconds run
  // below.
  a.Settings->ConnectionTimeout = 2;
  auto request = a.Request();
  request->ForceExactParams = false;
  request->GameValueIndex = 3;
  a.Use();
  a.Room->SeatAtFirstAvailablePlace(a.Player, request, 0);
  // Waits for a second try so that the connection is lost in the middle of the relaxed list and
  // not before the search has begun.
  ASSERT_TRUE(world.RunUntil([&] { return a.Recorder().RandomJoins.size() >= 2; }, 30));
  // The freeze comes before the fall to the name server, so the client cannot complete a new
  // handshake. With 0 retries the run then has to give up.
  world.Server.Freeze(a.Client(), true);
  world.Server.ForceNameServer(a.Client());
  world.RunFor(60);
  EXPECT_EQ(request->GameValueIndex, 3);
  EXPECT_EQ(a.Room->GetRoomConnectionState(), State::None);
}

}  // namespace
}  // namespace room_test
