// The conformance suite against the loopback server, and the loopback server's fault hooks.
#include "ConformanceSuite.h"
#include "LoopbackEnv.h"

namespace realtime_test {
namespace {

INSTANTIATE_TYPED_TEST_SUITE_P(Loopback, Conformance, LoopbackEnv);

class LoopbackHooks : public Conformance<LoopbackEnv> {
protected:
  LoopbackServer& server() { return env.server; }
};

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
    return std::all_of(racers.begin(), racers.end(), [](TestClient* r) { return (*r)->State() != ClientState::Joining; });
  }, "every racer answered");
  int joined = 0;
  for (TestClient* racer : racers) joined += (*racer)->State() == ClientState::Joined;
  EXPECT_EQ(joined, 2);  // two seats: the killed host's and the fourth
  EXPECT_EQ(server().FindRoom("RO_1")->members.size(), 4u);
}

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

TEST_F(LoopbackHooks, ACallbackThatThrowsIsLoggedAndTheOthersStillRun) {
  struct Thrower : RealtimeCallbacks {
    void OnConnected() override { throw std::runtime_error("boom"); }
  } thrower;
  TestClient& c = env.NewClient("PL_c");
  c->RemoveCallbackTarget(c.log.get());
  c->AddCallbackTarget(&thrower);
  c->AddCallbackTarget(c.log.get());
  platform::LogCapture capture;
  c->Connect();
  env.WaitUntil([&] { return c->IsConnectedAndReady(); }, "connected");
  EXPECT_TRUE(capture.Contains(platform::LogLevel::Error, "callback OnConnected threw: boom"));
  EXPECT_THAT(c.log->lines, ElementsAre("Connected", "ConnectedToMatchmaking"));
  c->RemoveCallbackTarget(&thrower);
}

}  // namespace
}  // namespace realtime_test
