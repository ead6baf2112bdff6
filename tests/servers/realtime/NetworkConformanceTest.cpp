// The conformance suite against mavo-realtime through the network client, and the faults that
// need a real server: a killed client, a restart, a race for the last seats.
#include "ConformanceSuite.h"
#include "NetworkEnv.h"

namespace realtime_test {
namespace {

// The suite's tests come in registered from a header; this line gives them NetworkEnv as their
// environment type, under the prefix Network.
INSTANTIATE_TYPED_TEST_SUITE_P(Network, Conformance, NetworkEnv);

class NetworkFaults : public Conformance<NetworkEnv> {};

// Kill destroys both the client and the log of m, so m must not be used afterwards and only a and
// b are examined.
TEST_F(NetworkFaults, AClientKilledMidRoomIsReplacedByTheNextMember) {
  TestClient& m = Host("PL_m", "RO_1");
  TestClient& a = Joiner("PL_a", "RO_1", {&m});
  TestClient& b = Joiner("PL_b", "RO_1", {&m, &a});
  env.Kill(m);  // the socket closes without a goodbye
  for (TestClient* c : {&a, &b}) {
    // PlayerLeft is the later of the two expected events, so once it is logged MasterSwitched must
    // be there too. The member list in MasterSwitched already lacks a1.
    env.WaitUntil([&] { return c->log->Has("PlayerLeft"); }, "hand-over at " + c->userId);
    EXPECT_THAT(c->log->Take(), ElementsAre("MasterSwitched a2 [a2* a3]", "PlayerLeft a1 {} [a2* a3]"));
  }
  EXPECT_TRUE(a->LocalPlayer().IsMasterClient());
}

TEST_F(NetworkFaults, AServerRestartEndsSessionsWithACauseAndKeepsIdentities) {
  TestClient& h = Host("PL_h", "RO_1");
  // Read before the stop: h was built with this port, while TestServerSettings asks for port 0,
  // which could put the new server somewhere else.
  std::uint16_t port = env.server->Port();
  env.server->Stop();
  env.WaitUntil([&] { return h->State() == ClientState::Disconnected; }, "disconnect");
  EXPECT_THAT(h.log->Take(), ElementsAre("LeftRoom", "Disconnected ServerClosed"));

  // The same env.dir means the same credentials.db, so the new server can know who claimed PL_h
  // earlier.
  ServerSettings settings = TestServerSettings(env.dir, env.clock);
  settings.port = port;
  // The assignment destroys the old server before Start runs, so the two never compete for the
  // port.
  env.server = std::make_unique<RealtimeServer>(settings);
  ASSERT_TRUE(env.server->Start());
  ASSERT_TRUE(h->Connect());
  env.WaitUntil([&] { return h->IsConnectedAndReady(); }, "reconnect with the same credential");
  // Same user id, different secret. The log shows Connected first because the refusal comes only
  // after the connection is up.
  TestClient& impostor = env.NewClient("PL_h", "a-different-secret-for-PL_h");
  impostor->Connect();
  env.WaitUntil([&] { return impostor->State() == ClientState::Disconnected; }, "impostor refused");
  EXPECT_THAT(impostor.log->lines, ElementsAre("Connected", "Disconnected AuthenticationFailed"))
      << "the first claim survives the restart";
}

TEST_F(NetworkFaults, AHundredClientsRacingForTheLastSeatsNeverOverfillTheRoom) {
  // Four seats with the host in one leave three for a hundred racers.
  TestClient& h = Host("PL_h", "RO_race", TableOptions(4, 0, {{"s", "race"}}));
  std::vector<TestClient*> racers;
  for (int i = 0; i < 100; ++i) {
    TestClient& racer = env.NewClient("PL_r" + std::to_string(i));
    racer->Connect();
    racers.push_back(&racer);
  }
  env.WaitUntil([&] {
    return std::all_of(racers.begin(), racers.end(), [](TestClient* r) { return (*r)->IsConnectedAndReady(); });
  }, "racers connected");
  // Joins start only when all racers are ready, so the requests compete instead of trickling in
  // behind slow connections.
  for (TestClient* racer : racers) ASSERT_TRUE((*racer)->JoinRandomRoom({{"s", "race"}}));
  env.WaitUntil([&] {
    return std::all_of(racers.begin(), racers.end(), [](TestClient* r) { return (*r)->State() != ClientState::Joining; });
  }, "every racer answered");
  int joined = 0;
  for (TestClient* racer : racers) {
    if ((*racer)->State() == ClientState::Joined) ++joined;
    else EXPECT_TRUE(racer->log->Has("JoinRandomFailed " + std::to_string(ErrorCode::NoMatchFound)));
  }
  EXPECT_EQ(joined, 3);
  // The server's own count is checked directly; the host's copy follows by message, so it is
  // waited for.
  EXPECT_EQ(env.InspectRoom("RO_race")->members.size(), 4u);
  env.WaitUntil([&] { return h->CurrentRoom()->PlayerCount() == 4; }, "host sees a full table");
}

}  // namespace
}  // namespace realtime_test
