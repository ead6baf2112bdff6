// The room session as game-state transport: publishing only what changed, seat limit and visibility,
// the room's remote calls with their sender checks, and the master hand-over.
#include <gtest/gtest.h>

#include "game/BaseGlobalClassFactory.h"
#include "game/MavoGameData.h"
#include "game/MavoMovesData.h"
#include "platform/realtime/Protocol.h"
#include "session/room/RoomTestWorld.h"

namespace room_test {
namespace {

using InfrMultiplayer::BaseMultiplayerMaster;
using State = BaseMultiplayerMaster::RoomConnectionState;
namespace rt = platform::realtime;

// A room of the given devices: the first hosts and seats everybody; every join is confirmed.
void SeatEverybody(World& world, std::vector<Device*> devices, int targetPlayers = 4) {
  // Needs at least one device, since the first is dereferenced at once. A failed ASSERT below
  // leaves just this helper; the calling test still runs on, with its devices not fully seated.
  Device& host = *devices[0];
  host.Use();
  host.Room->CreateEmptyGame(host.Player, host.Request(BaseGameData::GamePlayersType::Multiplayer, targetPlayers), "RO_t", true);
  // The host must be in the room before the loop starts, because the other devices join it by the
  // name RO_t.
  ASSERT_TRUE(world.RunUntil([&] { return host.Room->GetRoomConnectionState() == State::InRoom; }, 10));
  std::vector<std::string> ids;
  for (std::size_t i = 1; i < devices.size(); ++i) {
    Device& d = *devices[i];
    auto request = d.Request(BaseGameData::GamePlayersType::Multiplayer, targetPlayers);
    request->Name = "RO_t";
    d.Use();
    d.Room->JoinGame(request, static_cast<int>(i), d.Player);
    ASSERT_TRUE(world.RunUntil([&] { return host.Saw("EPlayerConnected " + d.Id); }, 10));
    // The ids add up over the loop: with three devices the host publishes {PL_b} first and {PL_b,
    // PL_c} next. It does so after it has seen the connection and before the joiner is expected to
    // be InRoom, so keep this order.
    ids.push_back(d.Id);
    host.PublishWaitingState(ids, targetPlayers);
    ASSERT_TRUE(world.RunUntil([&] { return d.Room->GetRoomConnectionState() == State::InRoom; }, 5));
  }
  world.Step();
  // Drops the events of the seating, so that a later Saw or CountOf reflects what the test itself
  // did.
  for (Device* d : devices) d->ClearEvents();
}

// A running game of the devices' ids; seat i belongs to devices[i]; the turn is at currentSeat.
std::unique_ptr<BaseGameData> RunningState(const std::vector<Device*>& devices, int currentSeat, int turn = 3) {
  // Builds the state in memory and publishes nothing. The caller owns the result and hands it to
  // Publish, or clones it to make a variant with another turn or id.
  auto state = BaseGlobalClassFactory::Get().CreateGameData();
  state->State = BaseGameData::GameState::Ongoing;
  state->PlayersType = BaseGameData::GamePlayersType::Multiplayer;
  state->TargetPlayersNum = static_cast<int>(devices.size());
  state->CurrentTurnNum = turn;
  state->CurrentSeat = currentSeat;
  for (std::size_t i = 0; i < devices.size(); ++i) {
    auto client = BaseGlobalClassFactory::Get().CreateGameClient();
    client->ID = devices[i]->Id;
    client->PlayersName = "Player " + devices[i]->Id;
    client->Seat = static_cast<int>(i);
    state->Clients.push_back(std::move(client));
  }
  // The cast holds as long as the global factory creates MavoGameData. The 112 cards, ids 0 to
  // 111, give the publication a realistic size; the large publication test counts them again on
  // the receiving side.
  auto& cards = static_cast<MavoGameData&>(*state).Cards;
  for (int id = 0; id < 112; ++id) {
    Card card;
    card.CardID = id;
    cards.push_back(card);
  }
  // Comes after clients and cards are filled in. Tests index ClientsBySeats on the finished state,
  // and they call this again after changing the clients.
  state->FinalizeAction();
  return state;
}

void Publish(World& world, Device& host, const BaseGameData& state) {
  // Makes the host the device in use, and it stays so on return. A test that goes on with another
  // device calls Use() on that one again.
  host.Use();
  host.Room->UpdateGameDataInRoom(state);
  world.Step();
}

// Publishes three times and compares each with the room as the previous one left it: no change,
// one changed field, one client fewer.
TEST(RoomTransport, PublishingWritesOnlyWhatChangedAndDeletesWhatIsGone) {
  World world;
  Device& a = world.AddDevice("PL_a");
  Device& b = world.AddDevice("PL_b");
  SeatEverybody(world, {&a, &b});
  auto state = a.PublishWaitingState({"PL_b"});
  world.Step();
  // The seating and the waiting state have already been written, so the log is emptied to let the
  // next publication count as entry 0.
  a.Properties.Writes.clear();

  // The same state again: only the keys written without a value (empty seats) go out, as deletions.
  Publish(world, a, *state);
  // Even an unchanged state makes one write, because the empty seats' keys are sent again as
  // deletions. The name key of seat 0, which has a value and did not change, must be absent.
  ASSERT_EQ(a.Properties.Writes.size(), 1u);
  EXPECT_EQ(a.Properties.Writes[0].find("c.[0]n"), std::string::npos) << a.Properties.Writes[0];
  EXPECT_EQ(a.Properties.Writes[0].find(" v "), std::string::npos);

  // One changed field: exactly that key (plus the deletions).
  state->TurnTimeIndex = 4;
  a.Properties.Writes.clear();
  Publish(world, a, *state);
  ASSERT_EQ(a.Properties.Writes.size(), 1u);
  // The spaces added at both ends let the search match t as a whole key, even when it is the first
  // or last one in the logged text.
  EXPECT_NE((" " + a.Properties.Writes[0] + " ").find(" t "), std::string::npos) << a.Properties.Writes[0];

  // B leaves the table: its group keys disappear from the room.
  state->Clients.pop_back();
  // Finalizes again after the client list has shrunk, before the state is published.
  state->FinalizeAction();
  Publish(world, a, *state);
  world.Step();
  b.Use();
  // B is gone from the game state but still connected to the room, so its own copy of the
  // properties can show that the deletion reached the members.
  const auto& properties = b.Client().CurrentRoom()->Properties();
  EXPECT_FALSE(properties.contains("c.[1]n"));
  EXPECT_TRUE(properties.contains("c.[0]n"));
  // Every member's copy ends equal to the host's.
  EXPECT_EQ(properties, a.Client().CurrentRoom()->Properties());
}

// The limit follows the target number less the computer players: 4 places with one AI give 3. Once
// the game is Ongoing the limit becomes 0 and the room is no longer visible.
TEST(RoomTransport, SeatLimitAndVisibilityFollowTheGame) {
  World world;
  Device& a = world.AddDevice("PL_a");
  SeatEverybody(world, {&a});
  auto state = a.PublishWaitingState({}, 4);
  auto ai = BaseGlobalClassFactory::Get().CreateGameClient();
  ai->ID = "AI_123456";
  ai->PlayersName = "Bot";
  ai->Seat = 1;
  ai->ActivityState = BaseGameClient::ClientState::ActiveAI;
  // The client moves into the state, so ai is null from here on. The state is finalized and
  // published afterwards, as the seat limit is worked out from what is published.
  state->Clients.push_back(std::move(ai));
  state->FinalizeAction();
  Publish(world, a, *state);
  ASSERT_TRUE(world.Server.FindRoom("RO_t"));
  EXPECT_EQ(world.Server.FindRoom("RO_t")->maxPlayers, 3);
  EXPECT_TRUE(world.Server.FindRoom("RO_t")->isVisible);

  state->State = BaseGameData::GameState::Ongoing;
  Publish(world, a, *state);
  EXPECT_EQ(world.Server.FindRoom("RO_t")->maxPlayers, 0);
  EXPECT_FALSE(world.Server.FindRoom("RO_t")->isVisible);
}

TEST(RoomTransport, ANonMasterPublishesNothing) {
  World world;
  Device& a = world.AddDevice("PL_a");
  Device& b = world.AddDevice("PL_b");
  SeatEverybody(world, {&a, &b});
  // auto makes a copy here, not a reference, so the later comparison is against the properties as
  // they were before B's attempt.
  const auto before = world.Server.FindRoom("RO_t")->properties;
  b.Properties.Writes.clear();
  b.Use();
  // An Ongoing game differs from the waiting state in the room, so a publication that slipped
  // through would change the properties.
  auto state = RunningState({&a, &b}, 0);
  b.Room->UpdateGameDataInRoom(*state);
  world.RunFor(0.5);
  EXPECT_EQ(world.Server.FindRoom("RO_t")->properties, before);
  // Checks the sending side too: B must not even try to write, which an unchanged server alone
  // would not show.
  EXPECT_TRUE(b.Properties.Writes.empty());
}

// Makes the calls through B's own Room methods and reads the events on A. The last id in each
// event is the sender; where an id comes before it, that is the player the call names, hence PL_b
// twice.
TEST(RoomTransport, RemoteCallsReachTheHostWithTheStampedSender) {
  World world;
  Device& a = world.AddDevice("PL_a");
  Device& b = world.AddDevice("PL_b");
  SeatEverybody(world, {&a, &b});
  b.Use();
  b.Room->SendStartTheGame();
  MavoMovesData move;
  // B was seated second, so it moves for seat 1.
  move.MoveMakingSeat = 1;
  move.TakeCardID = 17;
  b.Room->TransmitMoveToMaster(move);
  b.Room->PlayPrivateAgain();
  b.Room->ActivelyLeaveGame();
  world.RunFor(0.5);
  EXPECT_TRUE(a.Saw("EGameStartReceived PL_b"));
  EXPECT_TRUE(a.Saw("EMoveMode seat 1 from PL_b"));
  EXPECT_TRUE(a.Saw("EPlayerWantsToPlayAgainInSameRoom PL_b PL_b"));
  EXPECT_TRUE(a.Saw("EPlayerActivelyDisconnected PL_b false PL_b"));
  // Nothing of it reached the handlers of the device that is not the host.
  EXPECT_FALSE(b.Saw("EGameStartReceived PL_b"));
  // The leaver's own properties say it is leaving.
  a.Use();
  // B is still part of the world, but the host no longer counts it among the connected clients
  // once it is leaving, which leaves A alone.
  EXPECT_TRUE(a.Room->GetAllConnectedClients().size() == 1u);
}

// Forged or malformed calls from a modified peer: logged and dropped, never an event or a crash.
TEST(RoomTransport, ForgedAndMalformedCallsAreDropped) {
  struct Case {
    const char* name;
    const char* method;
    rt::RpcTarget target;
    rt::RpcArgs args;
  };
  // Each row spoils one thing: an argument is missing, has the wrong type or cannot be parsed, the
  // named player is not the sender, the call was not asked for or not B's to make, or the method
  // does not exist. New remote calls deserve rows of the same kinds.
  const Case cases[] = {
      {"move without text", "MakeMove", rt::RpcTarget::MasterClient, {}},
      {"move as a bool", "MakeMove", rt::RpcTarget::MasterClient, {true}},
      {"move of bad JSON", "MakeMove", rt::RpcTarget::MasterClient, {std::string("{\"TypeOfMove\":")}},
      {"move of a wrong type", "MakeMove", rt::RpcTarget::MasterClient, {std::string("[1,2,3]")}},
      {"leave for another player", "PlayerActivelyLeft", rt::RpcTarget::MasterClient, {std::string("PL_a"), false}},
      {"leave without its flag", "PlayerActivelyLeft", rt::RpcTarget::MasterClient, {std::string("PL_b")}},
      {"leave with a text flag", "PlayerActivelyLeft", rt::RpcTarget::MasterClient, {std::string("PL_b"), std::string("true")}},
      {"play again for another player", "PlayerWantsToPlayAgainInSameRoom", rt::RpcTarget::MasterClient, {std::string("PL_a")}},
      {"play again without id", "PlayerWantsToPlayAgainInSameRoom", rt::RpcTarget::MasterClient, {}},
      {"state unasked", "ApplyGameDataFromClient", rt::RpcTarget::MasterClient, {std::string("%"), std::string("%")}},
      {"state of bools", "ApplyGameDataFromClient", rt::RpcTarget::MasterClient, {true, false}},
      {"state request from a non-master", "YourGameDataIsCorrect", rt::RpcTarget::All, {std::string("PL_a")}},
      {"state request without id", "YourGameDataIsCorrect", rt::RpcTarget::All, {}},
      {"unknown method", "TakeOverTheWorld", rt::RpcTarget::All, {std::string("x")}},
  };
  World world;
  Device& a = world.AddDevice("PL_a");
  Device& b = world.AddDevice("PL_b");
  SeatEverybody(world, {&a, &b});
  const auto before = world.Server.FindRoom("RO_t")->properties;
  // All rows run in one room, one after another, so a row that did lasting damage would also show
  // in the checks after the loop.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    a.ClearEvents();
    b.ClearEvents();
    b.Use();
    // Sends through the client directly on the room's channel, since the Room methods would not
    // produce such arguments.
    b.Client().Rpc(std::string(BaseMultiplayerMaster::RPC_CHANNEL), c.method, c.target, c.args);
    world.RunFor(0.3);
    // The streamed text is evaluated just when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(a.Events.empty()) << a.Events.front();
    EXPECT_TRUE(b.Events.empty()) << b.Events.front();
  }
  EXPECT_EQ(world.Server.FindRoom("RO_t")->properties, before);
  EXPECT_TRUE(a.Room->IsMasterClient());
}

TEST(RoomTransport, OnlyTheLoneHostItselfDeletesThePrivateInvitation) {
  World world;
  Device& a = world.AddDevice("PL_a");
  Device& b = world.AddDevice("PL_b");
  SeatEverybody(world, {&a, &b});
  b.Use();
  // B names itself, which is allowed, but also sets the flag to true. The host keeps the leave and
  // turns the flag to false, as the event below shows.
  b.Client().Rpc(std::string(BaseMultiplayerMaster::RPC_CHANNEL), "PlayerActivelyLeft", rt::RpcTarget::MasterClient,
                 {std::string("PL_b"), true});
  world.RunFor(0.3);
  EXPECT_TRUE(a.Saw("EPlayerActivelyDisconnected PL_b false PL_b"));

  // Alone in a private room, the host's leave goes to itself and deletes the invitation.
  World solo;
  Device& h = solo.AddDevice("PL_h");
  SeatEverybody(solo, {&h});
  auto state = h.PublishWaitingState({}, 2);
  // The host has to publish the Private type first, because the leave is judged by the game in the
  // room. With no other member present, its own flag stays true.
  state->PlayersType = BaseGameData::GamePlayersType::Private;
  Publish(solo, h, *state);
  h.Use();
  h.Room->ActivelyLeaveGame();
  solo.RunFor(0.3);
  EXPECT_TRUE(h.Saw("EPlayerActivelyDisconnected PL_h true PL_h"));
}

TEST(RoomTransport, CallsForTheMasterAreDroppedOnADeviceThatIsNotMaster) {
  World world;
  Device& a = world.AddDevice("PL_a");
  Device& b = world.AddDevice("PL_b");
  SeatEverybody(world, {&a, &b});
  // A modified peer sends a host call to everyone: only the host acts on it.
  b.Use();
  // Target All reaches B as well, so B's handler has to check that it is master before acting. A,
  // which is master, takes the same call as a normal start request.
  b.Client().Rpc(std::string(BaseMultiplayerMaster::RPC_CHANNEL), "StartTheGame", rt::RpcTarget::All, {});
  world.RunFor(0.3);
  EXPECT_TRUE(a.Saw("EGameStartReceived PL_b"));
  EXPECT_FALSE(b.Saw("EGameStartReceived PL_b"));
}

// ---- hand-over ------------------------------------------------------------------------------------------

struct HandOver {
  // The world has to be declared first: members are initialized in this order, and the three
  // devices are created from it. A hosts, B takes over when A goes, and C is a member who can be
  // asked for its state.
  World world;
  Device& a = world.AddDevice("PL_a");
  Device& b = world.AddDevice("PL_b");
  Device& c = world.AddDevice("PL_c");
  std::unique_ptr<BaseGameData> state;

