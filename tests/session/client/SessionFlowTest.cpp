// The player client through the room session and the host on the loopback server: echoes of own moves
// while the host's states lag, leaving, playing again in the same room, a host hand-over, and room states
// that cannot be read.
#include <gtest/gtest.h>

#include <algorithm>

#include "ClientWorld.h"
#include "platform/base/Log.h"
#include "session/BaseGameDataComparer.h"

namespace {

using namespace client_test;
using GameState = BaseGameData::GameState;
using Screen = IBaseGameView2D::GameScreenName;

int Fee(Device& device) { return device.Settings->GetGameValue(0); }

TEST(SessionFlowTest, LaggingHostStatesAreEchoesAndNeverPullTheTableBack) {
  World world;
  Device& host = world.AddDevice("PL_host");
  Device& lagging = world.AddDevice("PL_lag");
  world.StartGame(2);
  // Every state from the host reaches this device 0.4 s late, while its own moves show at once.
  world.Server.SetDeliveryDelay(*lagging.Room->RealtimeClient(), 400);

  int echoes = 0;
  ASSERT_TRUE(world.RunUntil(
      [&] {
        if (lagging.Client->Comparer().IsEchoUpdateForLocalyInitiatedMove) ++echoes;
        return world.AllShow(GameState::Ended);
      },
      900));
  EXPECT_GT(echoes, 0);
  EXPECT_GT(lagging.MovesMade, 0);
  EXPECT_TRUE(std::is_sorted(lagging.View2D.ArrangedMyMoves.begin(), lagging.View2D.ArrangedMyMoves.end()));
  for (Device* device : {&host, &lagging}) {
    EXPECT_EQ(device->Database.Fees, std::vector<int>{Fee(*device)}) << device->Id;
    EXPECT_EQ(device->Database.Rewards.size(), 1u) << device->Id;
  }
  EXPECT_FALSE(lagging.Client->MoveEndedOnSlaveButNotOnMaster());
}

TEST(SessionFlowTest, LeavingWithThePromptEndsTheGameOnThisDeviceOnly) {
  World world;
  Device& host = world.AddDevice("PL_host");
  Device& leaver = world.AddDevice("PL_leaver");
  world.StartGame(2);

  leaver.Use();
  leaver.View2D.ELeaveRequested(true);
  ASSERT_TRUE(leaver.Popups.LastPopup);
  const PopupData prompt = *leaver.Popups.LastPopup;
  EXPECT_EQ(prompt.TitleKey, "leavegame");
  EXPECT_EQ(prompt.AnalyticsName, "LeaveGameAfterParticipationFee");
  EXPECT_EQ(prompt.ContentKey, "ifyouleavenowyouwillloseyourparticipationfee");
  EXPECT_EQ(prompt.ContentAfterKey, "areyousureyouwanttoleavethisgame");
  prompt.ConfirmAction();
  EXPECT_TRUE(leaver.Client->IsInvoking(BaseSlaveClient::FAIL_SAFE_LEAVE_GAME));

  // The next state shows the leave request: the client leaves before the 6 s fail-safe.
  ASSERT_TRUE(world.RunUntil([&] { return !leaver.Leaves.empty(); }, 5));
  EXPECT_EQ(leaver.Leaves.front(), std::make_tuple(true, true, true));
  EXPECT_EQ(leaver.Analytics.Count("Debug FailSafeLeaveGame"), 0);
  EXPECT_EQ(leaver.Analytics.Count("Client_Leave"), 1);
  EXPECT_FALSE(leaver.Client->IsInvoking(BaseSlaveClient::FAIL_SAFE_LEAVE_GAME));
  EXPECT_EQ(leaver.Database.Rewards.size(), 0u);

  // The host's player plays on against the computer seat the leaver became, and is paid once at the end.
  ASSERT_TRUE(world.RunUntil([&] { return host.Shown() && host.Shown()->State == GameState::Ended; }, 900));
  EXPECT_EQ(host.Database.Fees, std::vector<int>{Fee(host)});
  EXPECT_EQ(host.Database.Rewards.size(), 1u);
  EXPECT_TRUE(host.Leaves.empty());
}

TEST(SessionFlowTest, DecliningTheLeavePromptStaysInTheGame) {
  World world;
  world.AddDevice("PL_host");
  Device& player = world.AddDevice("PL_stays");
  world.StartGame(2);
  int stays = 0;
  player.Client->EStayInGame.Subscribe([&] { ++stays; });
  player.Use();
  player.View2D.ELeaveRequested(true);
  ASSERT_TRUE(player.Popups.LastPopup);
  player.Popups.LastPopup->DenyAction();
  EXPECT_EQ(stays, 1);
  EXPECT_EQ(player.Popups.Count("close leavegame"), 1);
  world.RunUntil([] { return false; }, 2);
  EXPECT_TRUE(player.Leaves.empty());
  EXPECT_FALSE(player.Client->IsInvoking(BaseSlaveClient::FAIL_SAFE_LEAVE_GAME));
}

TEST(SessionFlowTest, AnUnansweredLeaveEndsAfterTheFailSafe) {
  World world;
  Device& host = world.AddDevice("PL_host");
  Device& leaver = world.AddDevice("PL_leaver");
  world.StartGame(2);
  // The host's app is in the background: no state comes back.
  host.Frozen = true;
  leaver.Use();
  leaver.View2D.ELeaveRequested(false);
  world.RunUntil([] { return false; }, 5.9);
  EXPECT_TRUE(leaver.Leaves.empty());
  ASSERT_TRUE(world.RunUntil([&] { return !leaver.Leaves.empty(); }, 0.3));
  EXPECT_EQ(leaver.Analytics.Count("Debug FailSafeLeaveGame"), 1);
}

TEST(SessionFlowTest, PlayAgainInTheSameRoomChargesAndPaysTheNextGameAgain) {
  World world;
  Device& a = world.AddDevice("PL_a");
  Device& b = world.AddDevice("PL_b");
  world.StartGame(2);
  ASSERT_TRUE(world.RunUntil([&] { return world.AllShow(GameState::Ended); }, 900));
  world.Step();

  for (Device* device : {&a, &b}) {
    device->Use();
    device->View2D.EPlayAgainClicked(true);
    EXPECT_EQ(device->PlayAgainInSameRoomRequests, 1);
    EXPECT_TRUE(device->Client->IsInvoking(BaseSlaveClient::LEFT_ALONE_IN_LOBBY_FAIL_SAFE));
    world.Step();
  }
  ASSERT_TRUE(world.RunUntil([&] { return world.AllShow(GameState::Ongoing); }, 30)) << "the second game never began";
  for (Device* device : {&a, &b}) {
    device->Use();
    EXPECT_FALSE(device->Client->IsInvoking(BaseSlaveClient::LEFT_ALONE_IN_LOBBY_FAIL_SAFE)) << device->Id;
    // The new game empties the reward marker, so its end pays again.
    EXPECT_EQ(device->Storage->GetSetting<std::string>("LastRewardedRoomName", std::string("unset")), "") << device->Id;
  }
  ASSERT_TRUE(world.RunUntil([&] { return world.AllShow(GameState::Ended); }, 900));
  world.Step();
  for (Device* device : {&a, &b}) {
    device->Use();
    EXPECT_EQ(device->Database.Fees, (std::vector<int>{Fee(*device), Fee(*device)})) << device->Id;
    EXPECT_EQ(device->Database.Rewards.size(), 2u) << device->Id;
    EXPECT_EQ(device->Analytics.Count("Client_Start"), 2) << device->Id;
    EXPECT_TRUE(device->Leaves.empty()) << device->Id;
  }
}

TEST(SessionFlowTest, LeftAloneInThePlayAgainWaitReturnsToTheMenu) {
  // The other player leaves the wait, or never answers it (the 15 s fail-safe).
  for (const bool otherLeaves : {true, false}) {
    SCOPED_TRACE(otherLeaves ? "the other player leaves" : "the other player never answers");
    World world;
    Device& a = world.AddDevice("PL_a");
    Device& b = world.AddDevice("PL_b");
    world.StartGame(2);
    ASSERT_TRUE(world.RunUntil([&] { return world.AllShow(GameState::Ended); }, 900));
    world.Step();

    a.Use();
    a.View2D.EPlayAgainClicked(true);
    ASSERT_TRUE(world.RunUntil([&] { return a.Shown() && a.Shown()->State == GameState::WaitingForReturningPlayers; }, 5));
    if (otherLeaves) {
      b.Use();
      b.View2D.ELeaveRequested(false);
      ASSERT_TRUE(world.RunUntil([&] { return !a.Leaves.empty(); }, 5));
      EXPECT_EQ(a.Analytics.Count("Debug FailSafeLeaveGame"), 0);
    } else {
      world.RunUntil([] { return false; }, 14.5);
      EXPECT_TRUE(a.Leaves.empty());
      ASSERT_TRUE(world.RunUntil([&] { return !a.Leaves.empty(); }, 1));
      EXPECT_EQ(a.Analytics.Count("Debug FailSafeLeaveGame"), 1);
    }
    EXPECT_EQ(a.Popups.Count("toast everyoneelseleftthegame"), 1);
    EXPECT_EQ(a.Leaves.front(), std::make_tuple(true, true, true));
    EXPECT_FALSE(a.Client->IsInvoking(BaseSlaveClient::LEFT_ALONE_IN_LOBBY_FAIL_SAFE));
    EXPECT_EQ(a.Database.Fees.size(), 1u);
  }
}

TEST(SessionFlowTest, FeesAndRewardsAreCountedOnceAcrossAHostHandOver) {
  World world;
  Device& oldHost = world.AddDevice("PL_old");
  Device& b = world.AddDevice("PL_b");
  Device& c = world.AddDevice("PL_c");
  world.StartGame(3);
  world.RunUntil([] { return false; }, 4);
  ASSERT_EQ(b.Shown()->State, GameState::Ongoing);

  // The host's app dies: its socket closes and the service names another master.
  world.Server.DropConnection(*oldHost.Room->RealtimeClient(), platform::realtime::LoopbackServer::Drop::Clean);
  oldHost.Frozen = true;
  ASSERT_TRUE(world.RunUntil([&] { return b.Room->IsMasterClient() || c.Room->IsMasterClient(); }, 10));

  ASSERT_TRUE(world.RunUntil(
      [&] { return b.Shown() && c.Shown() && b.Shown()->State == GameState::Ended && c.Shown()->State == GameState::Ended; },
      900))
      << "the game did not end under the new host";
  world.Step();
  for (Device* device : {&b, &c}) {
    device->Use();
    EXPECT_EQ(device->Database.Fees, std::vector<int>{Fee(*device)}) << device->Id;
    EXPECT_EQ(device->Database.Rewards.size(), 1u) << device->Id;
    EXPECT_EQ(device->Analytics.Count("Client_Start"), 1) << device->Id;
    EXPECT_TRUE(device->Leaves.empty()) << device->Id;
  }
}

TEST(SessionFlowTest, RoomStatesThatCannotBeReadAreDroppedWithoutForgettingTheGame) {
  World world;
  Device& host = world.AddDevice("PL_host");
  Device& player = world.AddDevice("PL_player");
  world.StartGame(2);
  host.AutoPlay = player.AutoPlay = false;

  const std::vector<platform::realtime::PropertyChanges> corruptions = {
      {{"r.[0]l", "not,a,place"}},  // a card group with an unknown location
      {{"r.[3]c", "abc"}},          // a card id that is no number
      {{"rpi", "99"}},               // a rules preset that does not exist
      {{"c.[0]ss", "1,x,3"}},       // a score sheet entry that is no number
  };
  for (const auto& corruption : corruptions) {
    SCOPED_TRACE(corruption.begin()->first);
    platform::LogCapture log;
    const std::shared_ptr<const BaseGameData> shownBefore = player.Client->GameData();
    host.Use();
    ASSERT_TRUE(host.Room->RealtimeClient()->SetRoomProperties(corruption));
    world.RunUntil([] { return false; }, 0.2);
    EXPECT_TRUE(log.Contains("dropped a room state that cannot be read")) << "no log line";
    EXPECT_EQ(player.Client->GameData(), shownBefore);
    EXPECT_TRUE(player.Leaves.empty());
    // The host's next publication writes its own values back.
    host.Use();
    host.Room->UpdateGameDataInRoom(*host.Host->GameData());
    world.RunUntil([] { return false; }, 0.2);
    ASSERT_TRUE(player.Shown());
    EXPECT_EQ(player.Shown()->State, GameState::Ongoing);
  }
}

}  // namespace
