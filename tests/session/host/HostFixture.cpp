/*
 * Builds one host device by hand in a headless scene, connects it to an in-process server and
 * moves both forward in fixed frames. The constructor sets the references between settings,
 * storage, room session, host and computer player; OpenRoom then renews the randomness and creates
 * the room, and JoinPeer adds bare clients to it. While a test runs, time moves through Step, and
 * RunFor and RunUntil are loops over it, so server, engine and peers stay in the same frame.
 * LegalMoveFor stands apart: it finds a move by trying cards on copies of the state.
 */
#include "HostFixture.h"
#include "game/FactorySavedGameCodec.h"

#include "game/BaseGlobalClassFactory.h"
#include "game/MavoGameClient.h"
#include "game/MavoHostRules.h"
#include "session/ports/IPeltoTweener.h"

namespace host_test {

class TestTweener : public IPeltoTweener {
public:
  // Set through SetTweensRunning and read by the host through PeltoTweenerRef, so the answer holds
  // until the test changes it.
  bool running = false;
  bool AnyTweensRunning() const override { return running; }
};

namespace {

constexpr const char* kRoomName = "RO_hosttest";

// Fills a client object and puts it through the session's own conversion, so a peer's properties
// get their keys from the code under test and not from a list kept here.
rt::PropertyChanges ClientProperties(const std::string& id, int seat, const std::string& name) {
  MavoGameClient client;
  client.ID = id;
  client.Seat = seat;
  client.PlayersName = name;
  client.Platform = "Android";
  client.PlayersLevel = 3;
  return InfrMultiplayer::BaseMultiplayerMaster::CPDictToTable(InfrMultiplayer::BaseMultiplayerMaster::GameClientToDict(client));
}

}  // namespace

void Peer::SetClientProperties(int seat, const std::string& name) {
  client->SetLocalPlayerProperties(ClientProperties(id, seat, name));
}

void Peer::Send(const std::string& method, rt::RpcArgs args) const {
  // Addressed to the master client alone. The arguments go out unchecked, which lets a test send
  // none at all or one of the wrong type.
  client->Rpc(std::string(InfrMultiplayer::BaseMultiplayerMaster::RPC_CHANNEL), method, rt::RpcTarget::MasterClient, args);
}

HostFixture::HostFixture() : _tweener(std::make_unique<TestTweener>()) {
  platform::Log::SetStderrEnabled(false);
  // Installed before settings and storage are initialised, and taken out again in the destructor
  // because it is set outside this object.
  platform::SetPreferenceStore(store);
  platform::Scene& scene = runner.GetScene();
  platform::GameObject& object = scene.CreateObject("Session");
  settings = &object.AddComponent<MavoGameSettings>();
  FillDefaultGameSettings(*settings);
  settings->LocalStorageVersion = "hosttest_";
  storage = &object.AddComponent<MavoLocalStorage>();
  // Settings and storage point at each other, so both links are made before either Init runs.
  settings->LocalStorageRef = storage;
  storage->BaseGameSettingsRef = settings;
  storage->SavedGameCodecRef = std::make_shared<FactorySavedGameCodec>();
  settings->Init();
  storage->Init();
  names = &object.AddComponent<NonHumanPlayerInfoGenerator>();
  connectivity = &object.AddComponent<InfrMultiplayer::ConnectivityMaster>();
  room = &object.AddComponent<TestMultiplayerMaster>();
  host = &object.AddComponent<TestMasterClient>();
  ai = &object.AddComponent<MavoAIWrapper>();

  rules.Settings.AvailableSeats = settings->AvailableSeats;
  rules.Settings.TurnsToKickInactivePlayer = settings->TurnsToKickInactivePlayer;
  rules.Settings.TimeBetweenRounds = settings->TimeBetweenRounds;
  rules.Settings.GameTimesLowToHigh = settings->GameTimesLowToHigh;
  // The cast goes by number, so the two enumerations have to give their round structures the same
  // values.
  rules.Settings.RoundStructure = static_cast<TurnMechanicsSettings::GameRoundStructure>(settings->RoundStructure);
  rules.RoomClockRef = room;
  // A raw pointer: the fixture's random member keeps the generator alive, and whoever replaces it
  // must set this pointer again.
  rules.RandomSourceRef = random.get();
  rules.GameRulesProxyRef = &registries.Rules;

  connectivity->NetworkAppVersion = kAppVersion;
  connectivity->GameSettingsRef = settings;
  connectivity->CredentialPath = temp / "realtime-credential";
  room->GameSettingsRef = settings;
  room->ConnectivityMasterRef = connectivity;
  room->SetRealtimeClient(server.CreateClient());
  InfrMultiplayer::BaseMultiplayerMaster::SetPlayerInGameID(kHostID);

  ai->GameDataManipulatorRef = &rules;
  ai->GameRulesProxyRef = &registries.Rules;

  host->LocalStorageRef = storage;
  host->NonHumanPlayerInfoGeneratorRef = names;
  host->BaseGameDataManipulatorRef = &rules;
  host->BaseGameRulesProxyRef = &registries.Rules;
  host->MultiplayerMasterRef = room;
  host->BaseGameSettingsRef = settings;
  host->BaseAIWrapperRef = ai;
  host->PeltoTweenerRef = _tweener.get();
  host->RandomSourceRef = random.get();

  // All references are set by now. The host comes last because it points at both the room and the
  // computer player.
  room->Init();
  ai->Init();
  host->Init();
}

HostFixture::~HostFixture() {
  // The order matters: peers go first, then the host's object, then one more frame. The fixture's
  // members outlive this body, so components can still reach rules, random and store during that
  // frame.
  peers.clear();
  runner.GetScene().Destroy(host->Object());
  runner.Step();
  platform::SetPreferenceStore(nullptr);
}

std::unique_ptr<MavoGameData> HostFixture::DealtGame(BaseGameData::GamePlayersType type, int players, int turnTimeIndex) {
  std::shared_ptr<BasePreGameData> request = BaseGlobalClassFactory::Get().CreatePreGameData();
  request->PlayersType = type;
  request->TargetPlayersNum = players;
  request->TurnTimeIndex = turnTimeIndex;
  std::unique_ptr<BaseGameData> made = BaseGlobalClassFactory::Get().PreGameDataToGameData(*request);
  std::unique_ptr<MavoGameData> game(dynamic_cast<MavoGameData*>(made.release()));
  game->PlayersType = type;
  game->TurnTimeIndex = turnTimeIndex;
  game->TargetPlayersNum = players;
  for (int seat = 0; seat < players; ++seat) {
    auto client = BaseGlobalClassFactory::Get().CreateGameClient();
    // Seat 0 is the host; seat 2, for example, becomes "AI_100002".
    client->ID = seat == 0 ? std::string(kHostID) : "AI_10000" + std::to_string(seat);
    client->PlayersName = client->ID;
    client->Seat = seat;
    client->ActivityState = seat == 0 ? BaseGameClient::ClientState::ActiveHuman : BaseGameClient::ClientState::ActiveAI;
    game->Clients.push_back(std::move(client));
  }
  game->FinalizeAction();
  MavoHostRules::Deal(*game, rules, true);
  // Fixed values put the game in mid-play, with the host to move in turn 3, whatever the deal left
  // in these fields.
  game->State = BaseGameData::GameState::Ongoing;
  game->CurrentSeat = 0;
  game->CurrentTurnNum = 3;
  game->FinalizeAction();
  return game;
}

void HostFixture::SetTweensRunning(bool running) { _tweener->running = running; }

void HostFixture::Step() {
  // The server's clock moves before the engine's, by the same amount: 20 ms here is 0.02 s below.
  // Peers are serviced last, after the host has had its frame.
  server.Advance(kFrameMs);
  runner.Step(static_cast<double>(kFrameMs) / 1000.0);
  for (Peer& peer : peers) peer.client->Service();
}

void HostFixture::RunFor(double seconds) {
  // Sums of 0.02 are not exact in binary; the slack of 1e-9 in the loop keeps a rounding error
  // from adding a frame. RunFor(0.5) is 25 frames, and a time between two frames is rounded up.
  const double end = Now() + seconds;
  while (Now() + 1e-9 < end) Step();
}

bool HostFixture::RunUntil(const std::function<bool()>& done, double maxSeconds) {
  const double end = Now() + maxSeconds;
  // The condition is tested before the clock, so one that already holds costs no frame, and the
  // last frame is still judged. It is called once per frame, so it may also do work for the test.
  while (!done()) {
    if (Now() >= end) return false;
    Step();
  }
  return true;
}

void HostFixture::OpenRoom(const HostOptions& options) {
  random = std::make_shared<platform::SeededRandom>(options.seed);
  // Rules and host hold raw pointers to the generator, so both are moved to the new one before the
  // room is created; otherwise they would not follow options.seed.
  rules.RandomSourceRef = random.get();
  host->RandomSourceRef = random.get();
  SetTweensRunning(options.settleTweens);

  auto player = std::make_shared<PlayerData>();
  player->FullName = "Host";
  player->SetPlayerLevel(4);
  std::shared_ptr<BasePreGameData> request = BaseGlobalClassFactory::Get().CreatePreGameData();
  request->PlayersType = options.playersType;
  request->TargetPlayersNum = options.targetPlayers;
  request->TurnTimeIndex = options.turnTimeIndex;
  request->GameValueIndex = 0;
  request->MatchmakingLevel = 0;
  request->RoundLimit = options.roundLimit;
  if (options.playersType == BaseGameData::GamePlayersType::Single) {
    room->StartSinglePlayerGame(player, request);
  } else {
    room->CreateEmptyGame(player, request, kRoomName, true);
  }
  // A failure here leaves this function but not its caller, whose next call of Game() then throws.
  ASSERT_TRUE(RunUntil([&] { return host->GameData() != nullptr; }, 20)) << "the host never got its room";
}

Peer& HostFixture::JoinPeer(const std::string& id, int seat) {
  // A deque keeps references to its elements valid when more are added at the end, so a test may
  // hold on to an earlier peer while others join.
  Peer& peer = peers.emplace_back();
  peer.id = id;
  peer.client = server.CreateClient();
  peer.client->SetAuthUserId(id);
  peer.client->SetAppVersion(kAppVersion);
  peer.client->Connect();
  EXPECT_TRUE(RunUntil([&] { return peer.client->IsConnectedAndReady(); }, 5)) << id << " never connected";
  // Set between connecting and joining, so the member enters the room with seat and name in place.
  peer.SetClientProperties(seat, id);
  peer.client->JoinRoom(kRoomName);
  // EXPECT and not ASSERT, since a function that returns a value cannot use the latter.
  EXPECT_TRUE(RunUntil([&] { return peer.client->InRoom(); }, 5)) << id << " never joined";
  Step();
  return peer;
}

MavoGameData& HostFixture::Game() const {
  auto* game = dynamic_cast<MavoGameData*>(host->GameData());
  // Throws instead of returning null. The reference is to the host's live state: writing through
  // it changes the game, and values needed for a later comparison must be copied first.
  if (!game) throw std::logic_error("the host holds no card-game state");
  return *game;
}

rt::PropertyTable HostFixture::RoomProperties() {
  // The offline room is not on the server, so its properties come from the client. With no room at
  // all the table is empty.
  if (auto info = server.FindRoom(kRoomName)) return info->properties;
  const rt::Room* offline = room->RealtimeClient()->CurrentRoom();
  return offline ? offline->Properties() : rt::PropertyTable{};
}

std::string HostFixture::Snapshot() const { return game_test::DumpState(Game()); }

MavoMovesData LegalMoveFor(const MavoGameData& gameData, int seat) {
  MavoGameDataManipulator probe;
  probe.GameRulesProxyRef = nullptr;
  MavoMovesData move;
  move.MoveMakingSeat = seat;
  // An open colour choice comes before any card, and is answered with colour 0.
  if (gameData.MustSelectColorToEndTurn) {
    move.TypeOfMove = BaseMovesData::MoveType::PlayerAction;
    move.SelectedColor = 0;
    return move;
  }
  const BaseGameClient* client = gameData.ClientBySeat(seat);
  if (client) {
    auto hand = gameData.CardsByPlayerID.find(client->ID);
    if (hand != gameData.CardsByPlayerID.end()) {
      for (const Card* card : hand->second) {
        MavoMovesData place;
        place.MoveMakingSeat = seat;
        place.TypeOfMove = BaseMovesData::MoveType::PlayerAction;
        place.TakeCardID = card->CardID;
        // Validation also applies the move, so each card is tried on its own copy: the caller's
        // state stays as it was, and one try cannot affect the next.
        std::unique_ptr<BaseGameData> copy = gameData.Clone();
        if (probe.ValidateAndApplyMove(dynamic_cast<MavoGameData&>(*copy), place, true).IsValid) return place;
      }
    }
  }
  // Reached when no card is accepted or the seat has no hand. MustPlayCard decides between
  // confirming and passing.
  move.TypeOfMove = gameData.MustPlayCard ? BaseMovesData::MoveType::ConfirmMove : BaseMovesData::MoveType::PassMove;
  return move;
}

}  // namespace host_test
