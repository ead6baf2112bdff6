// The connectivity switch on the loopback server: one change at a time, the remembered request,
// readiness, disconnections asked for and not, and the identity the device connects with.
#include <gtest/gtest.h>

#include "platform/realtime/Credential.h"
#include "session/ports/DatabaseMaster.h"
#include "session/room/RoomTestWorld.h"

namespace room_test {
namespace {

using InfrMultiplayer::BaseMultiplayerMaster;
using InfrMultiplayer::ConnectivityMaster;
using CS = ConnectivityMaster::ConnectionStates;

class FakeDatabase : public DatabaseMaster {
public:
  PlayerData Record;
  const PlayerData* Player() const override { return &Record; }
  void ModifyCoins(std::int32_t, CurrencySpendType, CurrencySourceType) override {}
  void ModifyXPScoreAndCoins(std::int32_t, std::int32_t, std::int32_t) override {}
  void IncreasePlayedGamesCount(bool) override {}
};

bool Online(World& world, Device& d, double limit = 20) {
  d.GoOnline();
  return world.RunUntil([&] { return d.Connectivity->ConnectionState() == CS::Online; }, limit);
}

TEST(RoomConnectivity, GoesOnlineAsTheInGameIdAndStaysReady) {
  World world;
  Device& a = world.AddDevice("PL_a");
  EXPECT_EQ(a.Connectivity->ConnectionState(), CS::None);
  a.GoOnline();
  EXPECT_EQ(a.Connectivity->ConnectionState(), CS::GoingOnline);
  // A second request for the same mode only waits.
  a.Connectivity->RequestOnlineState(true, "again", 5);
  EXPECT_TRUE(a.Connectivity->IsOnlineStateChangeRoutineRunning());
  ASSERT_TRUE(world.RunUntil([&] { return a.Connectivity->ConnectionState() == CS::Online; }, 20));
  EXPECT_TRUE(a.Connectivity->IsReadyForOnlineOperations());
  EXPECT_FALSE(a.Connectivity->IsReadyForOfflineOperations());
  EXPECT_EQ(a.Client().AuthUserId(), "PL_a");
  EXPECT_FALSE(a.Connectivity->IsOnlineStateChangeRoutineRunning());
}

TEST(RoomConnectivity, TheBackendIdBecomesTheInGameIdWhenTheSettingSaysSo) {
  World world;
  Device& a = world.AddDevice("PL_a");
  FakeDatabase database;
  database.Record.DatabaseID = "backend-42";
  a.Connectivity->DatabaseMasterRef = &database;
  a.Settings->ConnectUsingDatabaseID = true;
  a.Use();
  ASSERT_TRUE(Online(world, a));
  EXPECT_EQ(a.Client().AuthUserId(), "backend-42");
  a.Use();
  EXPECT_EQ(BaseMultiplayerMaster::PlayerInGameID(), "backend-42");
}

// The device proves its user id with its stored credential: another installation that claims the
// same id with another credential is refused.
TEST(RoomConnectivity, AnotherInstallationCannotClaimTheSameUserId) {
  World world;
  Device& a = world.AddDevice("PL_same");
  ASSERT_TRUE(Online(world, a));
  Device& impostor = world.AddDevice("PL_same");
  impostor.Connectivity->CredentialPath = world.DataDir / "other-installation-credential";
  impostor.GoOnline();
  world.RunFor(20);
  EXPECT_EQ(impostor.Connectivity->ConnectionState(), CS::Error);
  EXPECT_FALSE(impostor.Connectivity->IsReadyForOnlineOperations());
}

TEST(RoomConnectivity, OfflineWithoutEverConnectingSkipsTheDisconnect) {
  World world;
  Device& a = world.AddDevice("PL_a");
  a.Use();
  a.Connectivity->RequestOnlineState(false, "test", 0);
  ASSERT_TRUE(world.RunUntil([&] { return a.Connectivity->ConnectionState() == CS::Offline; }, 20));
  EXPECT_TRUE(a.Connectivity->IsReadyForOfflineOperations());
  EXPECT_FALSE(a.Connectivity->IsReadyForOnlineOperations());
  EXPECT_FALSE(world.Analytics.Has("Disconnection"));
}

// Offline asked during the change to online, then online again: the online request finds the change
// under way and drops the remembered offline request; exactly one change ran.
TEST(RoomConnectivity, OverlappingRequestsRunOneChangeThenTheLastRemembered) {
  World world;
  Device& a = world.AddDevice("PL_a");
  a.GoOnline();
  a.Connectivity->RequestOnlineState(false, "menu", 0);
  EXPECT_EQ(a.Connectivity->PendingOnlineState(), CS::Offline);
  EXPECT_EQ(a.Connectivity->PendingFrom(), "menu");
  a.Connectivity->RequestOnlineState(true, "game", 30);
  ASSERT_TRUE(world.RunUntil([&] { return a.Connectivity->ConnectionState() == CS::Online; }, 20));
  EXPECT_EQ(a.Connectivity->PendingOnlineState(), CS::None);
  world.RunFor(2);
  EXPECT_EQ(a.Connectivity->ConnectionState(), CS::Online);

  // During a change to offline: online is remembered, then a request for offline (the mode under
  // way) drops it, so the switch ends offline.
  a.Use();
  a.Connectivity->RequestOnlineState(false, "1", 0);
  EXPECT_EQ(a.Connectivity->ConnectionState(), CS::GoingOffline);
  a.Connectivity->RequestOnlineState(true, "2", 0);
  a.Connectivity->RequestOnlineState(false, "3", 0);  // finds the offline change under way
  EXPECT_EQ(a.Connectivity->PendingOnlineState(), CS::None);
  ASSERT_TRUE(world.RunUntil([&] { return a.Connectivity->ConnectionState() == CS::Offline; }, 20));
  world.RunFor(1);
  EXPECT_EQ(a.Connectivity->ConnectionState(), CS::Offline);
}

TEST(RoomConnectivity, AskedDisconnectIsReportedButRaisesNoNetworkError) {
  World world;
  Device& a = world.AddDevice("PL_a");
  ASSERT_TRUE(Online(world, a));
  a.Use();
  a.Connectivity->RequestOnlineState(false, "menu", 0);
  ASSERT_TRUE(world.RunUntil([&] { return a.Connectivity->ConnectionState() == CS::Offline; }, 20));
  world.RunFor(1);
  EXPECT_FALSE(a.Saw("ENetworkError"));
}

TEST(RoomConnectivity, UnexpectedDropGoesOfflineThenRaisesNetworkError) {
  for (auto how : {platform::realtime::LoopbackServer::Drop::Clean, platform::realtime::LoopbackServer::Drop::Timeout}) {
    World world;
    Device& a = world.AddDevice("PL_a");
    ASSERT_TRUE(Online(world, a));
    world.Server.DropConnection(a.Client(), how);
    ASSERT_TRUE(world.RunUntil([&] { return a.Saw("ENetworkError"); }, 30));
    EXPECT_EQ(a.Connectivity->ConnectionState(), CS::Offline);
    EXPECT_NE(a.Connectivity->LastKnownDisconnectCause, platform::realtime::DisconnectCause::None);
    EXPECT_EQ(world.Analytics.Count("Disconnection "), 1);
    EXPECT_EQ(a.CountOf("ENetworkError"), 1);
  }
}

TEST(RoomConnectivity, AHandshakeThatNeverCompletesEndsInErrorAfterTheTimeout) {
  World world;
  Device& a = world.AddDevice("PL_a");
  a.Settings->ConnectionTimeout = 4;
  a.GoOnline();
  world.Server.Freeze(a.Client(), true);
  world.RunFor(3);
  EXPECT_EQ(a.Connectivity->ConnectionState(), CS::GoingOnline);
  ASSERT_TRUE(world.RunUntil([&] { return a.Connectivity->ConnectionState() == CS::Error; }, 3));
  EXPECT_FALSE(a.Connectivity->IsOnlineStateChangeRoutineRunning());
}

TEST(RoomConnectivity, NotReadyOnTheNameServer) {
  World world;
  Device& a = world.AddDevice("PL_a");
  ASSERT_TRUE(Online(world, a));
  world.Server.ForceNameServer(a.Client());
  ASSERT_TRUE(world.RunUntil([&] { return a.Client().CurrentServer() == platform::realtime::ServerStage::NameServer; }, 2));
  EXPECT_FALSE(a.Connectivity->IsReadyForOnlineOperations());
}

}  // namespace
}  // namespace room_test
