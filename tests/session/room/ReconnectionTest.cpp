// Disconnection, reconnection, re-entry of a saved room and focus, on the loopback server.
#include <gtest/gtest.h>

#include "game/BaseGlobalClassFactory.h"
#include "session/room/RoomTestWorld.h"

namespace room_test {
namespace {

using InfrMultiplayer::BaseMultiplayerMaster;
using State = BaseMultiplayerMaster::RoomConnectionState;
constexpr std::int64_t kTicksPerSecond = 10'000'000;

// Seats follow the order of the ids and seat 0 is on turn, so the first id named is the player to
// move. The focus tests rely on this: in Table it is PL_a, the host. A game that is not running
// gets turn -1, a running one turn 2.
std::unique_ptr<BaseGameData> Game(std::vector<std::string> ids, BaseGameData::GameState state,
                                   BaseGameData::GamePlayersType type = BaseGameData::GamePlayersType::Multiplayer) {
  auto game = BaseGlobalClassFactory::Get().CreateGameData();
  game->State = state;
  game->PlayersType = type;
  game->TargetPlayersNum = static_cast<int>(ids.size());
  game->CurrentTurnNum = state == BaseGameData::GameState::Ongoing ? 2 : -1;
  game->CurrentSeat = 0;
  int seat = 0;
  for (const std::string& id : ids) {
    auto client = BaseGlobalClassFactory::Get().CreateGameClient();
    client->ID = id;
    client->PlayersName = "Player " + id;
    client->Seat = seat++;
    game->Clients.push_back(std::move(client));
  }
  game->FinalizeAction();
  return game;
}

// Stores a saved game on the device as the player client does, left `secondsAgo` seconds ago.
void Save(Device& d, const BaseGameData& game, const std::string& room, double secondsAgo = 1) {
  d.Use();
  // Stores a clone, so later changes to the caller's game do not reach the saved one. A test that
  // needs a special state has to set it before calling Save.
  d.Storage->SetSavedGameData(std::shared_ptr<const BaseGameData>(game.Clone()));
  d.Storage->SetSavedRoomName(room);
  const std::int64_t now = d.Runner.GetEngine().GetClock().LocalNowTicks();
  // The quit time is stored as text in ticks of the device's own clock. Left 121 seconds ago means
  // now minus 1'210'000'000.
  d.Storage->SetAbsoluteTimeOnQuitTicks(std::to_string(now - static_cast<std::int64_t>(secondsAgo * kTicksPerSecond)));
}

// A hosts "RO_r" with a running game of A and B; B is seated and confirmed.
struct Table {
  // Declared before the devices because their references come from it and members are initialised
  // in this order.
  World world;
  Device& a = world.AddDevice("PL_a");
  Device& b = world.AddDevice("PL_b");
  std::unique_ptr<BaseGameData> game;

