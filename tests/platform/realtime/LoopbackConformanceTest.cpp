// The conformance suite against the loopback server, and the loopback server's fault hooks.
#include <random>

#include "ConformanceSuite.h"
#include "LoopbackEnv.h"

namespace realtime_test {
namespace {

// Runs the shared conformance suite on the loopback server, then drives that server directly to
// stage faults and limits. Clients act, env.Step() lets the traffic be handled, and
// AdvanceServerClock moves the server's time by hand, so delays and timeouts can be tested to the
// millisecond. Results are read from the clients' callback logs and from the server's own rooms. A
// log keeps growing until Take empties it, while reading lines leaves it as it is.
INSTANTIATE_TYPED_TEST_SUITE_P(Loopback, Conformance, LoopbackEnv);

class LoopbackHooks : public Conformance<LoopbackEnv> {
protected:
  LoopbackServer& server() { return env.server; }
};

// Worked times: a=1 is handled at 0 ms and due at 300, a=2 is handled at 100 and due at 400. a=3
// is sent at 100 with no delay, yet has to wait behind a=2. So one message is out at 300 ms and
// all three at 400.
TEST_F(LoopbackHooks, ADeliveryDelayHoldsMessagesButNeverReorders) {
  TestClient& h = Host("PL_h", "RO_1");
  TestClient& j = Joiner("PL_j", "RO_1", {&h});
  server().SetDeliveryDelay(*j, 300);
  h.room().SetProperties({{"a", "1"}});
  env.Step();  // handled now: due at j in 300 ms
  env.AdvanceServerClock(100);
  h.room().SetProperties({{"a", "2"}});
  env.Step();  // due in 400 ms
  server().SetDeliveryDelay(*j, 0);
  h.room().SetProperties({{"a", "3"}});
  env.Step();  // due at once, but it must not overtake what is in flight
  EXPECT_THAT(j.log->lines, IsEmpty());
  env.AdvanceServerClock(200);
  env.Step();
  EXPECT_THAT(j.log->lines, ElementsAre("RoomProps a=1 -> {a=1}"));
  env.AdvanceServerClock(100);
  env.Step();
  EXPECT_THAT(j.log->Take(), ElementsAre("RoomProps a=1 -> {a=1}", "RoomProps a=2 -> {a=2}", "RoomProps a=3 -> {a=3}"));
}

// A clean drop is noticed on the next step, a timeout only when 10,000 ms have passed. The clock
// is moved to 9,999 first, where neither client may have heard anything, and then by the last
// millisecond.
TEST_F(LoopbackHooks, ADroppedMasterConnectionEndsItsSessionAndHandsOver) {
  struct Case {
    LoopbackServer::Drop how;
    std::int64_t detectedAfterMs;
    const char* cause;
  } cases[] = {
      {LoopbackServer::Drop::Clean, 0, "Disconnected ConnectionLost"},
      {LoopbackServer::Drop::Timeout, 10'000, "Disconnected ClientTimeout"},
  };
  int round = 0;
  for (const Case& test : cases) {
    std::string room = "RO_" + std::to_string(++round);
    TestClient& m = Host("PL_m" + room, room);
    TestClient& o = Joiner("PL_o" + room, room, {&m});
    server().DropConnection(*m, test.how);
    if (test.detectedAfterMs > 0) {
      env.AdvanceServerClock(test.detectedAfterMs - 1);
      env.Step();
      EXPECT_THAT(m.log->lines, IsEmpty()) << "still waiting";
      EXPECT_THAT(o.log->lines, IsEmpty());
      env.AdvanceServerClock(1);
    }
    env.Step();
    EXPECT_THAT(m.log->Take(), ElementsAre("LeftRoom", test.cause));
    EXPECT_EQ(m->State(), ClientState::Disconnected);
    EXPECT_THAT(o.log->Take(), ElementsAre("MasterSwitched a2 [a2*]", "PlayerLeft a1 {} [a2*]"));
  }
}

// The role can be taken from a silent master only after some time: a request at 1,000 ms of
// silence is ignored, one at 2,500 ms is honoured. The write held back by the freeze goes out when
// its sender is no longer master, so it does not take effect; the sender gets the server's value
// back and the other member hears nothing.
TEST_F(LoopbackHooks, AFrozenMasterLosesTheRoleToTheFailsafeAndItsHeldWritesAreCorrected) {
  TestClient& h = Host("PL_h", "RO_1", TableOptions(4, 0, {{"gs", "1"}}));
  TestClient& j = Joiner("PL_j", "RO_1", {&h});
  server().Freeze(*h, true);
  h.room().SetProperties({{"gs", "stale"}});  // held: a background app sends nothing
  env.AdvanceServerClock(1000);
  ASSERT_TRUE(j->SetMasterClient(j->LocalPlayer()));
  env.Step();
  env.Step();
  EXPECT_EQ(server().FindRoom("RO_1")->master, 1) << "the master was silent for only 1 s";
  env.AdvanceServerClock(1500);
  ASSERT_TRUE(j->SetMasterClient(j->LocalPlayer()));
  env.WaitUntil([&] { return j.log->Has("MasterSwitched"); }, "failsafe honoured");
  EXPECT_THAT(j.log->Take(), ElementsAre("MasterSwitched a2 [a1 a2*]"));
  env.Step();
  EXPECT_THAT(h.log->Take(), ElementsAre("MasterSwitched a2 [a1 a2*]")) << "a frozen member still receives";
  server().Freeze(*h, false);
  env.WaitUntil([&] { return h.log->Has("RoomProps"); }, "correction");
  EXPECT_THAT(h.log->Take(), ElementsAre("RoomProps gs=1 -> {gs=1}"));
  EXPECT_THAT(j.log->lines, IsEmpty());
}

TEST_F(LoopbackHooks, TheNextJoinCanBeRefusedWithAGivenCode) {
  TestClient& h = Host("PL_h", "RO_1");
  TestClient& j = Connected("PL_j");
  // Arms a single refusal. PL_j is not in the room, so code 32746 comes from the hook and not from
  // a real duplicate; the same join then succeeds.
  server().RefuseNextJoin(ErrorCode::UserAlreadyInRoom);
  ASSERT_TRUE(j->JoinRoom("RO_1"));
  env.WaitUntil([&] { return j.log->Has("JoinRoomFailed"); }, "refusal");
  EXPECT_THAT(j.log->Take(), ElementsAre("JoinRoomFailed 32746"));
  ASSERT_TRUE(j->JoinRoom("RO_1"));
  EXPECT_TRUE(WaitJoined(j)) << "only the next join is refused";
  (void)h;
}

TEST_F(LoopbackHooks, AClientForcedBackToTheNameServerLosesItsRoomAndHandshakesAgain) {
  TestClient& h = Host("PL_h", "RO_1");
  TestClient& j = Joiner("PL_j", "RO_1", {&h});
  server().ForceNameServer(*j);
  env.Step();
  EXPECT_EQ(j->CurrentServer(), ServerStage::NameServer);
  EXPECT_EQ(j->State(), ClientState::ConnectingToNameServer);
  EXPECT_FALSE(j->IsConnectedAndReady());
  EXPECT_THAT(j.log->Take(), ElementsAre("LeftRoom"));
  EXPECT_THAT(h.log->Take(), ElementsAre("PlayerLeft a2 {} [a1*]"));
  // A create asked for now finds the client on the name server (the room session turns it into a join).
  EXPECT_FALSE(j->CreateRoom("RO_2", TableOptions()));
  EXPECT_EQ(j->CurrentServer(), ServerStage::NameServer);
  env.WaitUntil([&] { return j->IsConnectedAndReady(); }, "back in matchmaking");
  EXPECT_THAT(j.log->Take(), ElementsAre("CreateRoomFailed 10", "ConnectedToMatchmaking"));
  ASSERT_TRUE(j->JoinRoom("RO_1"));
  EXPECT_TRUE(WaitJoined(j));
}

TEST_F(LoopbackHooks, ANamedRemoteCallCanBeDroppedOnce) {
  TestClient& h = Host("PL_h", "RO_1");
  TestClient& j = Joiner("PL_j", "RO_1", {&h});
  // Matches by method name and is used up by one call: first is lost, and second, with the same
  // name, gets through.
  server().DropNextRpc("MakeMove");
  j->Rpc("room", "MakeMove", RpcTarget::MasterClient, {std::string("first")});
  j->Rpc("room", "MakeMove", RpcTarget::MasterClient, {std::string("second")});
  env.WaitUntil([&] { return h.log->Has("Rpc"); }, "second move");
  Barrier({&j, &h});
  EXPECT_THAT(h.log->lines, ElementsAre("Rpc room/MakeMove from a2 (second)"));
}

TEST_F(LoopbackHooks, AKilledMasterIsReplacedAndRacersNeverOverfillTheRoom) {
  TestClient& h = Host("PL_h", "RO_1", TableOptions(4));
  TestClient& a = Joiner("PL_a", "RO_1", {&h});
  TestClient& b = Joiner("PL_b", "RO_1", {&h, &a});
  env.Kill(h);
  env.WaitUntil([&] { return a.log->Has("PlayerLeft") && b.log->Has("PlayerLeft"); }, "hand-over");
  EXPECT_THAT(a.log->Take(), ElementsAre("MasterSwitched a2 [a2* a3]", "PlayerLeft a1 {} [a2* a3]"));
  // One seat is left; a hundred joiners handled in the same step: exactly one gets it.
  std::vector<TestClient*> racers;
  for (int i = 0; i < 100; ++i) racers.push_back(&Connected("PL_r" + std::to_string(i)));
  for (TestClient* racer : racers) ASSERT_TRUE((*racer)->JoinRandomRoom({}));
  env.WaitUntil([&] {
    // Leaving Joining is the sign that winners and losers share; a wait for Joined would not end
    // for those turned away.
    return std::all_of(racers.begin(), racers.end(), [](TestClient* r) { return (*r)->State() != ClientState::Joining; });
  }, "every racer answered");
  int joined = 0;
  // Adds 1 for a joined client and 0 otherwise. Four seats less the surviving a and b leave two,
  // so 98 racers must be turned away.
  for (TestClient* racer : racers) joined += (*racer)->State() == ClientState::Joined;
  EXPECT_EQ(joined, 2);  // two seats: the killed host's and the fourth
  EXPECT_EQ(server().FindRoom("RO_1")->members.size(), 4u);
}

// Three writes, each exactly at the per-write limit and with its own key names, pass the local
// check, but the server cannot keep them all. A refused one is answered with a correction, which
// is logged as RoomProps too, so three answers arrive either way.
TEST_F(LoopbackHooks, WritesCannotGrowARoomWithoutBound) {
  TestClient& h = Host("PL_h", "RO_1");
  const int perWrite = static_cast<int>(Limits::MaxTableEntries);
  for (int write = 0; write < 3; ++write) {
    PropertyChanges changes;
    for (int key = 0; key < perWrite; ++key) changes["k" + std::to_string(write) + "_" + std::to_string(key)] = "v";
    ASSERT_TRUE(h.room().SetProperties(changes));
  }
  env.WaitUntil([&] { return h.log->Count("RoomProps") == 3; }, "three answers");
  std::size_t kept = server().FindRoom("RO_1")->properties.size();
  EXPECT_LT(kept, 3u * perWrite);
  EXPECT_EQ(h.room().Properties().size(), kept) << "the refused write was corrected";
  PropertyChanges tooMany;
  for (int key = 0; key <= perWrite; ++key) tooMany["p" + std::to_string(key)] = "v";
  EXPECT_FALSE(h->LocalPlayer().SetProperties(tooMany)) << "above the per-write limit: refused locally";
}

// Rooms small enough to fill in a test: 16 KiB each, 32 KiB in all, two per creator.
class SmallRoomsEnv : public LoopbackEnv {
public:
  SmallRoomsEnv()
      : LoopbackEnv([](LoopbackSettings& s) {
          s.core.maxRoomBytes = 16 * 1024;
          s.core.maxStoredBytes = 32 * 1024;
          s.core.maxRoomsPerUser = 2;
        }) {}
};

class LoopbackLimits : public Conformance<SmallRoomsEnv> {
protected:
  LoopbackServer& server() { return env.server; }
  // Two values of 6,000 bytes fit under a room's 16,384 with their overhead; a third makes 18,000
  // and does not. Across the server, two rooms with two values each take 24,000 of 32,768, and a
  // third such room would need 36,000.
  static std::string Bytes(char c) { return std::string(6000, c); }
  // Writes and waits for the answer (the event, or the correction of a refused write).
  void Write(TestClient& c, const PropertyChanges& changes) {
    int before = c.log->Count("RoomProps");
    ASSERT_TRUE(c.room().SetProperties(changes));
    env.WaitUntil([&] { return c.log->Count("RoomProps") > before; }, "the write answered");
  }
  // Joins the key names in table order, and expected strings such as ab depend on that order. The
  // room must exist when this is called.
  std::string Keys(const std::string& room) {
    std::string keys;
    std::optional<RoomInfo> info = env.InspectRoom(room);
    for (const auto& [key, value] : info->properties) keys += key;
    return keys;
  }
};

// The cases build on one another: each write meets what the earlier ones left. After the fifth the
// room holds a and c, 12,000 bytes of values, so e would bring it to 18,000, and the small d is
// turned down with it.
TEST_F(LoopbackLimits, AWriteBeyondTheRoomsBytesIsRefusedAndCorrected) {
  TestClient& h = Host("PL_h", "RO_1");
  platform::LogCapture capture;
  struct Case {
    PropertyChanges write;
    const char* keysAfter;  // on the server
    bool refused;
  } cases[] = {
      {{{"a", Bytes('a')}}, "a", false},
      {{{"b", Bytes('b')}}, "ab", false},
      {{{"c", Bytes('c')}}, "ab", true},                     // a third would not fit
      {{{"a", Bytes('A')}}, "ab", false},                    // the same size in place of the old value
      {{{"b", std::nullopt}, {"c", Bytes('c')}}, "ac", false},  // freed in the same write
      {{{"d", "small"}, {"e", Bytes('e')}}, "ac", true},     // refused whole, never in part
  };
  for (const Case& test : cases) {
    capture.Clear();
    Write(h, test.write);
    EXPECT_EQ(Keys("RO_1"), test.keysAfter);
    EXPECT_EQ(Dump(h.room().Properties()).size(), Dump(env.InspectRoom("RO_1")->properties).size()) << "the cache converged";
    EXPECT_EQ(capture.Contains("code 11"), test.refused) << test.keysAfter;
  }
  // A joiner whose own record would overfill the room is turned away with the same code.
  TestClient& j = Connected("PL_j");
  // Set before joining, so the record comes with the join and asks 6,000 bytes more of a room that
  // already holds 12,000.
  j->LocalPlayer().SetProperties({{"big", Bytes('j')}});
  ASSERT_TRUE(j->JoinRoom("RO_1"));
  EXPECT_FALSE(WaitJoined(j));
  EXPECT_TRUE(j.log->Has("JoinRoomFailed 11"));
  EXPECT_EQ(env.InspectRoom("RO_1")->members.size(), 1u);
}

// A room counts for its creator even when nobody is in it. RO_a and RO_b outlive their last member
// by 30,000 ms and use up the limit of two, so RO_c is refused until that time has passed.
TEST_F(LoopbackLimits, EmptyRoomsAUserLeftBehindAreCountedUntilTheyExpire) {
  TestClient& c = Connected("PL_c");
  for (const char* name : {"RO_a", "RO_b"}) {
    ASSERT_TRUE(c->CreateRoom(name, TableOptions(4, 30'000)));
    ASSERT_TRUE(WaitJoined(c));
    ASSERT_TRUE(c->LeaveRoom());
    env.WaitUntil([&] { return c->State() == ClientState::ConnectedToMatchmaking; }, "left");
  }
  ASSERT_TRUE(c->CreateRoom("RO_c", TableOptions(4, 30'000)));
  EXPECT_FALSE(WaitJoined(c));
  EXPECT_TRUE(c.log->Has("CreateRoomFailed 11"));
  EXPECT_FALSE(env.InspectRoom("RO_c"));
  // Someone else's rooms do not count; once the empty ones expire, the creator may make more.
  Host("PL_d", "RO_d");
  env.AdvanceServerClock(30'000);
  c.log->Take();
  ASSERT_TRUE(c->CreateRoom("RO_c", TableOptions(4, 30'000)));
  EXPECT_TRUE(WaitJoined(c));
}

TEST_F(LoopbackLimits, AllRoomsTogetherAreBoundedAndALeavingRoomFreesItsShare) {
  TestClient& a = Host("PL_a", "RO_a");
  TestClient& b = Host("PL_b", "RO_b");
  TestClient& c = Host("PL_c", "RO_c");
  Write(a, {{"x", Bytes('a')}, {"y", Bytes('a')}});
  Write(b, {{"x", Bytes('b')}, {"y", Bytes('b')}});
  platform::LogCapture capture;
  Write(c, {{"x", Bytes('c')}, {"y", Bytes('c')}});
  EXPECT_EQ(Keys("RO_c"), "") << "each room has room for it, but not the server";
  EXPECT_TRUE(capture.Contains("room storage is full"));
  ASSERT_TRUE(a->LeaveRoom());  // no time-to-live: the room goes, and its bytes with it
  env.WaitUntil([&] { return !env.InspectRoom("RO_a"); }, "RO_a gone");
  Write(c, {{"x", Bytes('c')}, {"y", Bytes('c')}});
  EXPECT_EQ(Keys("RO_c"), "xy");
}

// What a room counts against the storage limits, as the protocol document gives it.
std::size_t DocumentedBytes(const RoomInfo& room) {
  auto table = [](const PropertyTable& t) {
    std::size_t bytes = 0;
    for (const auto& [key, value] : t) bytes += 96 + key.size() + value.size();
    return bytes;
  };
  // Example: room RO_1 with the property k=v, no lobby keys and one member PL_h without properties
  // counts 512 + 4 + (96 + 1 + 1) + (128 + 4) = 746 bytes.
  std::size_t bytes = 512 + room.name.size() + table(room.properties);
  for (const std::string& key : room.lobbyKeys) bytes += 32 + key.size();
  for (const MemberInfo& member : room.members) bytes += 128 + member.userId.size() + table(member.properties);
  return bytes;
}

TEST_F(LoopbackHooks, WhatARoomStoresIsCountedThroughEveryChangeAndGivenBackWhenItGoes) {
  // Seeded churn: joins and leaves, room and player writes that grow, shrink and delete, a lost
  // connection and master changes. After every step each room counts exactly what it holds;
  // once every room is gone nothing is counted.
  std::mt19937 random(7);
  std::vector<TestClient*> clients;
  for (int i = 0; i < 6; ++i) clients.push_back(&Connected("PL_c" + std::to_string(i)));
  auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  for (int step = 0; step < 300; ++step) {
    TestClient& c = *clients[static_cast<std::size_t>(pick(6))];
    std::string key = "k" + std::to_string(pick(5));
    std::optional<std::string> value;
    // When pick gives 0, one time in four, value stays empty and the write deletes the key;
    // otherwise the text is 0 to 299 characters long.
    if (pick(4)) value = std::string(static_cast<std::size_t>(pick(300)), 'v');
    // A joined client draws one of four actions; any other goes to default, where it acts only if
    // it is in matchmaking.
    switch (c->State() == ClientState::Joined ? pick(4) : 4) {
      case 0: c.room().SetProperties({{key, value}}); break;
      case 1: c->LocalPlayer().SetProperties({{key, value}}); break;
      case 2: c->LeaveRoom(); break;
      case 3: c->SetMasterClient(c->LocalPlayer()); break;
      default:
        if (c->State() == ClientState::ConnectedToMatchmaking) {
          c->LocalPlayer().SetProperties({{"p", std::string(static_cast<std::size_t>(pick(200)), 'p')}});
          std::string room = "RO_" + std::to_string(pick(3));
          if (pick(2)) c->JoinRoom(room);
          else c->CreateRoom(room, TableOptions(4, pick(2) * 5'000, {{"s", value.value_or("")}}));
        }
    }
    env.Step();
    if (step == 150) server().DropConnection(*clients[0]->client, LoopbackServer::Drop::Clean);
    std::size_t total = 0;
    for (const RoomInfo& room : server().Rooms()) {
      ASSERT_EQ(room.storedBytes, DocumentedBytes(room)) << room.name << " at step " << step;
      total += room.storedBytes;
    }
    ASSERT_EQ(server().StoredBytes(), total) << "at step " << step;
  }
  EXPECT_GT(server().StoredBytes(), 0u);
  for (TestClient* c : clients)
    if (c->client && c->client->State() == ClientState::Joined) c->client->LeaveRoom();
  for (int i = 0; i < 20; ++i) env.Step();
  // Rooms were made with a time to live of 0 or 5,000 ms, so once the leaves are handled this is
  // enough for the last of them to expire.
  env.AdvanceServerClock(5'000);
  env.Step();
  EXPECT_THAT(server().Rooms(), IsEmpty());
  EXPECT_EQ(server().StoredBytes(), 0u);
}

TEST_F(LoopbackHooks, ACallbackThatThrowsIsLoggedAndTheOthersStillRun) {
  struct Thrower : RealtimeCallbacks {
    void OnConnected() override { throw std::runtime_error("boom"); }
  } thrower;
  TestClient& c = env.NewClient("PL_c");
  // The log is taken out and added again so that it stands behind the thrower. Ahead of it, it
  // would run before the exception and prove nothing about later targets.
  c->RemoveCallbackTarget(c.log.get());
  c->AddCallbackTarget(&thrower);
  c->AddCallbackTarget(c.log.get());
  platform::LogCapture capture;
  c->Connect();
  env.WaitUntil([&] { return c->IsConnectedAndReady(); }, "connected");
  EXPECT_TRUE(capture.Contains(platform::LogLevel::Error, "callback OnConnected threw: boom"));
  EXPECT_THAT(c.log->lines, ElementsAre("Connected", "ConnectedToMatchmaking"));
  // thrower is local to this test, while the client belongs to the fixture's env and outlives it,
  // so the pointer must be removed first.
  c->RemoveCallbackTarget(&thrower);
}

}  // namespace
}  // namespace realtime_test
