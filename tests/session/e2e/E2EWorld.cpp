/*
 * Runs whole online games in one process: a World owns the room service and a list of stations,
 * and each world step moves the service's time on before it steps the live stations in list order.
 * A station's step plays a move if its player is on turn, runs one engine frame, then carries out
 * any leave that an event asked for. Moves enter through the 3D view's EMoveMade event, and
 * results are read back from the player client's GameData(). The stations take turns with
 * process-wide state, so Use() must come before calls into a station's components.
 */
#include "session/e2e/E2EWorld.h"
#include "game/FactorySavedGameCodec.h"

#include <chrono>
#include <sstream>

#include "core/GameSettingsDefaults.h"
#include "game/BaseGlobalClassFactory.h"
#include "platform/base/Log.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "session/MavoGameDataComparer.h"

namespace e2e {

using GameState = BaseGameData::GameState;
using InfrMultiplayer::BaseMultiplayerMaster;

const char* ToString(ServiceKind kind) { return kind == ServiceKind::Loopback ? "loopback" : "mavo-realtime"; }

namespace {

// The station whose process-wide state is installed now; null before the first Use() and after
// that station is destroyed.
Station* g_current = nullptr;

// The first move the rules accept on a copy of the state: a colour when one is owed, a card of the
// hand, then ending the turn or taking a card.
std::unique_ptr<MavoMovesData> ChooseMove(const MavoGameData& game, int seat) {
  // Order is priority here, since the first accepted candidate wins. With a colour owed and three
  // cards in hand there are six: the colour, the three cards, ConfirmMove, PassMove.
  std::vector<MavoMovesData> candidates;
  auto add = [&](BaseMovesData::MoveType type, int card, int colour) {
    MavoMovesData move;
    move.TypeOfMove = type;
    move.MoveMakingSeat = seat;
    move.TakeCardID = card;
    move.SelectedColor = colour;
    candidates.push_back(move);
  };
  if (game.MustSelectColorToEndTurn) add(BaseMovesData::MoveType::PlayerAction, -1, 0);
  if (game.CurrentPlayersHand)
    for (const Card* card : *game.CurrentPlayersHand) add(BaseMovesData::MoveType::PlayerAction, card->CardID, -1);
  add(BaseMovesData::MoveType::ConfirmMove, -1, -1);
  add(BaseMovesData::MoveType::PassMove, -1, -1);
  MavoGameDataManipulator probe;
  for (const MavoMovesData& move : candidates) {
    // Each candidate gets a fresh clone because the probe applies the move to the state it is
    // handed; on a shared copy one try could affect the next.
    std::shared_ptr<BaseGameData> copy = game.Clone();
    // A throw from the rules counts as a refusal, so the next candidate is still tried.
    try {
      if (probe.ValidateAndApplyMove(dynamic_cast<MavoGameData&>(*copy), move, true).IsValid)
        return std::make_unique<MavoMovesData>(move);
    } catch (const std::exception&) {
    }
  }
  return nullptr;
}

}  // namespace

platform::Routine View2D::ArrangeFromGameData(std::shared_ptr<const BaseGameData>, std::shared_ptr<const BaseGameData>,
                                              std::shared_ptr<const BaseGameDataComparer>, std::string) {
  co_await platform::NextFrame{};
}

platform::Routine View3D::ArrangeFromGameData(std::shared_ptr<const BaseGameData>, std::shared_ptr<const BaseGameData>,
                                              std::shared_ptr<const BaseGameDataComparer>, std::string) {
  co_await platform::NextFrame{};
}

// A charge is counted for any negative offset, even when the balance stops at zero: 50 coins with
// an offset of -100 leaves 0 and adds one charge.
void Database::ModifyCoins(std::int32_t offset, CurrencySpendType, CurrencySourceType) {
  if (offset < 0) ++Charges;
  Record.GoldCoins = std::max(0, Record.GoldCoins + offset);
}

// ---- station --------------------------------------------------------------------------------------------

Station::Station(World& world, std::string id, int index, std::shared_ptr<platform::MemoryPreferenceStore> store)
    : Owner(world),
      Id(std::move(id)),
      Index(index),
      Store(store ? std::move(store) : std::make_shared<platform::MemoryPreferenceStore>()),
      Random(std::make_shared<platform::SeededRandom>(world.Seed * 131 + static_cast<std::uint64_t>(index) * 7 + 1)) {
  // Installs the id and preference store before any component is created. Settings is still null
  // at this point, which is why Use() runs again further down.
  Use();
  Records.Record.FullName = "Player " + Id;
  Records.Record.GoldCoins = 5000;
  NoInternet.popupName = "NoInternet";
  Disconnected.popupName = "DisconnectedAfter2UnplayedTurns";
  Reconnecting.popupName = "Reconnecting";

  Runner.GetScene().Build([&] {
    platform::GameObject& object = Runner.GetScene().CreateObject("Station " + Id);
    Settings = &object.AddComponent<MavoGameSettings>();
    FillDefaultGameSettings(*Settings);
    Settings->LocalStorageVersion = "e2e_";
    Settings->ConnectUsingDatabaseID = false;
    Storage = &object.AddComponent<MavoLocalStorage>();
    // Settings and storage refer to each other, so both links are made here, after both exist and
    // before either Init().
    Settings->LocalStorageRef = Storage;
    Storage->BaseGameSettingsRef = Settings;
    Storage->SavedGameCodecRef = std::make_shared<FactorySavedGameCodec>();
    Names = &object.AddComponent<NonHumanPlayerInfoGenerator>();
    FillDefaultNonHumanPlayerInfo(*Names);
    Connectivity = &object.AddComponent<InfrMultiplayer::ConnectivityMaster>();
    Room = &object.AddComponent<MavoMultiplayerMaster>();
    Host = &object.AddComponent<MavoMasterClient>();
    AI = &object.AddComponent<MavoAIWrapper>();
    Client = &object.AddComponent<MavoSlaveClient>();
  });
  Settings->Init();
  Storage->Init();
  // Now that Settings exists, this puts the real instance into BaseGameSettings::Instance in place
  // of the null from the first call.
  Use();

  Rules.GameRulesProxyRef = &world.Registries.Rules;
  // The rules and the host draw from this one source, so the order of their draws matters. Its
  // seed depends on the world and the index: with world seed 77, stations 0 and 1 get 10088 and
  // 10095.
  Rules.RandomSourceRef = Random.get();
  auto client = world.MakeClient();
  // Borrowed pointer, taken before ownership moves to the room; tests hand it to the loopback
  // server to drop or freeze this station's connection.
  Service = client.get();
  Room->SetRealtimeClient(std::move(client));
  // Over real sockets the service's clock is the wall clock, while every timer here runs on the stepped
  // game clock: turn ends would come early or late with the machine's load. The room clock follows the
  // world's stepped time instead, the same on every station.
  if (world.Network) Room->GetRoomClock().NetworkTimeSource = [&world] { return 1'000'000.0 + world.Time; };
  Connectivity->NetworkAppVersion = "e2e-1";
  Connectivity->GameSettingsRef = Settings;
  Connectivity->DatabaseMasterRef = &Records;
  Room->GameSettingsRef = Settings;
  Room->LocalStorageRef = Storage;
  Room->ConnectivityMasterRef = Connectivity;
  Room->DatabaseMasterRef = &Records;
  Room->NoInternetInGamePopup = &NoInternet;
  Room->ReconnectingPopup = &Reconnecting;
  Room->DisconnectedAfter2UnplayedTurnsPopupRef = &Disconnected;
  AI->GameDataManipulatorRef = &Rules;
  AI->GameRulesProxyRef = &world.Registries.Rules;
  Host->NonHumanPlayerInfoGeneratorRef = Names;
  Host->LocalStorageRef = Storage;
  Host->BaseGameDataManipulatorRef = &Rules;
  Host->BaseGameRulesProxyRef = &world.Registries.Rules;
  Host->MultiplayerMasterRef = Room;
  Host->BaseGameSettingsRef = Settings;
  Host->BaseAIWrapperRef = AI;
  Host->RandomSourceRef = Random.get();
  Client->ProfileStripViewRef = &Profile;
  Client->LocalStorageRef = Storage;
  Client->GameView2DRef = &Table2D;
  Client->GameView3DRef = &Table3D;
  Client->DatabaseMasterRef = &Records;
  Client->MultiplayerMasterRef = Room;
  Client->BaseGameDataManipulatorRef = &Rules;
  Client->BaseGameRulesProxyRef = &world.Registries.Rules;
  Client->BaseGameSettingsRef = Settings;
  Client->RateUsViewRef = &Rate;
  Client->NoInternetInGamePopupViewRef = &NoInternet;
  Client->DisconnectedAfter2UnplayedTurnsPopupRef = &Disconnected;
  // Every reference between the components is set before the first of these Init() calls; a new
  // one belongs above this line.
  Room->Init();
  AI->Init();
  Host->Init();
  Client->Init();

  // The flow controller's part.
  Client->ELeaveGame.Subscribe([this](bool, bool, bool) {
    ++Leaves;
    // Only noted here, because the event is raised from inside the client's own code. RunFlow()
    // leaves the room and resets the client once the engine frame is over.
    _pendingLeave = true;
  });
  Room->EAbortConnection.Subscribe([this](bool, bool, bool) {
    ++Aborts;
    _pendingLeave = true;
  });
  Connectivity->ENetworkError.Subscribe([this] {
    ++NetworkErrors;
    // Handled at once, unlike the two leave events; the argument tells the room whether storage
    // holds a saved game.
    Room->Disconnection(Storage->SavedGameData() != nullptr);
  });
  Room->EFocusDisconnection.Subscribe([this] { Host->StopAllTimers(); });
}

Station::~Station() {
  // Otherwise the next Use() would write the in-game id into a destroyed station.
  if (g_current == this) g_current = nullptr;
}

void Station::Use() {
  // The in-game id may have changed while the outgoing station ran, so it is saved back there
  // before this station's id replaces it. Calling Use() twice in a row on one station therefore
  // keeps such a change.
  if (g_current) g_current->Id = BaseMultiplayerMaster::PlayerInGameID();
  g_current = this;
  BaseMultiplayerMaster::SetPlayerInGameID(Id);
  platform::SetPreferenceStore(Store);
  BaseGameSettings::Instance = Settings;
  IPopupManager::Instance = &Popups;
  BaseAnalyticsMaster::Instance = &Analytics;
}

void Station::Step(double seconds) {
  // A frozen station runs no frame at all and its engine clock stands still, while the service and
  // the other stations go on.
  if (Frozen) return;
  Use();
  PlayIfMyTurn();
  // With HoldTime the frame still runs, but with zero seconds, so the engine's clock does not
  // advance.
  Runner.Step(HoldTime ? 0.0 : seconds);
  RunFlow();
  // GameEnded() stays true once FinalState is set, so the second test is what keeps the first
  // captured state from being replaced.
  if (GameEnded() && !FinalState) FinalState = Client->GameData();
}

void Station::PlayNow(int targetPlayers) {
  Use();
  std::shared_ptr<BasePreGameData> request = BaseGlobalClassFactory::Get().CreatePreGameData();
  request->PlayersType = BaseGameData::GamePlayersType::Multiplayer;
  request->TargetPlayersNum = targetPlayers;
  request->GameValueIndex = 1;
  request->TurnTimeIndex = 2;
  request->MatchmakingLevel = 0;
  request->ForceExactParams = true;
  // The room gets a copy of the record, so later coin changes in Records do not show in this
  // object.
  auto player = std::make_shared<PlayerData>(Records.Record);
  Room->SeatAtFirstAvailablePlace(player, request, 3);
}

void Station::ReenterOnStart() {
  Use();
  if (Storage->SavedGameData()) Room->TryReenteringGameOnAppStart();
}

// Null both without a state and when the state is of another type. The pointer is borrowed: do not
// keep it across a step, as the client may replace its state.
const MavoGameData* Station::Shown() const { return dynamic_cast<const MavoGameData*>(Client->GameData().get()); }

const BaseGameClient* Station::Me() const {
  const MavoGameData* game = Shown();
  if (!game) return nullptr;
  const auto found = game->ClientsByIDs.find(Id);
  return found == game->ClientsByIDs.end() ? nullptr : found->second;
}

bool Station::GameEnded() const {
  const MavoGameData* game = Shown();
  return FinalState || (game && game->State == GameState::Ended);
}

void Station::PlayIfMyTurn() {
  const MavoGameData* game = Shown();
  const BaseGameClient* me = Me();
  // A seat whose state is no longer ActiveHuman is left alone, so a station does not play for a
  // seat the computer has taken over.
  if (!AutoPlay || !game || !me || game->State != GameState::Ongoing || game->CurrentSeat != me->Seat ||
      me->ActivityState != BaseGameClient::ClientState::ActiveHuman || game->CurrentTurnNum < 0)
    return;
  const double now = Runner.GetEngine().GetClock().Time();
  // Measured on the station's own engine clock, so held time does not count. The initial -1 lets
  // the first move go at once; after that, 0.2 s at 0.05 s a step means about four frames between
  // moves.
  if (_lastMoveTime >= 0 && now - _lastMoveTime < ThinkSec) return;
  std::unique_ptr<MavoMovesData> move = ChooseMove(*game, me->Seat);
  // The move time is not updated here, so the search is repeated on the next step.
  if (!move) return;
  _lastMoveTime = now;
  ++MovesMade;
  // The real seat was needed only for the rule check; the move leaves through the view's event
  // with -1 instead.
  move->MoveMakingSeat = -1;
  Table3D.EMoveMade(*move);
}

void Station::RunFlow() {
  if (!_pendingLeave) return;
  // Cleared before the calls below, so a leave event they raise is kept for the next step. A leave
  // and an abort in the same frame lead to a single pass.
  _pendingLeave = false;
  // Captured before the reset, because Step() looks for the final state only after this method
  // returns.
  if (GameEnded() && !FinalState) FinalState = Client->GameData();
  Room->LeaveRoom("ResetFlow");
  Client->ResetSlaveClient(false);
}

// ---- world ------------------------------------------------------------------------------------------------

World::World(ServiceKind kind, std::uint64_t seed, platform::realtime::LoopbackSettings loopback)
    : Kind(kind), Seed(seed), DataDir(true) {
  platform::Log::SetStderrEnabled(false);
  if (kind == ServiceKind::Loopback) {
    Loopback = std::make_unique<platform::realtime::LoopbackServer>(loopback);
  } else {
    servers::realtime::ServerSettings settings;
    // Port 0 lets the system pick a free port; MakeClient() asks the running server which one it
    // got.
    settings.port = 0;
    settings.threads = 2;
    settings.authThreads = 1;
    settings.credentialDb = ":memory:";
    Network = std::make_unique<servers::realtime::RealtimeServer>(settings);
    std::string error;
    // ADD_FAILURE marks the test failed and carries on; the fatal assertions return from the
    // function and cannot be used in a constructor.
    if (!Network->Start(&error)) ADD_FAILURE() << "mavo-realtime did not start: " << error;
  }
}

World::~World() {
  for (auto& station : Stations) {
    if (!station) continue;
    station->Use();
    // All of the station's components sit on this one object. It is destroyed, and one more frame
    // run, while the station's own process-wide state is installed.
    station->Runner.GetScene().Destroy(station->Client->Object());
    station->Runner.Step();
  }
  // The stations own clients of the service, so they go before the server stops. The instance
  // pointers cleared below pointed into them.
  Stations.clear();
  if (Network) Network->Stop();
  IPopupManager::Instance = nullptr;
  BaseAnalyticsMaster::Instance = nullptr;
  BaseGameSettings::Instance = nullptr;
  platform::SetPreferenceStore(nullptr);
}

std::unique_ptr<platform::realtime::RealtimeClient> World::MakeClient() {
  if (Loopback) return Loopback->CreateClient();
  platform::realtime::NetworkSettings settings;
  settings.port = Network->Port();
  // All network clients share this signal, so Step() can wait for traffic to any station in one
  // place.
  settings.wake = Wake;
  return platform::realtime::MakeNetworkClient(settings);
}

Station& World::AddStation(const std::string& id) {
  Stations.push_back(std::make_unique<Station>(*this, id, static_cast<int>(Stations.size()), nullptr));
  return *Stations.back();
}

void World::Kill(Station& station) {
  for (auto& slot : Stations) {
    if (slot.get() != &station) continue;
    station.Use();
    // Saved before the reset destroys the station. Sharing the store keeps its contents alive for
    // Restart(); the caller's reference is invalid after this call.
    Killed.emplace_back(station.Id, station.Store);
    slot.reset();  // its engine, client and socket go with it
    return;
  }
}

Station& World::Restart(const std::string& id) {
  for (auto it = Killed.begin(); it != Killed.end(); ++it) {
    if (it->first != id) continue;
    auto store = it->second;
    Killed.erase(it);
    // Kill() leaves its slot empty, so the restarted station gets a new index and with it another
    // random sequence: killing station 1 of two brings it back as index 2.
    Stations.push_back(std::make_unique<Station>(*this, id, static_cast<int>(Stations.size()), std::move(store)));
    return *Stations.back();
  }
  ADD_FAILURE() << "no killed station " << id;
  // A reference has to be returned, so an unknown id yields a new station with an empty store, in
  // a test already marked failed.
  return AddStation(id);
}

std::vector<Station*> World::Live() const {
  std::vector<Station*> live;
  for (const auto& station : Stations)
    if (station) live.push_back(station.get());
  return live;
}

void World::Step(double seconds) {
  Time += seconds;
  // Time moves before any station runs, so all of them see the same time within a frame. Adding
  // 0.5 rounds to whole milliseconds: 0.05 s becomes 50.5 and is cut to 50.
  if (Loopback) Loopback->Advance(static_cast<std::int64_t>(seconds * 1000.0 + 0.5));
  for (Station* station : Live()) station->Step(seconds);
  // Over real sockets: let what is in flight arrive, until the line has been quiet for 2 ms (at most
  // 30 ms a frame), so game time does not run far ahead of the traffic.
  if (Network)
    for (int i = 0; i < 15 && Wake->WaitFor(&_seen, std::chrono::milliseconds(2)); ++i) {
    }
}

void World::RunFor(double seconds, double step) {
  const int frames = static_cast<int>(seconds / step + 0.5);
  for (int i = 0; i < frames; ++i) Step(step);
}

bool World::RunUntil(const std::function<bool()>& done, double maxSeconds, double step) {
  // Rounded to the nearest whole frame: 30 s at 0.05 s gives 600. The condition is tested before
  // each step and once after the last, so one that already holds costs no step.
  const int frames = static_cast<int>(maxSeconds / step + 0.5);
  for (int i = 0; i < frames; ++i) {
    if (done()) return true;
    Step(step);
  }
  return done();
}

bool World::Gather(Station& station, int seats, double maxSeconds) {
  // The others' engine clocks stand still while this station finds its seat, so joining does not
  // use up time on them; the service's clock keeps moving.
  for (Station* other : Live()) other->HoldTime = other != &station;
  station.PlayNow(seats);
  const bool seated = RunUntil(
      [&] { return station.Room->GetRoomConnectionState() == InfrMultiplayer::BaseMultiplayerMaster::RoomConnectionState::InRoom; },
      maxSeconds);
  // Released even when the station was not seated in time, so a failed join leaves nobody held.
  for (Station* other : Live()) other->HoldTime = false;
  return seated;
}

::testing::AssertionResult SameFinishedGame(const std::vector<Station*>& stations) {
  std::string reference;
  for (Station* station : stations) {
    if (!station->FinalState) return ::testing::AssertionFailure() << station->Id << " did not see the game end";
    const auto& game = *station->FinalState;
    if (!game.ClientsByIDs.contains(station->Id)) return ::testing::AssertionFailure() << station->Id << " is not in its final state";
    std::ostringstream scores;
    // Builds a line such as "0:PL_p0 1:PL_p1 turn 42", and the first station's line becomes the
    // reference. Who sits where and the last turn number are compared; ranks and coins are not.
    for (const auto& [seat, client] : game.ClientsBySeats) scores << seat << ":" << client->IDKey() << " ";
    scores << "turn " << game.CurrentTurnNum;
    if (reference.empty()) reference = scores.str();
    if (scores.str() != reference)
      return ::testing::AssertionFailure() << station->Id << " ended with " << scores.str() << ", others with " << reference;
  }
  return ::testing::AssertionSuccess();
}

}  // namespace e2e