  Table() {
    a.Use();
    a.Room->CreateEmptyGame(a.Player, a.Request(), "RO_r", true);
    EXPECT_TRUE(world.RunUntil([&] { return a.Room->GetRoomConnectionState() == State::InRoom; }, 10));
    // The host needs a waiting game in the room before B asks for a seat. The second publication,
    // which lists PL_b, is what confirms B.
    a.PublishWaitingState();
    auto request = b.Request();
    request->Name = "RO_r";
    b.Use();
    b.Room->JoinGame(request, 1, b.Player);
    EXPECT_TRUE(world.RunUntil([&] { return a.Saw("EPlayerConnected PL_b"); }, 10));
    a.PublishWaitingState({"PL_b"});
    EXPECT_TRUE(world.RunUntil([&] { return b.Room->GetRoomConnectionState() == State::InRoom; }, 5));
    game = Game({"PL_a", "PL_b"}, BaseGameData::GameState::Ongoing);
    Publish();
    world.Step();
    // Both devices get a saved copy, because re-entry decides from the saved game, room name and
    // quit time.
    Save(a, *game, "RO_r");
    Save(b, *game, "RO_r");
    // The flow: a network error in a game goes to the room session; the host republishes for
    // whoever comes back.
    b.Connectivity->ENetworkError.Subscribe([this] { b.Room->Disconnection(true); });
    // Subscribed only after the setup: when B first joined, the game pointer was still empty and
    // Publish would have dereferenced it. Like the handler above, this one captures the table,
    // which must therefore outlive its devices' events and not be moved.
    a.Room->EPlayerConnected.Subscribe([this](std::shared_ptr<BaseGameClient>) { Publish(); });
    for (Device* d : {&a, &b}) d->ClearEvents();
    // Clears what the setup logged, so that counts and searches in a test see only what the test
    // itself caused.
    world.Analytics.Lines.clear();
    world.Popups.Lines.clear();
  }
  void Publish() {
    // Publishing is the host's part, so the current device is switched to A even when an event of
    // another device led here. A caller that goes on with B has to select B again.
    a.Use();
    a.Room->UpdateGameDataInRoom(*game);
  }
};

TEST(RoomReconnection, ANonHostThatLosesItsConnectionComesBackIntoTheRoom) {
  Table t;
  // The network goes down before the connection is dropped, so that the first attempt to come back
  // already fails.
  t.b.NetworkDown = true;
  t.world.Server.DropConnection(t.b.Client(), platform::realtime::LoopbackServer::Drop::Clean);
  ASSERT_TRUE(t.world.RunUntil([&] { return t.b.Saw("ENetworkError"); }, 20));
  EXPECT_TRUE(t.world.Analytics.Has("Disconnection "));
  EXPECT_TRUE(t.world.Analytics.Has("Debug network_status event=disconnection disconnection_count=1"));
  EXPECT_EQ(t.b.NoInternet.Fills, std::vector<int>{1});
  EXPECT_TRUE(t.world.Popups.Has("show NetworkErrorInGameAlert"));
  // The network stays away for a minute: the online retries go on without a limit.
  t.world.RunFor(60);
  EXPECT_FALSE(t.b.Saw("EAbortConnection"));
  t.b.NetworkDown = false;
  t.world.Server.Freeze(t.b.Client(), false);
  // The return closes a loop: B joins again, A sees it connect and republishes the game, and that
  // state is the change B reports.
  ASSERT_TRUE(t.world.RunUntil([&] { return t.b.Saw("EGameDataChanged"); }, 60));
  EXPECT_TRUE(t.b.Saw("EDisconnectedRoomStatus true"));
  EXPECT_EQ(t.b.Room->GetRoomConnectionState(), State::InRoom);
  EXPECT_TRUE(t.b.Room->DisconnectionTriggered());
  // Reading the flag also resets it: the first call reports the drop and the second one no longer
  // does.
  EXPECT_FALSE(t.b.Room->DisconnectionTriggered());
  EXPECT_TRUE(t.world.Analytics.Has("Debug network_status event=reconnection time="));
  EXPECT_TRUE(t.world.Popups.Has("close NetworkErrorInGameAlert"));
  EXPECT_TRUE(t.a.Room->IsMasterClient());
}

// Two rules are checked apart. The player must be listed in the saved game, and the game must be
// recent, with a longer limit for single-player games: 500 seconds pass there while 121 are too
// many in multiplayer. The bypass lifts the age limit but not the need to be listed.
TEST(RoomReconnection, ReentryValidity) {
  struct Case {
    const char* name;
    BaseGameData::GamePlayersType type;
    bool listed;
    double secondsAgo;
    bool bypass;
    bool valid;
  };
  using PT = BaseGameData::GamePlayersType;
  const Case cases[] = {
      {"recent multiplayer", PT::Multiplayer, true, 10, false, true},
      {"old multiplayer", PT::Multiplayer, true, 121, false, false},
      {"old multiplayer, bypass", PT::Multiplayer, true, 5000, true, true},
      {"not listed, bypass", PT::Multiplayer, false, 1, true, false},
      {"single within its limit", PT::Single, true, 500, false, true},
      {"single too old", PT::Single, true, 601, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    World world;
    Device& d = world.AddDevice("PL_d");
    auto game = Game({c.listed ? "PL_d" : "PL_x", "PL_y"}, BaseGameData::GameState::Ongoing, c.type);
    Save(d, *game, "RO_s", c.secondsAgo);
    EXPECT_EQ(d.Room->CheckValidReenter(c.bypass), c.valid);
  }
}

TEST(RoomReconnection, AnInvalidReentryShortlyAfterLeavingShowsTheUnplayedTurnsPopup) {
  // Both ages exceed the 100 seconds allowed for re-entry, so both are invalid. 110 is still under
  // the notification limit of 150 and brings the popup; 200 is past it and the player is told
  // nothing.
  for (double secondsAgo : {110.0, 200.0}) {
    World world;
    Device& d = world.AddDevice("PL_d");
    auto game = Game({"PL_d", "PL_y"}, BaseGameData::GameState::Ongoing);
    d.Settings->TimeToRestartFullyDisconnectedGame = 100;
    d.Settings->TimeToNotifyTimeoutOfRestartFullyDisconnectedGame = 150;
    Save(d, *game, "RO_s", secondsAgo);
    d.Room->TryReenteringSavedGame(false);
    world.Step();
    EXPECT_TRUE(d.Saw("EDisconnectedRoomStatus false"));
    EXPECT_EQ(d.Room->InvalidReenters, 1);
    const bool recent = secondsAgo < 150;
    EXPECT_EQ(d.Disconnected.Reports, recent ? 1 : 0);
    EXPECT_EQ(world.Popups.Has("show DisconnectedAfter2UnplayedTurns"), recent);
  }
}

// A disqualified player has no seat to come back to, and a public game that has not started is
// given up. A private game that is still waiting is entered again.
TEST(RoomReconnection, ReconnectionDecidesBetweenReentryAndAbort) {
  struct Case {
    const char* name;
    BaseGameData::GameState state;
    BaseGameData::GamePlayersType type;
    bool disqualified;
    bool aborts;
  };
  using GS = BaseGameData::GameState;
  using PT = BaseGameData::GamePlayersType;
  const Case cases[] = {
      {"running public game", GS::Ongoing, PT::Multiplayer, false, false},
      {"disqualified", GS::Ongoing, PT::Multiplayer, true, true},
      {"public game still waiting", GS::WaitingForPlayer, PT::Multiplayer, false, true},
      {"private game still waiting", GS::WaitingForPlayer, PT::Private, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    World world;
    Device& d = world.AddDevice("PL_d");
    auto game = Game({"PL_d", "PL_y"}, c.state, c.type);
    // Must come before Save, which stores a clone: a later change would not be seen by
    // Reconnection.
    game->ClientsByIDs["PL_d"]->Disqualified = c.disqualified;
    Save(d, *game, "RO_s");
    d.Room->Reconnection();
    world.Step();
    EXPECT_EQ(d.Saw("EAbortConnection"), c.aborts);
    // The two outcomes exclude each other, so each case checks that one event came and that the
    // other did not.
    EXPECT_EQ(d.Saw("EDisconnectedRoomStatus true"), !c.aborts);
  }
}

// The old actor of this user id is still in the room: the join is refused with 32746 and repeated.
TEST(RoomReconnection, ReentryRepeatsAJoinRefusedWith32746) {
  Table t;
  t.world.Server.DropConnection(t.b.Client(), platform::realtime::LoopbackServer::Drop::Clean);
  ASSERT_TRUE(t.world.RunUntil([&] { return t.b.Saw("ENetworkError"); }, 20));
  // Asks for three refusals in a row, so the first repeat is not enough and the re-entry has to
  // keep trying.
  for (int i = 0; i < 3; ++i) t.world.Server.RefuseNextJoin(BaseMultiplayerMaster::USER_ALREADY_IN_ROOM);
  ASSERT_TRUE(t.world.RunUntil([&] { return t.b.Saw("EGameDataChanged"); }, 60));
  EXPECT_EQ(t.b.Room->GetRoomConnectionState(), State::InRoom);
}

TEST(RoomReconnection, EndlessRefusalsWith32746AreCapped) {
  Table t;
  t.world.Server.DropConnection(t.b.Client(), platform::realtime::LoopbackServer::Drop::Clean);
  ASSERT_TRUE(t.world.RunUntil([&] { return t.b.Saw("ENetworkError"); }, 20));
  ASSERT_TRUE(t.world.RunUntil(
      [&] {
        // The condition also acts: it renews the refusal at each check, so no join gets through
        // and only the cap on repeats can end the loop.
        t.world.Server.RefuseNextJoin(BaseMultiplayerMaster::USER_ALREADY_IN_ROOM);
        return t.b.Saw("EAbortConnection");
      },
      60));
  EXPECT_EQ(t.b.Room->GetRoomConnectionState(), State::None);
  EXPECT_FALSE(t.b.Room->InRoom());
}

TEST(RoomReconnection, AReentryJoinThatNeverCompletesIsLeftAfterEightSeconds) {
  Table t;
  t.world.Server.DropConnection(t.b.Client(), platform::realtime::LoopbackServer::Drop::Clean);
  ASSERT_TRUE(t.world.RunUntil([&] { return t.b.Saw("ENetworkError"); }, 20));
  // The freeze has to fall while the join is under way. Earlier the client could not get that far,
  // and later the join would be complete.
  ASSERT_TRUE(t.world.RunUntil([&] { return t.b.Room->GetRoomConnectionState() == State::Join; }, 30));
  t.world.Server.Freeze(t.b.Client(), true);  // the server never sees the join
  // The two waits enclose the limit of 8 seconds: at 7.5 the join is still pending, at 8.5 it has
  // been given up.
  t.world.RunFor(7.5);
  EXPECT_EQ(t.b.Room->GetRoomConnectionState(), State::Join);
  t.world.RunFor(1);
  EXPECT_EQ(t.b.Room->GetRoomConnectionState(), State::None);
}

TEST(RoomFocus, LosingFocusAsHostHandsTheRoleToTheNextPlayer) {
  Table t;
  t.a.Use();
  t.a.Room->OnFocusStateChanged(false);
  t.world.Step();  // what was flushed before the freeze reaches the server
  // Stops the device itself, while the next line stops its traffic at the server. From here on A
  // cannot answer the new host.
  t.a.Frozen = true;
  t.world.Server.Freeze(t.a.Client(), true);
  EXPECT_TRUE(t.a.Saw("EFocusDisconnection"));
  ASSERT_TRUE(t.world.RunUntil([&] { return t.b.Room->IsMasterClient(); }, 3));
  EXPECT_TRUE(t.a.Saw("EBecameNonMaster"));
  // It was the frozen player's turn: the new host asks it, hears nothing, and takes over after 5 s.
  ASSERT_TRUE(t.world.RunUntil([&] { return t.b.Saw("EBecameMaster true"); }, 6));
}

TEST(RoomFocus, LosingFocusAloneOnlyTellsTheFlow) {
  World world;
  Device& a = world.AddDevice("PL_a");
  a.Use();
  a.Room->CreateEmptyGame(a.Player, a.Request(), "RO_alone", true);
  ASSERT_TRUE(world.RunUntil([&] { return a.Room->IsMasterClient(); }, 10));
  // Drops the events of creating the room, so the checks below see only what losing focus caused.
  a.ClearEvents();
  a.Room->OnFocusStateChanged(false);
  world.RunFor(1);
  EXPECT_TRUE(a.Saw("EFocusDisconnection"));
  // With nobody else in the room there is no one to take the role, so it stays here.
  EXPECT_TRUE(a.Room->IsMasterClient());
  EXPECT_FALSE(a.Saw("EMasterSwitched"));
}

TEST(RoomFocus, BackToAMultiplayerGamePassesOfflineThenReentersOnline) {
  Table t;
  t.b.Use();
  t.b.Room->OnFocusStateChanged(false);
  t.world.RunFor(1);
  t.b.Use();
  t.b.Room->OnFocusStateChanged(true);
  EXPECT_TRUE(t.world.Popups.Has("show Reconnecting"));
  // New game data is the proof of a full return: B has left, connected again, joined and received
  // the state republished by A.
  ASSERT_TRUE(t.world.RunUntil([&] { return t.b.Saw("EGameDataChanged"); }, 30));
  // It passed through offline mode: the client was asked to disconnect.
  EXPECT_TRUE(t.world.Analytics.Has("Disconnection ClientRequest"));
  EXPECT_TRUE(t.world.Popups.Has("close Reconnecting"));
  EXPECT_FALSE(t.b.Saw("EAbortConnection"));
}

TEST(RoomFocus, BackWithTheNetworkGoneAbortsAfterFifteenSeconds) {
  Table t;
  t.b.Use();
  t.b.Room->OnFocusStateChanged(false);
  t.world.RunFor(1);
  // The network fails while the app is away, so the return starts without a connection and has to
  // wait for one.
  t.b.NetworkDown = true;
  t.b.Use();
  t.b.Room->OnFocusStateChanged(true);
  t.world.RunFor(14);
  // Just short of the limit the attempt must still be running; the abort is then expected within
  // the next 20 seconds.
  EXPECT_FALSE(t.b.Saw("EAbortConnection"));
  ASSERT_TRUE(t.world.RunUntil([&] { return t.b.Saw("EAbortConnection"); }, 20));
}

TEST(RoomFocus, BackToASinglePlayerGameBetweenRoundsAsksForTheNextRound) {
  World world;
  Device& d = world.AddDevice("PL_d");
  auto game = Game({"PL_d", "AI_100000"}, BaseGameData::GameState::EndOfRound, BaseGameData::GamePlayersType::Single);
  Save(d, *game, "RO_single");
  d.Room->OnFocusStateChanged(false);
  d.Room->OnFocusStateChanged(true);
  world.RunFor(1);
  EXPECT_TRUE(d.Saw("EBackToFocusTournametEndOfRound"));
  // A single-player game needs no connection, so coming back must not start a change of mode in
  // either direction.
  EXPECT_EQ(d.Connectivity->ConnectionState(), InfrMultiplayer::ConnectivityMaster::ConnectionStates::None);
}

TEST(RoomFocus, BackWithNothingSavedGoesOfflineOrOnlineAsTheMenusNeed) {
  for (bool remainOnline : {false, true}) {
    World world;
    Device& d = world.AddDevice("PL_d");
    d.Settings->RemainOnlineInMainMenu = remainOnline;
    // No game was saved, so there is nothing to enter again and the setting alone decides which
    // mode the switch ends in.
    d.Room->OnFocusStateChanged(true);
    world.RunFor(20);
    EXPECT_EQ(d.Connectivity->ConnectionState(), remainOnline ? InfrMultiplayer::ConnectivityMaster::ConnectionStates::Online
                                                              : InfrMultiplayer::ConnectivityMaster::ConnectionStates::Offline);
  }
}

TEST(RoomReconnection, ANetworkErrorOutsideAGameOnlyDecidesTheMenuConnectivity) {
  World world;
  Device& d = world.AddDevice("PL_d");
  // With this id set and no game in progress, the switch is expected to end online.
  d.Facebook.Id = "fb-1";
  d.Room->Disconnection(false);
  world.RunFor(20);
  EXPECT_EQ(d.Connectivity->ConnectionState(), InfrMultiplayer::ConnectivityMaster::ConnectionStates::Online);
  // These lines belong to drops during a game, and the false passed to Disconnection says there
  // was none.
  EXPECT_FALSE(world.Analytics.Has("Debug network_status"));
}

TEST(RoomReconnection, AppStartReentersASavedSinglePlayerGameOffline) {
  World world;
  Device& d = world.AddDevice("PL_d");
  auto game = Game({"PL_d", "AI_100000"}, BaseGameData::GameState::Ongoing, BaseGameData::GamePlayersType::Single);
  Save(d, *game, "RO_single_saved");
  d.Room->TryReenteringGameOnAppStart();
  // The device hosts the saved room again by itself, under the old name and in offline mode.
  ASSERT_TRUE(world.RunUntil([&] { return d.Saw("EBecameMaster false"); }, 20));
  EXPECT_TRUE(d.Client().OfflineMode());
  EXPECT_EQ(d.Room->GetRoomName(), "RO_single_saved");
  EXPECT_FALSE(world.Analytics.Has("Debug network_status"));  // no drop happened before
}

TEST(RoomReconnection, AppStartWithoutNetworkAbortsAfterTheConnectionTimeout) {
  World world;
  Device& d = world.AddDevice("PL_d");
  d.Settings->ConnectionTimeout = 5;
  auto game = Game({"PL_d", "PL_e"}, BaseGameData::GameState::Ongoing);
  Save(d, *game, "RO_gone");
  d.NetworkDown = true;
  d.Room->TryReenteringGameOnAppStart();
  // Frozen after the start so that the handshake has begun but cannot finish. The abort then comes
  // from the 5 second timeout, well inside the 20 seconds allowed.
  world.Server.Freeze(d.Client(), true);
  ASSERT_TRUE(world.RunUntil([&] { return d.Saw("EAbortConnection"); }, 20));
}

TEST(RoomReconnection, AnExpiredRoomCannotBeReentered) {
  World world;
  Device& d = world.AddDevice("PL_d");
  auto game = Game({"PL_d", "PL_e"}, BaseGameData::GameState::Ongoing);
  // The save is one second old and lists the player, so the validity check passes. The room was
  // not created on this server, so it is the join itself that fails.
  Save(d, *game, "RO_expired");
  d.Room->TryReenteringGameOnAppStart();
  ASSERT_TRUE(world.RunUntil([&] { return d.Saw("EUnableToConnectToRoom false"); }, 30));
  EXPECT_FALSE(d.Room->InRoom());
}

}  // namespace
}  // namespace room_test
