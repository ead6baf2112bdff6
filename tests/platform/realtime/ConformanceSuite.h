/*
 * Takes realtime clients through connecting, rooms, properties, master changes, remote calls,
 * matchmaking and eviction, and compares their callback logs line by line. The helpers build a
 * scene in steps, Connected and then Host or Joiner, and empty the logs so that expectations begin
 * with the test's own actions. Requests change a client's local state at once, while callbacks and
 * server answers show up during env.WaitUntil or Service(). In the log lines aN is an actor
 * number, a star marks the master, square brackets hold the member list and braces a property
 * table.
 */
#pragma once
// The one conformance suite of the room service's contract: semantics and callback orders. It is
// written once over an environment type and instantiated for the loopback server (here) and for
// mavo-realtime through the network client (tests/servers/realtime). The offline mode has its own
// short table (OfflineModeTest.cpp): most of this needs a second member.
//
// Every wait is on the clients' own callbacks; "nothing else arrived" is checked after a barrier
// (a remote call to everyone, which the room's one total order delivers after all that came
// before it).
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "RealtimeTestSupport.h"
#include "platform/base/Log.h"

namespace realtime_test {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The seat limit is narrowed to 8 bits, so 256 would turn into 0; keep it within 255. With the
// default ttlMs of 0 a room disappears together with its last member.
inline RoomOptions TableOptions(int maxPlayers = 4, std::int64_t ttlMs = 0, PropertyTable initial = {}) {
  RoomOptions options;
  options.MaxPlayers = static_cast<std::uint8_t>(maxPlayers);
  options.EmptyRoomTtlMs = ttlMs;
  options.LobbyPropertyKeys = {"s", "v", "t", "pt", "d", "rpi", "num", "ml"};
  options.InitialProperties = std::move(initial);
  return options;
}

// E supplies the clients, the waiting, the view into the server and its clock. Tests hold the
// references from NewClient while adding more clients, so E must keep their addresses stable.
// gtest makes a new fixture for each test, and names like RO_1 and PL_h are reused, so a new E
// must start without the rooms and users of the previous test.
template <typename E> class Conformance : public ::testing::Test {
protected:
  E env;

  // Returns a client that is ready for matchmaking and has an empty log, as the lines of the
  // connection are dropped by the final Take().
  TestClient& Connected(const std::string& user, const std::string& credential = "") {
    TestClient& c = env.NewClient(user, credential);
    EXPECT_TRUE(c->Connect());
    env.WaitUntil([&] { return c->State() == ClientState::ConnectedToMatchmaking; }, user + " connected");
    c.log->Take();
    return c;
  }

  // A failure callback also ends the wait, so a refused join is noticed at once instead of after
  // the timeout, and the second state check turns it into false. The log must hold no old failure
  // line when this is called, or the wait ends too early.
  bool WaitJoined(TestClient& c) {
    return env.WaitUntil([&] { return c->State() == ClientState::Joined || c.log->Has("CreateRoomFailed") ||
                                      c.log->Has("JoinRoomFailed") || c.log->Has("JoinRandomFailed"); },
                         c.userId + " joined") &&
           c->State() == ClientState::Joined;
  }

  // The client that creates the room becomes actor 1 and its master, which the expected lines of
  // the tests rely on.
  TestClient& Host(const std::string& user, const std::string& room, RoomOptions options = TableOptions()) {
    TestClient& c = Connected(user);
    EXPECT_TRUE(c->CreateRoom(room, options));
    EXPECT_TRUE(WaitJoined(c));
    c.log->Take();
    return c;
  }

  // Pass the members already in the room as `others`. Each is waited for until it has seen the
  // newcomer and is then cleared; a member left out keeps its PlayerEntered line, which would
  // upset a later exact comparison.
  TestClient& Joiner(const std::string& user, const std::string& room, std::vector<TestClient*> others = {}) {
    TestClient& c = Connected(user);
    EXPECT_TRUE(c->JoinRoom(room));
    EXPECT_TRUE(WaitJoined(c));
    for (TestClient* other : others)
      env.WaitUntil([&] { return other->log->Has("PlayerEntered a" + std::to_string(c->LocalPlayer().ActorNumber())); },
                    other->userId + " saw " + user);
    c.log->Take();
    for (TestClient* other : others) other->log->Take();
    return c;
  }

  // After this, the replies to every request clients[0] sent before it, and every event of the room
  // before those requests, have arrived at all these clients. Barrier lines are removed.
  void Barrier(std::vector<TestClient*> clients) {
    // The counter survives from test to test, so no two barriers share a token and a late line of
    // an earlier one cannot end a newer wait.
    static int counter = 0;
    std::string token = "b" + std::to_string(++counter);
    // Sent by the first client, so that one has to be in the room and should be the one whose
    // replies are awaited. The target All includes the sender, which therefore waits for its own
    // call too.
    ASSERT_TRUE((*clients[0])->Rpc("test", "Barrier", RpcTarget::All, {token}));
    for (TestClient* c : clients) {
      env.WaitUntil([&] {
        // The parentheses make the match exact: without them the token b1 would also be found in a
        // line carrying b10.
        for (const auto& line : c->log->lines)
          if (line.find("Barrier") != std::string::npos && line.find("(" + token + ")") != std::string::npos) return true;
        return false;
      }, "barrier at " + c->userId);
      auto& lines = c->log->lines;
      // Removal goes by method name, not by token, and covers the listed clients; a room member
      // that was not listed keeps the barrier line in its log.
      lines.erase(std::remove_if(lines.begin(), lines.end(),
                                 [](const std::string& line) { return line.find("test/Barrier") != std::string::npos; }),
                  lines.end());
    }
  }
};

TYPED_TEST_SUITE_P(Conformance);

// -- connection life cycle -------------------------------------------------------------------------

TYPED_TEST_P(Conformance, ConnectGoesThroughTheNameServerToMatchmaking) {
  // The fixture is a template base here, so its members are not found by plain name lookup and
  // need this-> in front of them.
  TestClient& c = this->env.NewClient("PL_a");
  EXPECT_EQ(c->State(), ClientState::PeerCreated);
  EXPECT_EQ(c->CurrentServer(), ServerStage::None);
  EXPECT_FALSE(c->IsConnectedAndReady());
  ASSERT_TRUE(c->Connect());
  // Connect() moves the state on before it returns, but the log stays empty until the environment
  // starts to serve the client.
  EXPECT_EQ(c->State(), ClientState::ConnectingToNameServer);
  EXPECT_EQ(c->CurrentServer(), ServerStage::NameServer);
  EXPECT_FALSE(c->IsConnectedAndReady());
  EXPECT_THAT(c.log->lines, IsEmpty()) << "callbacks only from Service()";
  this->env.WaitUntil([&] { return c->IsConnectedAndReady(); }, "ready");
  EXPECT_THAT(c.log->lines, ElementsAre("Connected", "ConnectedToMatchmaking"));
  EXPECT_EQ(c->State(), ClientState::ConnectedToMatchmaking);
  EXPECT_EQ(c->CurrentServer(), ServerStage::MatchmakingServer);
  EXPECT_FALSE(c->InRoom());
  EXPECT_FALSE(c->Connect()) << "already connected";
}

TYPED_TEST_P(Conformance, DisconnectInARoomLeavesThenDisconnects) {
  TestClient& h = this->Host("PL_h", "RO_1");
  TestClient& j = this->Joiner("PL_j", "RO_1", {&h});
  j->Disconnect();
  EXPECT_EQ(j->State(), ClientState::Disconnecting);
  EXPECT_FALSE(j->IsConnectedAndReady());
  this->env.WaitUntil([&] { return j->State() == ClientState::Disconnected && h.log->Has("PlayerLeft"); }, "disconnected");
  // A disconnect inside a room reports the leave first and then the disconnect with its cause, so
  // code that cleans up in LeftRoom also runs on this path.
  EXPECT_THAT(j.log->lines, ElementsAre("LeftRoom", "Disconnected ClientRequest"));
  // The leave line shows the departed actor, its properties and the members that remain, so a2 is
  // already missing from the list when the callback runs.
  EXPECT_THAT(h.log->lines, ElementsAre("PlayerLeft a2 {} [a1*]"));
  EXPECT_EQ(j->CurrentServer(), ServerStage::None);
  EXPECT_FALSE(j->InRoom());
  // And it can come back.
  ASSERT_TRUE(j->Connect());
  this->env.WaitUntil([&] { return j->IsConnectedAndReady(); }, "reconnected");
}

// -- create and join ------------------------------------------------------------------------------

TYPED_TEST_P(Conformance, CreatorIsMasterOfTheSnapshotWithoutASwitch) {
  TestClient& c = this->Connected("PL_c");
  // Written before there is any room: the client keeps the values locally, and the create request
  // below carries them to the server.
  c->LocalPlayer().SetProperties({{"i", "PL_c"}, {"pl", "False"}});
  ASSERT_TRUE(c->CreateRoom("RO_1", TableOptions(4, 0, {{"s", "0"}, {"v", "10"}})));
  EXPECT_EQ(c->State(), ClientState::Joining);
  EXPECT_FALSE(c->IsConnectedAndReady());
  ASSERT_TRUE(this->WaitJoined(c));
  // This is the whole log: the creator is already master in the snapshot, and no MasterSwitched
  // line follows.
  EXPECT_THAT(c.log->lines, ElementsAre("JoinedRoom RO_1 [a1*] {s=0 v=10}"));
  EXPECT_EQ(c->CurrentServer(), ServerStage::GameServer);
  EXPECT_TRUE(c->IsConnectedAndReady());
  EXPECT_TRUE(c->InRoom());
  EXPECT_TRUE(c->LocalPlayer().IsMasterClient());
  EXPECT_EQ(c.room().MaxPlayers(), 4);
  EXPECT_GT(c->NetworkTime(), 1000.0) << "the clock is synchronised before OnJoinedRoom";
  auto info = this->env.InspectRoom("RO_1");
  ASSERT_TRUE(info);
  ASSERT_EQ(info->members.size(), 1u);
  EXPECT_EQ(info->members[0].userId, "PL_c");
  EXPECT_EQ(Dump(info->members[0].properties), "i=PL_c pl=False") << "player properties travel with the create";
}

TYPED_TEST_P(Conformance, JoinerGetsTheWholeSnapshotAndOthersSeeItsRecord) {
  TestClient& h = this->Host("PL_h", "RO_1", TableOptions(4, 0, {{"s", "0"}}));
  // A player-property write leaves no line in the log, while the room write after it does, as the
  // host's expected list below shows.
  h->LocalPlayer().SetProperties({{"i", "PL_h"}});
  h.room().SetProperties({{"gs", "waiting"}});
  TestClient& j = this->Connected("PL_j");
  j->LocalPlayer().SetProperties({{"i", "PL_j"}, {"n", "Jo"}});
  ASSERT_TRUE(j->JoinRoom("RO_1"));
  ASSERT_TRUE(this->WaitJoined(j));
  this->env.WaitUntil([&] { return h.log->Has("PlayerEntered"); }, "host sees joiner");
  EXPECT_THAT(j.log->lines, ElementsAre("JoinedRoom RO_1 [a1* a2] {gs=waiting s=0}")) << "no properties callback for the snapshot";
  const Player* host = j.room().FindPlayer(1);
  ASSERT_NE(host, nullptr);
  EXPECT_EQ(host->UserId(), "PL_h");
  EXPECT_EQ(Dump(host->Properties()), "i=PL_h");
  EXPECT_FALSE(j->LocalPlayer().IsMasterClient());
  // Compared by pointer: the master is the very object that FindPlayer returns, not a second copy
  // of the record.
  EXPECT_EQ(j.room().MasterClient(), host);
  EXPECT_THAT(h.log->lines, ElementsAre("RoomProps gs=waiting -> {gs=waiting s=0}", "PlayerEntered a2 {i=PL_j n=Jo}"));
  EXPECT_EQ(h.room().FindPlayer(2)->UserId(), "PL_j");
}

TYPED_TEST_P(Conformance, FailuresArriveAsCallbacksFromService) {
  TestClient& idle = this->env.NewClient("PL_idle");
  // Without a connection the calls return false and still owe their callbacks, which are held back
  // until Service() and come in request order.
  EXPECT_FALSE(idle->CreateRoom("RO_x", TableOptions()));
  EXPECT_FALSE(idle->JoinRoom("RO_x"));
  EXPECT_THAT(idle.log->lines, IsEmpty());
  // Called by hand because no wait runs here that would serve the client.
  idle->Service();
  EXPECT_THAT(idle.log->lines, ElementsAre("CreateRoomFailed 10", "JoinRoomFailed 10"));

  TestClient& h = this->Host("PL_h", "RO_1");
  TestClient& c = this->Connected("PL_c");
  struct Case {
    std::function<bool()> request;
    std::string failure;
  } cases[] = {
      {[&] { return c->JoinRoom("RO_missing"); }, "JoinRoomFailed " + std::to_string(ErrorCode::RoomNotFound)},
      {[&] { return c->CreateRoom("RO_1", TableOptions()); }, "CreateRoomFailed " + std::to_string(ErrorCode::RoomNameTaken)},
      {[&] { return c->JoinRandomRoom({{"s", "nope"}}); }, "JoinRandomFailed " + std::to_string(ErrorCode::NoMatchFound)},
  };
  for (auto& test : cases) {
    ASSERT_TRUE(test.request());
    // An accepted request puts the client into Joining, so this state is reached again only once
    // the failure has arrived. The client is then back in matchmaking and can be used for the next
    // case.
    this->env.WaitUntil([&] { return c->State() == ClientState::ConnectedToMatchmaking; }, test.failure);
    EXPECT_THAT(c.log->Take(), ElementsAre(test.failure));
    EXPECT_TRUE(c->IsConnectedAndReady());
  }
  // The refused create and joins left the room as it was, with the host alone in it.
  EXPECT_EQ(this->env.InspectRoom("RO_1")->members.size(), 1u);
  (void)h;
}

// -- properties -------------------------------------------------------------------------------------

TYPED_TEST_P(Conformance, ARoomWriteIsOneAtomicNotificationOnEveryMember) {
  TestClient& h = this->Host("PL_h", "RO_1", TableOptions(4, 0, {{"c", "old"}}));
  TestClient& j = this->Joiner("PL_j", "RO_1", {&h});
  TestClient& k = this->Joiner("PL_k", "RO_1", {&h, &j});

  // A nullopt value deletes its key. The notification names deleted keys as null, even "gone",
  // which never existed, while the table behind the arrow has them removed already.
  ASSERT_TRUE(h.room().SetProperties({{"a", "1"}, {"b", "2"}, {"c", std::nullopt}, {"gone", std::nullopt}}));
  EXPECT_EQ(Dump(h.room().Properties()), "a=1 b=2") << "the writer reads its write back at once";
  EXPECT_THAT(h.log->lines, IsEmpty()) << "no callback inside the call";
  // An empty write is accepted and gives a notification of its own, so three writes must give
  // exactly three lines on each member, the writer included.
  ASSERT_TRUE(h.room().SetProperties({}));
  ASSERT_TRUE(h.room().SetProperties({{"a", "1"}}));  // changes nothing, still notifies
  for (TestClient* c : {&h, &j, &k}) {
    this->env.WaitUntil([&] { return c->log->Count("RoomProps") == 3; }, "three notifications at " + c->userId);
    EXPECT_THAT(c->log->Take(), ElementsAre("RoomProps a=1 b=2 c=null gone=null -> {a=1 b=2}", "RoomProps {} -> {a=1 b=2}",
                                            "RoomProps a=1 -> {a=1 b=2}"))
        << c->userId;
  }
}

TYPED_TEST_P(Conformance, WritesOfANonMasterAreRefusedAndCorrected) {
  TestClient& h = this->Host("PL_h", "RO_1", TableOptions(4, 0, {{"gs", "host's"}}));
  TestClient& j = this->Joiner("PL_j", "RO_1", {&h});

  // The call succeeds and the local copy changes at once, although the client is not master. The
  // server's answer undoes it.
  ASSERT_TRUE(j.room().SetProperties({{"gs", "forged"}, {"x", "1"}}));
  EXPECT_EQ(Dump(j.room().Properties()), "gs=forged x=1");
  this->env.WaitUntil([&] { return j.log->Has("RoomProps"); }, "correction");
  // The correction covers the keys of the refused write and no others: gs gets the host's value
  // back, and x, which the room does not have, is deleted with a null.
  EXPECT_THAT(j.log->Take(), ElementsAre("RoomProps gs=host's x=null -> {gs=host's}"));
  j.room().SetMaxPlayers(9);
  j.room().SetIsVisible(false);
  EXPECT_FALSE(j->LocalPlayer().IsMasterClient());
  // The refused client sends the barrier, so the corrections of its two writes have arrived before
  // the values are read.
  this->Barrier({&j, &h});
  EXPECT_EQ(j.room().MaxPlayers(), 4) << "corrected";
  EXPECT_TRUE(j.room().IsVisible()) << "corrected";
  EXPECT_THAT(h.log->lines, IsEmpty()) << "the host never sees a refused write";
  auto info = this->env.InspectRoom("RO_1");
  EXPECT_EQ(Dump(info->properties), "gs=host's");
  EXPECT_EQ(info->maxPlayers, 4);
  EXPECT_TRUE(info->isVisible);

  // A member writes only itself.
  const Player* host = j.room().FindPlayer(1);
  // The const_cast gets past the read-only view, so that the refusal being tested is the one made
  // at run time: another member's record cannot be written.
  EXPECT_FALSE(const_cast<Player*>(host)->SetProperties({{"pl", "True"}}));
  ASSERT_TRUE(j->LocalPlayer().SetProperties({{"pl", "True"}}));
  EXPECT_EQ(Dump(j->LocalPlayer().Properties()), "pl=True");
  this->Barrier({&j, &h});
  EXPECT_EQ(Dump(h.room().FindPlayer(2)->Properties()), "pl=True");
  // The host's own record is untouched, which shows that the update was filed under the sender,
  // a2.
  EXPECT_EQ(Dump(h->LocalPlayer().Properties()), "");
  EXPECT_THAT(h.log->lines, IsEmpty()) << "player-property updates only refresh the cache";
}

TYPED_TEST_P(Conformance, PlayerPropertiesPersistOutsideRoomsAndTravelWhole) {
  TestClient& h = this->Host("PL_h", "RO_1");
  TestClient& p = this->Connected("PL_p");
  p->LocalPlayer().SetProperties({{"i", "PL_p"}, {"pl", "True"}});
  ASSERT_TRUE(p->JoinRoom("RO_1"));
  ASSERT_TRUE(this->WaitJoined(p));
  ASSERT_TRUE(p->LeaveRoom());
  this->env.WaitUntil([&] { return p.log->Has("LeftRoom") && h.log->Has("PlayerLeft"); }, "left");
  EXPECT_EQ(Dump(p->LocalPlayer().Properties()), "i=PL_p pl=True") << "kept outside the room";
  // Writes are merged key by key: pl is replaced and i stays, so the next join carries both.
  p->LocalPlayer().SetProperties({{"pl", "False"}});
  // Drops the lines of the first visit, so that the wait below cannot be satisfied by the old
  // PlayerEntered.
  h.log->Take();
  ASSERT_TRUE(p->JoinRoom("RO_1"));
  ASSERT_TRUE(this->WaitJoined(p));
  this->env.WaitUntil([&] { return h.log->Has("PlayerEntered"); }, "rejoin seen");
  // The comeback is a3, since number 2 was used up by the first visit, and it brings the
  // properties as they were changed between the rooms.
  EXPECT_THAT(h.log->lines, ElementsAre("PlayerEntered a3 {i=PL_p pl=False}"));
}

// -- order, actors, master ---------------------------------------------------------------------------

TYPED_TEST_P(Conformance, ActorNumbersRiseAndAComebackGetsANewOne) {
  TestClient& a = this->Host("PL_a", "RO_1");
  TestClient& b = this->Joiner("PL_b", "RO_1", {&a});
  TestClient& c = this->Joiner("PL_c", "RO_1", {&a, &b});
  EXPECT_EQ(DumpMembers(c.room()), "a1* a2 a3");
  ASSERT_TRUE(b->LeaveRoom());
  EXPECT_EQ(b->State(), ClientState::Leaving);
  EXPECT_FALSE(b->IsConnectedAndReady());
  this->env.WaitUntil([&] { return b.log->Has("LeftRoom") && a.log->Has("PlayerLeft") && c.log->Has("PlayerLeft"); }, "b left");
  EXPECT_EQ(b->State(), ClientState::ConnectedToMatchmaking);
  EXPECT_EQ(b->CurrentServer(), ServerStage::MatchmakingServer);
  EXPECT_THAT(b.log->Take(), ElementsAre("LeftRoom"));
  ASSERT_TRUE(b->JoinRoom("RO_1"));
  ASSERT_TRUE(this->WaitJoined(b));
  // Number 2 is not given out again: the members were a1, a2 and a3, so the returning player
  // becomes a4 and an old reference to a2 cannot mean somebody new.
  EXPECT_EQ(b->LocalPlayer().ActorNumber(), 4);
  EXPECT_EQ(DumpMembers(b.room()), "a1* a3 a4");
  const Player* first = b.room().FindPlayer(1);
  // Next() follows the members present in actor order, so from 1 it skips the gap at 2 and gives
  // 3.
  EXPECT_EQ(first->Next()->ActorNumber(), 3);
  EXPECT_EQ(b.room().FindPlayer(4)->Next()->ActorNumber(), 1) << "Next() wraps round";
}

TYPED_TEST_P(Conformance, ALeaverWritesThenHandsOverAndTheNewMasterSeesTheWriteFirst) {
  TestClient& h = this->Host("PL_h", "RO_1");
  TestClient& j = this->Joiner("PL_j", "RO_1", {&h});
  TestClient& k = this->Joiner("PL_k", "RO_1", {&h, &j});
  h->LocalPlayer().SetProperties({{"pl", "True"}});
  ASSERT_TRUE(h->SetMasterClient(*h.room().FindPlayer(2)));
  for (TestClient* c : {&h, &j, &k}) {
    this->env.WaitUntil([&] { return c->log->Has("MasterSwitched"); }, "switch at " + c->userId);
    // The last part of the line is a1's property as seen inside the callback. It shows that the
    // write sent before the hand-over was already applied when the switch was raised.
    EXPECT_THAT(c->log->Take(), ElementsAre("MasterSwitched a2 [a1 a2* a3] a1.pl=True")) << c->userId;
  }
  EXPECT_TRUE(j->LocalPlayer().IsMasterClient());
  // Asking for the master that already is: nothing happens.
  ASSERT_TRUE(j->SetMasterClient(j->LocalPlayer()));
  this->Barrier({&j, &h, &k});
  EXPECT_THAT(h.log->lines, IsEmpty());
  // A non-master may not take the role from an active master.
  ASSERT_TRUE(k->SetMasterClient(k->LocalPlayer()));
  this->Barrier({&k, &j, &h});
  EXPECT_THAT(k.log->lines, IsEmpty());
  EXPECT_EQ(this->env.InspectRoom("RO_1")->master, 2);
}

TYPED_TEST_P(Conformance, WhenTheMasterLeavesTheNextInActorOrderTakesOverBeforeTheLeave) {
  struct Case {
    int masterActor;  // who is master when leaving
    int expectedNext;
  } cases[] = {{1, 2}, {3, 1}};  // the next after 3 wraps round to 1
  int round = 0;
  for (const Case& test : cases) {
    // Both rounds share one environment, so rooms and users get new names; a user id used again
    // would evict the client of the first round.
    std::string room = "RO_" + std::to_string(++round);
    TestClient& a = this->Host("PL_a" + room, room);
    TestClient& b = this->Joiner("PL_b" + room, room, {&a});
    TestClient& c = this->Joiner("PL_c" + room, room, {&a, &b});
    // Indexed by actor number, which starts at 1, so slot 0 stays null.
    TestClient* byActor[] = {nullptr, &a, &b, &c};
    if (test.masterActor != 1) {
      // The second case first hands the role from a1 to a3. The logs are emptied afterwards, or
      // the final comparison would also find this switch.
      a->SetMasterClient(*a.room().FindPlayer(test.masterActor));
      for (TestClient* m : {&a, &b, &c}) this->env.WaitUntil([&] { return m->log->Has("MasterSwitched"); }, "switch");
      for (TestClient* m : {&a, &b, &c}) m->log->Take();
    }
    TestClient& leaver = *byActor[test.masterActor];
    leaver->LocalPlayer().SetProperties({{"i", "leaver"}});
    ASSERT_TRUE(leaver->LeaveRoom());
    std::string left = "a" + std::to_string(test.masterActor);
    std::string next = "a" + std::to_string(test.expectedNext);
    // Builds the expected member list without the leaver and stars the successor: "a2* a3" when a1
    // leaves, "a1* a2" when a3 does.
    std::string rest;
    for (int actor = 1; actor <= 3; ++actor)
      if (actor != test.masterActor) rest += std::string(rest.empty() ? "" : " ") + "a" + std::to_string(actor) + (actor == test.expectedNext ? "*" : "");
    for (int actor = 1; actor <= 3; ++actor) {
      if (actor == test.masterActor) continue;
      TestClient& m = *byActor[actor];
      this->env.WaitUntil([&] { return m.log->Has("PlayerLeft"); }, "leave at " + m.userId);
      // Departed already out of the list; the new master is set when the switch is raised, and
      // still when the leave is (with the departed member's last properties).
      EXPECT_THAT(m.log->Take(), ElementsAre("MasterSwitched " + next + " [" + rest + "]", "PlayerLeft " + left + " {i=leaver} [" + rest + "]"))
          << "case " << round << " at a" << actor;
    }
    EXPECT_EQ(this->env.InspectRoom(room)->master, test.expectedNext);
  }
}

// -- remote calls --------------------------------------------------------------------------------------

TYPED_TEST_P(Conformance, RemoteCallsReachTheirTargetStampedWithTheSender) {
  TestClient& h = this->Host("PL_h", "RO_1");
  TestClient& j = this->Joiner("PL_j", "RO_1", {&h});
  TestClient& k = this->Joiner("PL_k", "RO_1", {&h, &j});

  ASSERT_TRUE(j->Rpc("room", "MakeMove", RpcTarget::MasterClient, {std::string("{\"c\":3}"), true}));
  // The move and the calls below come from different clients, so without this wait their order at
  // the host would not be fixed.
  this->env.WaitUntil([&] { return h.log->Has("Rpc room/MakeMove"); }, "move at the master");
  // A call from the master to the master takes its place in the room's order and arrives as a
  // callback like any other.
  ASSERT_TRUE(h->Rpc("room", "StartTheGame", RpcTarget::MasterClient, {}));  // the master reaches itself
  h.room().SetProperties({{"turn", "2"}});
  ASSERT_TRUE(h->Rpc("chat", "ChatMessage", RpcTarget::All, {std::string("hi")}));
  for (TestClient* c : {&h, &j, &k}) this->env.WaitUntil([&] { return c->log->Has("Rpc chat"); }, "chat at " + c->userId);
  EXPECT_THAT(h.log->Take(), ElementsAre("Rpc room/MakeMove from a2 ({\"c\":3},true)", "Rpc room/StartTheGame from a1 ()",
                                         "RoomProps turn=2 -> {turn=2}", "Rpc chat/ChatMessage from a1 (hi)"));
  // The write sent before the chat call arrives before it on every member. The sender of MakeMove
  // has no line for its own call, because that went to the master alone.
  EXPECT_THAT(j.log->Take(), ElementsAre("RoomProps turn=2 -> {turn=2}", "Rpc chat/ChatMessage from a1 (hi)"));
  EXPECT_THAT(k.log->Take(), ElementsAre("RoomProps turn=2 -> {turn=2}", "Rpc chat/ChatMessage from a1 (hi)"));

  // A call no target knows is dropped with a log line; the next one still arrives.
  platform::LogCapture capture;
  ASSERT_TRUE(k->Rpc("room", "Unknown", RpcTarget::All, {}));
  // Sent by the caller of the unknown method, so the dropped call has been dealt with at each
  // member before the log is checked, and the barrier itself is the next call that arrives.
  this->Barrier({&k, &h, &j});
  EXPECT_TRUE(capture.Contains("dropped remote call room/Unknown"));
  EXPECT_THAT(h.log->lines, IsEmpty());
}

TYPED_TEST_P(Conformance, ACallOutsideARoomIsDroppedWithALogLine) {
  TestClient& c = this->Connected("PL_c");
  platform::LogCapture capture;
  // Outside a room these calls return false and write a log line. The test looks for that line, as
  // it tells which call or write was lost.
  EXPECT_FALSE(c->Rpc("room", "MakeMove", RpcTarget::MasterClient, {}));
  EXPECT_FALSE(c->SetRoomProperties({{"a", "1"}}));
  EXPECT_TRUE(capture.Contains("remote call room/MakeMove dropped: not in a room"));
  EXPECT_TRUE(capture.Contains("room-property write dropped: not in a room"));
}

// -- matchmaking ------------------------------------------------------------------------------------------

TYPED_TEST_P(Conformance, RandomJoinTakesTheOldestOpenVisibleRoomWithRoomAndMatchingValues) {
  // The hidden, closed and full rooms carry the same values as the matching one and are older, so
  // each would win if its flag or seat limit were ignored. RO_full is full with its host, having
  // one seat.
  auto hidden = TableOptions(4, 0, {{"s", "1"}, {"v", "50"}});
  hidden.IsVisible = false;
  auto closed = TableOptions(4, 0, {{"s", "1"}, {"v", "50"}});
  closed.IsOpen = false;
  TestClient& h1 = this->Host("PL_h1", "RO_hidden", hidden);
  TestClient& h2 = this->Host("PL_h2", "RO_closed", closed);
  TestClient& h3 = this->Host("PL_h3", "RO_full", TableOptions(1, 0, {{"s", "1"}, {"v", "50"}}));
  TestClient& h4 = this->Host("PL_h4", "RO_other", TableOptions(4, 0, {{"s", "1"}, {"v", "100"}}));
  TestClient& h5 = this->Host("PL_h5", "RO_match", TableOptions(3, 0, {{"s", "1"}, {"v", "50"}, {"num", "2"}}));
  TestClient& h6 = this->Host("PL_h6", "RO_younger", TableOptions(4, 0, {{"s", "1"}, {"v", "50"}}));
  TestClient& j = this->Connected("PL_j");

  struct Case {
    PropertyTable expected;
    int expectedMaxPlayers;
    std::string room;  // "" = no match
  } cases[] = {
      {{{"s", "1"}, {"v", "50"}}, 0, "RO_match"},  // oldest of RO_match and RO_younger
      {{{"s", "1"}, {"v", "50"}}, 4, "RO_younger"},
      {{{"v", "100"}}, 0, "RO_other"},
      {{{"s", "1"}, {"missing", "x"}}, 0, ""},  // a missing key does not match
      {{{"v", "5"}}, 0, ""},                    // compared as text
  };
  for (const Case& test : cases) {
    ASSERT_TRUE(j->JoinRandomRoom(test.expected, test.expectedMaxPlayers));
    // Ends on success as well as on failure; the checks after it tell the two apart.
    this->env.WaitUntil([&] { return j->State() != ClientState::Joining; }, "match for " + Dump(test.expected));
    if (test.room.empty()) {
      auto failure = j.log->Take();
      ASSERT_EQ(failure.size(), 1u);
      EXPECT_EQ(failure[0], "JoinRandomFailed " + std::to_string(ErrorCode::NoMatchFound));
      continue;
    }
    ASSERT_EQ(j->State(), ClientState::Joined) << Dump(test.expected);
    EXPECT_EQ(j.room().Name(), test.room);
    // Leaving gives the seat back and returns the client to matchmaking, so each case meets the
    // same set of rooms.
    ASSERT_TRUE(j->LeaveRoom());
    this->env.WaitUntil([&] { return j->State() == ClientState::ConnectedToMatchmaking; }, "left");
    j.log->Take();
  }

  // Changes of the master take effect for matchmaking at once; a lower seat limit keeps everyone.
  TestClient& k = this->Joiner("PL_k", "RO_match", {&h5});
  // Two members stay in a room whose limit is now 1. Nobody is put out, but the room counts as
  // full for matchmaking.
  h5.room().SetMaxPlayers(1);
  h6.room().SetIsVisible(false);
  this->Barrier({&h5, &k});
  // A barrier covers the room of its sender, so the change made in RO_younger needs one of its
  // own.
  this->Barrier({&h6});
  EXPECT_EQ(this->env.InspectRoom("RO_match")->members.size(), 2u);
  // Nothing fits any more: RO_match is over its limit, RO_younger is hidden, and RO_other still
  // has v=100 until its host changes it below.
  ASSERT_TRUE(j->JoinRandomRoom({{"v", "50"}}));
  this->env.WaitUntil([&] { return j->State() != ClientState::Joining; }, "no match left");
  EXPECT_THAT(j.log->Take(), ElementsAre("JoinRandomFailed " + std::to_string(ErrorCode::NoMatchFound)));
  h4.room().SetProperties({{"v", "50"}});
  this->Barrier({&h4});
  ASSERT_TRUE(j->JoinRandomRoom({{"v", "50"}}));
  ASSERT_TRUE(this->WaitJoined(j));
  EXPECT_EQ(j.room().Name(), "RO_other");
  (void)h1, (void)h2, (void)h3;
}

// -- empty rooms ----------------------------------------------------------------------------------------

TYPED_TEST_P(Conformance, AnEmptyRoomLivesForItsTimeToLiveAndAJoinRevivesIt) {
  // Both members have to leave RO_ttl before its time starts to run, which is why the loop lets
  // the joiner go as well.
  TestClient& h = this->Host("PL_h", "RO_ttl", TableOptions(4, 5000, {{"gs", "saved"}}));
  TestClient& j = this->Joiner("PL_j", "RO_ttl", {&h});
  TestClient& z = this->Host("PL_z", "RO_zero", TableOptions(4, 0));
  TestClient& c = this->Host("PL_c", "RO_clamped", TableOptions(4, 1'000'000'000));
  for (TestClient* leaver : {&h, &j, &z, &c}) {
    ASSERT_TRUE((*leaver)->LeaveRoom());
    this->env.WaitUntil([&] { return leaver->log->Has("LeftRoom"); }, "left");
  }
  EXPECT_FALSE(this->env.InspectRoom("RO_zero")) << "ttl 0: destroyed with its last member";
  auto clamped = this->env.InspectRoom("RO_clamped");
  ASSERT_TRUE(clamped);
  auto ttl = this->env.InspectRoom("RO_ttl");
  ASSERT_TRUE(ttl && ttl->expiresAtMs && clamped->expiresAtMs);
  // The two leaves lie a few real milliseconds apart on mavo-realtime's clock.
  EXPECT_NEAR(double(*clamped->expiresAtMs - *ttl->expiresAtMs), double(this->env.MaxEmptyRoomTtlMs() - 5000), 5000.0);

  // 4000 of the 5000 ms pass, so the room still exists and has kept its properties. Its actor
  // count goes on too, which makes the returning player a3.
  this->env.AdvanceServerClock(4000);
  j.log->Take();
  ASSERT_TRUE(j->JoinRoom("RO_ttl"));
  ASSERT_TRUE(this->WaitJoined(j));
  EXPECT_THAT(j.log->Take(), ElementsAre("JoinedRoom RO_ttl [a3*] {gs=saved}")) << "revived with the joiner as master";
  ASSERT_TRUE(j->LeaveRoom());
  this->env.WaitUntil([&] { return j->State() == ClientState::ConnectedToMatchmaking; }, "left again");
  j.log->Take();
  // The room became empty again just now, and 5001 ms is one past its lifetime. An expired room
  // then fails in the same way as one that never existed.
  this->env.AdvanceServerClock(5001);
  for (const char* room : {"RO_ttl", "RO_zero", "RO_missing"}) {
    ASSERT_TRUE(j->JoinRoom(room));
    this->env.WaitUntil([&] { return j->State() == ClientState::ConnectedToMatchmaking; }, room);
    EXPECT_THAT(j.log->Take(), ElementsAre("JoinRoomFailed " + std::to_string(ErrorCode::RoomNotFound))) << room;
  }
}

// -- identity -----------------------------------------------------------------------------------------------

TYPED_TEST_P(Conformance, ANewConnectionOfTheSameUserEvictsTheOldOne) {
  TestClient& h = this->Host("PL_h", "RO_1");
  TestClient& old = this->Joiner("PL_u", "RO_1", {&h});
  // Connects under the same user id and with the same default credential as the client already in
  // the room, which is what makes it a replacement and not a refusal.
  TestClient& fresh = this->Connected("PL_u");
  this->env.WaitUntil([&] { return old->State() == ClientState::Disconnected && h.log->Has("PlayerLeft"); }, "eviction");
  ASSERT_EQ(old.log->lines.size(), 2u);
  EXPECT_EQ(old.log->lines[0], "LeftRoom");
  // The exact cause is left open; it just must not look like a disconnect the client asked for.
  EXPECT_NE(old.log->lines[1], "Disconnected ClientRequest");
  EXPECT_THAT(h.log->Take(), ElementsAre("PlayerLeft a2 {} [a1*]"));
  ASSERT_TRUE(fresh->JoinRoom("RO_1"));
  ASSERT_TRUE(this->WaitJoined(fresh));
  // The new connection does not inherit the old seat: the host saw a2 leave, and the same user
  // comes in as a3.
  EXPECT_EQ(fresh->LocalPlayer().ActorNumber(), 3);
}

TYPED_TEST_P(Conformance, AMismatchingCredentialIsRefusedAndEvictsNobody) {
  TestClient& h = this->Host("PL_h", "RO_1");
  TestClient& impostor = this->env.NewClient("PL_h", "another-secret-0123456789");
  ASSERT_TRUE(impostor->Connect());
  this->env.WaitUntil([&] { return impostor->State() == ClientState::Disconnected; }, "refusal");
  // The credential is judged after the first stage of connecting, so Connected is still reported
  // before the refusal.
  EXPECT_THAT(impostor.log->lines, ElementsAre("Connected", "Disconnected AuthenticationFailed"));
  // A round trip through the room proves that the real user's connection still works and leaves
  // time for an eviction notice to show up, had there been one.
  this->Barrier({&h});
  EXPECT_TRUE(h->InRoom());
  EXPECT_THAT(h.log->lines, IsEmpty());
}

// Every test above must be named here as well; gtest complains about a missing or misspelt name.
// The tests run once a source file instantiates the suite with an environment type.
REGISTER_TYPED_TEST_SUITE_P(Conformance, ConnectGoesThroughTheNameServerToMatchmaking,
                            DisconnectInARoomLeavesThenDisconnects, CreatorIsMasterOfTheSnapshotWithoutASwitch,
                            JoinerGetsTheWholeSnapshotAndOthersSeeItsRecord, FailuresArriveAsCallbacksFromService,
                            ARoomWriteIsOneAtomicNotificationOnEveryMember, WritesOfANonMasterAreRefusedAndCorrected,
                            PlayerPropertiesPersistOutsideRoomsAndTravelWhole, ActorNumbersRiseAndAComebackGetsANewOne,
                            ALeaverWritesThenHandsOverAndTheNewMasterSeesTheWriteFirst,
                            WhenTheMasterLeavesTheNextInActorOrderTakesOverBeforeTheLeave,
                            RemoteCallsReachTheirTargetStampedWithTheSender, ACallOutsideARoomIsDroppedWithALogLine,
                            RandomJoinTakesTheOldestOpenVisibleRoomWithRoomAndMatchingValues,
                            AnEmptyRoomLivesForItsTimeToLiveAndAJoinRevivesIt,
                            ANewConnectionOfTheSameUserEvictsTheOldOne, AMismatchingCredentialIsRefusedAndEvictsNobody);

}  // namespace realtime_test
