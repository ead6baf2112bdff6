// The offline mode: local rooms and messages, raised at the next Service().
#include "ConformanceSuite.h"
#include "LoopbackEnv.h"

namespace realtime_test {
namespace {

class OfflineMode : public ::testing::Test {
protected:
  // Declaration order matters: the two members below dereference this pointer while they are
  // initialized, and the log is destroyed before the client.
  std::unique_ptr<RealtimeClient> client = MakeOfflineClient();
  Recorder log{*client};
  RealtimeClient& c = *client;

  // Leaves the client as the only member of RO_single, with an empty log because Take() drains it.
  // A failed ASSERT here returns from this helper only, and the calling test carries on.
  void GoOfflineInARoom() {
    c.SetAuthUserId("PL_me");
    c.SetOfflineMode(true);
    c.LocalPlayer().SetProperties({{"i", "PL_me"}});
    ASSERT_TRUE(c.CreateRoom("RO_single", TableOptions(1, 0, {{"pt", "0"}})));
    c.Service();
    ASSERT_THAT(log.Take(), ElementsAre("JoinedRoom RO_single [a1*] {pt=0}"));
  }
};

TEST_F(OfflineMode, IsReadyAtOnceButNeverOnlineReady) {
  c.SetOfflineMode(true);
  EXPECT_TRUE(c.OfflineMode());
  EXPECT_TRUE(c.IsConnectedAndReady());
  EXPECT_EQ(c.CurrentServer(), ServerStage::None);
  EXPECT_NE(c.State(), ClientState::ConnectedToMatchmaking);
  // Refused without an event: the helper below still finds JoinedRoom alone in the log. Without
  // offline mode the refusal is reported, as AnOfflineOnlyClientCannotConnect shows.
  EXPECT_FALSE(c.Connect());
  EXPECT_EQ(c.NetworkTime(), 0.0);
  GoOfflineInARoom();
  EXPECT_NE(c.State(), ClientState::Joined);
  EXPECT_EQ(c.CurrentServer(), ServerStage::None);
  EXPECT_EQ(c.NetworkTime(), 0.0);
}

TEST_F(OfflineMode, CreateRaisesJoinedAtTheNextServiceWithTheLocalMemberAsMaster) {
  c.SetAuthUserId("PL_me");
  c.SetOfflineMode(true);
  c.LocalPlayer().SetProperties({{"i", "PL_me"}});
  ASSERT_TRUE(c.CreateRoom("RO_single", TableOptions(1)));
  EXPECT_THAT(log.lines, IsEmpty());
  c.Service();
  EXPECT_THAT(log.lines, ElementsAre("JoinedRoom RO_single [a1*] {}"));
  ASSERT_TRUE(c.InRoom());
  EXPECT_EQ(c.LocalPlayer().ActorNumber(), 1);
  EXPECT_EQ(c.LocalPlayer().UserId(), "PL_me");
  EXPECT_EQ(Dump(c.LocalPlayer().Properties()), "i=PL_me");
  // With a single member, the walk to the next player wraps round to the same object.
  EXPECT_EQ(c.LocalPlayer().Next(), &c.LocalPlayer());
}

TEST_F(OfflineMode, WritesAndCallsAreLocalAndArriveInOrderAtTheNextService) {
  GoOfflineInARoom();
  // A nullopt value removes its key, so {pt=0} with this change becomes {gs=1}.
  ASSERT_TRUE(c.CurrentRoom()->SetProperties({{"gs", "1"}, {"pt", std::nullopt}}));
  EXPECT_EQ(Dump(c.CurrentRoom()->Properties()), "gs=1") << "the cache takes the write at once";
  // The local player is the master, so a call aimed at the master comes back to this client.
  ASSERT_TRUE(c.Rpc("room", "MakeMove", RpcTarget::MasterClient, {std::string("m")}));
  ASSERT_TRUE(c.Rpc("chat", "ChatMessage", RpcTarget::All, {std::string("hi"), false}));
  // An empty change still raises its own RoomProps event, the last of the four below.
  ASSERT_TRUE(c.CurrentRoom()->SetProperties({}));
  EXPECT_THAT(log.lines, IsEmpty());
  c.Service();
  EXPECT_THAT(log.Take(), ElementsAre("RoomProps gs=1 pt=null -> {gs=1}", "Rpc room/MakeMove from a1 (m)",
                                      "Rpc chat/ChatMessage from a1 (hi,false)", "RoomProps {} -> {gs=1}"));
  EXPECT_FALSE(c.SetMasterClient(c.LocalPlayer()));
  c.Service();
  EXPECT_THAT(log.lines, IsEmpty());
}

TEST_F(OfflineMode, JoinsFailAndLeavingRaisesLeftRoomAtTheNextService) {
  GoOfflineInARoom();
  // Both joins return false and still queue a failure event, which the next Service() delivers
  // ahead of LeftRoom.
  EXPECT_FALSE(c.JoinRoom("RO_x"));
  EXPECT_FALSE(c.JoinRandomRoom({}));
  ASSERT_TRUE(c.LeaveRoom());
  EXPECT_FALSE(c.LeaveRoom()) << "already leaving";
  c.Service();
  EXPECT_THAT(log.Take(), ElementsAre("JoinRoomFailed 1", "JoinRandomFailed 1", "LeftRoom"));
  EXPECT_FALSE(c.InRoom());
  EXPECT_EQ(Dump(c.LocalPlayer().Properties()), "i=PL_me") << "player properties outlive the room";
}

TEST_F(OfflineMode, SwitchingOffInARoomDropsItAndVoidsItsQueuedEvents) {
  GoOfflineInARoom();
  // This write queues a RoomProps event that is still pending when the mode is switched off; only
  // LeftRoom may come out afterwards.
  c.CurrentRoom()->SetProperties({{"gs", "1"}});
  c.SetOfflineMode(false);
  EXPECT_FALSE(c.InRoom());
  EXPECT_FALSE(c.IsConnectedAndReady());
  c.Service();
  EXPECT_THAT(log.Take(), ElementsAre("LeftRoom"));
}

TEST_F(OfflineMode, AnOfflineOnlyClientCannotConnect) {
  c.SetAuthUserId("PL_me");
  EXPECT_FALSE(c.Connect());
  c.Service();
  EXPECT_THAT(log.Take(), ElementsAre("Disconnected ConnectFailed"));
}

TEST(OfflineModeOnline, SwitchingOnWhileInAnOnlineRoomDisconnectsFirst) {
  LoopbackEnv env;
  TestClient& h = env.NewClient("PL_h");
  TestClient& j = env.NewClient("PL_j");
  h->Connect();
  j->Connect();
  env.WaitUntil([&] { return h->IsConnectedAndReady() && j->IsConnectedAndReady(); }, "connected");
  h->CreateRoom("RO_1", TableOptions());
  env.WaitUntil([&] { return h->InRoom(); }, "created");
  j->JoinRoom("RO_1");
  // Waiting for the host's PlayerEntered as well keeps that event from arriving after the logs are
  // drained below.
  env.WaitUntil([&] { return j->InRoom() && h.log->Has("PlayerEntered"); }, "joined");
  h.log->Take();
  j.log->Take();
  // The switch takes effect inside the call, before any further step, while the host learns of the
  // departure only as the environment is stepped.
  j->SetOfflineMode(true);
  EXPECT_FALSE(j->InRoom());
  EXPECT_TRUE(j->IsConnectedAndReady());
  env.WaitUntil([&] { return h.log->Has("PlayerLeft"); }, "leave seen");
  EXPECT_THAT(j.log->lines, ElementsAre("LeftRoom", "Disconnected ClientRequest"));
  EXPECT_THAT(h.log->lines, ElementsAre("PlayerLeft a2 {} [a1*]"));
  // Only the host's connection is left, so the switch closed the other one and did not merely
  // leave the room.
  EXPECT_EQ(env.server.ConnectionCount(), 1u);
}

}  // namespace
}  // namespace realtime_test