  // Publishes a running game at turn 3 and clears the events, so a test begins with a settled room
  // and sees just the hand-over.
  explicit HandOver(int currentSeat) {
    SeatEverybody(world, {&a, &b, &c});
    state = RunningState({&a, &b, &c}, currentSeat);
    Publish(world, a, *state);
    for (Device* d : {&a, &b, &c}) d->ClearEvents();
  }
  // The player client's answer: its own copy, one move ahead of the room's.
  void AnswerWith(Device& d, int turnAhead) {
    // Subscribe before the host goes, or the request passes unanswered. The state is cloned when
    // the request arrives, so changes made in between are included. With turnAhead 1 the answer
    // says turn 3 + 1 = 4. The handler keeps this and d, so the HandOver must stay where it is.
    d.Room->EYourGameDataIsCorrect.Subscribe([&d, this, turnAhead] {
      auto copy = state->Clone();
      copy->CurrentTurnNum += turnAhead;
      d.Room->ForceMyGameDataOnServer(copy.get());
    });
  }
  void KillHost() {
    world.Server.DropConnection(a.Client(), platform::realtime::LoopbackServer::Drop::Clean);
    a.Frozen = true;
  }
  // Reads the turn as B sees it, and leaves B as the device in use. If the room holds no readable
  // game, -100 matches no expected turn and the check fails without a null access.
  int RoomTurn() {
    b.Use();
    auto room = b.Room->GetRoomGameData();
    return room ? room->CurrentTurnNum : -100;
  }
};

TEST(RoomHandOver, NewHostTakesTheCurrentPlayersState) {
  HandOver h(2);  // C's turn
  h.AnswerWith(h.c, 1);
  h.KillHost();
  // The limit of 3 seconds is below the five-second fallback, so B can pass here just by getting
  // C's answer.
  ASSERT_TRUE(h.world.RunUntil([&] { return h.b.Saw("EBecameMaster true"); }, 3));
  EXPECT_TRUE(h.b.Room->IsMasterClient());
  // The request goes to the player whose turn it is. B becomes master but does not hold seat 2, so
  // it must not be asked.
  EXPECT_TRUE(h.c.Saw("EYourGameDataIsCorrect"));
  EXPECT_FALSE(h.b.Saw("EYourGameDataIsCorrect"));
  EXPECT_TRUE(h.c.Saw("EBecameNonMaster"));
  EXPECT_EQ(h.RoomTurn(), 4);  // the optimistic move the old host never counted
  EXPECT_TRUE(h.b.Saw("EPlayerDisconnected PL_a"));
}

TEST(RoomHandOver, NoAnswerTakesOverAfterFiveSecondsAndALateAnswerIsIgnored) {
  HandOver h(2);
  // Swallows C's automatic answer, so B asks and then hears nothing. It has to be set before the
  // host goes.
  h.world.Server.DropNextRpc("ApplyGameDataFromClient");
  h.AnswerWith(h.c, 1);
  h.KillHost();
  // Stops at 4.5 seconds, just short of the fallback. The wait further down adds up to 1.5, so the
  // take-over must fall between 4.5 and 6 seconds.
  h.world.RunFor(4.5);
  EXPECT_FALSE(h.b.Saw("EBecameMaster true"));
  EXPECT_TRUE(h.b.Room->IsSwitchingMasters());
  // Moves wait for the hand-over to end.
  MavoMovesData move;
  move.MoveMakingSeat = 2;
  h.c.Use();
  h.c.Room->TransmitMoveToMaster(move);
  h.world.Step();
  EXPECT_FALSE(h.b.Saw("EMoveMode seat 2 from PL_c"));
  ASSERT_TRUE(h.world.RunUntil([&] { return h.b.Saw("EBecameMaster true"); }, 1.5));
  // Without an answer B keeps the state already in the room, which is at turn 3 and not at C's
  // turn 4.
  EXPECT_EQ(h.RoomTurn(), 3);
  // The answer, when it finally comes, changes nothing.
  h.c.Use();
  auto late = h.state->Clone();
  // Turn 9 appears nowhere else in the test, so if the late answer were taken over, the check
  // below would show it.
  late->CurrentTurnNum = 9;
  h.c.Room->ForceMyGameDataOnServer(late.get());
  h.world.RunFor(0.5);
  EXPECT_EQ(h.RoomTurn(), 3);
  EXPECT_EQ(h.b.CountOf("EBecameMaster true"), 1);
}

// Four devices are needed: A leaves, B takes over, C is asked and D is the member who answers
// without being asked. The turns tell the sources apart: 3 is the room's, 4 is C's and 40 is D's.
TEST(RoomHandOver, AnswerFromAMemberWhoWasNotAskedIsIgnored) {
  World world;
  Device& a = world.AddDevice("PL_a");
  Device& b = world.AddDevice("PL_b");
  Device& c = world.AddDevice("PL_c");
  Device& d = world.AddDevice("PL_d");
  SeatEverybody(world, {&a, &b, &c, &d});
  auto state = RunningState({&a, &b, &c, &d}, 2);  // C's turn
  Publish(world, a, *state);
  // The delay keeps the hand-over open long enough for D's answer to reach B before C's.
  world.Server.SetDeliveryDelay(c.Client(), 1000);  // C hears the request late
  c.Room->EYourGameDataIsCorrect.Subscribe([&] {
    auto copy = state->Clone();
    copy->CurrentTurnNum = 4;
    c.Room->ForceMyGameDataOnServer(copy.get());
  });
  world.Server.DropConnection(a.Client(), platform::realtime::LoopbackServer::Drop::Clean);
  a.Frozen = true;
  ASSERT_TRUE(world.RunUntil([&] { return b.Room->IsSwitchingMasters(); }, 2));
  // D answers a question that was put to C.
  auto forged = state->Clone();
  forged->CurrentTurnNum = 40;
  d.Use();
  d.Room->ForceMyGameDataOnServer(forged.get());
  world.RunFor(0.2);
  // D's answer must neither be accepted nor end the wait, so B is still switching and not yet
  // master.
  EXPECT_TRUE(b.Room->IsSwitchingMasters());
  EXPECT_FALSE(b.Saw("EBecameMaster true"));
  ASSERT_TRUE(world.RunUntil([&] { return b.Saw("EBecameMaster true"); }, 3));
  b.Use();
  // C's answer still counts after D's was ignored; giving up on the question would have left turn
  // 3.
  EXPECT_EQ(b.Room->GetRoomGameData()->CurrentTurnNum, 4);
}

TEST(RoomHandOver, ForgedStateWithOtherPlayersIsRefused) {
  HandOver h(2);
  // C is the member that is asked, so the sender is right and the changed id of seat 0 is what
  // makes the state unacceptable.
  h.c.Room->EYourGameDataIsCorrect.Subscribe([&h] {
    auto forged = h.state->Clone();
    forged->CurrentTurnNum = 50;
    forged->ClientsBySeats[0]->ID = "PL_evil";
    forged->FinalizeAction();
    h.c.Room->ForceMyGameDataOnServer(forged.get());
  });
  h.KillHost();
  // A refused answer ends the wait early: B is master within 3 seconds, before the fallback would
  // apply, and goes on with the room's turn 3.
  ASSERT_TRUE(h.world.RunUntil([&] { return h.b.Saw("EBecameMaster true"); }, 3));
  EXPECT_EQ(h.RoomTurn(), 3);
}

TEST(RoomHandOver, NoTurnRunningTakesOverAtOnce) {
  HandOver h(0);
  // Seat 0 belongs to A, but it is now marked as played by the computer, so there is no player to
  // ask. It has to be published before A goes, because B decides from the state in the room.
  h.state->ClientsBySeats[0]->ActivityState = BaseGameClient::ClientState::ActiveAI;  // a computer's turn
  Publish(h.world, h.a, *h.state);
  h.b.ClearEvents();
  h.KillHost();
  // 0.3 seconds is far below the five-second wait, so B must have taken over without asking.
  h.world.RunFor(0.3);
  EXPECT_TRUE(h.b.Saw("EBecameMaster true"));
  EXPECT_FALSE(h.c.Saw("EYourGameDataIsCorrect"));
}

TEST(RoomHandOver, AHostThatLeavesIsFoundByItsLeavingMark) {
  HandOver h(1);  // B's own turn: B asks itself
  // With turnAhead 0 the answer equals the room's state, as the interest here is who takes over,
  // not which turn wins.
  h.AnswerWith(h.b, 0);
  h.a.Use();
  h.a.Room->ActivelyLeaveGame();
  ASSERT_TRUE(h.world.RunUntil([&] { return h.b.Saw("EBecameMaster true"); }, 3));
  EXPECT_TRUE(h.b.Saw("EPlayerActivelyDisconnected PL_a false PL_a"));
  // Unlike after KillHost, A's connection is not dropped here, so A itself still learns that it
  // has lost the role.
  EXPECT_TRUE(h.a.Saw("EBecameNonMaster"));
}

}  // namespace
}  // namespace room_test

namespace room_test {
namespace {

// A whole game state (hundreds of keys) arrives on the other members as one publication with every
// key in place.
TEST(RoomTransport, ALargePublicationArrivesWholeAsOneChange) {
  World world;
  Device& a = world.AddDevice("PL_a");
  Device& b = world.AddDevice("PL_b");
  SeatEverybody(world, {&a, &b});
  auto state = RunningState({&a, &b}, 1);
  // Cleared after the seating and before the publication, so the count below covers this one
  // change. A publication split into parts would raise the event more than once.
  b.ClearEvents();
  Publish(world, a, *state);
  world.RunFor(0.3);
  EXPECT_EQ(b.CountOf("EGameDataChanged"), 1);
  b.Use();
  auto back = b.Room->GetRoomGameData();
  ASSERT_TRUE(back);
  EXPECT_EQ(back->CurrentTurnNum, 3);
  EXPECT_EQ(static_cast<MavoGameData&>(*back).Cards.size(), 112u);
  EXPECT_EQ(b.Client().CurrentRoom()->Properties(), a.Client().CurrentRoom()->Properties());
}

}  // namespace
}  // namespace room_test
