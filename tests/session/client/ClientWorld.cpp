/*
 * Plays multiplayer games between several simulated devices in one process, all connected to one
 * server object. Each device has its own runner, preference store, settings and recording views,
 * but the game reaches some services through static instances. Device::Use must therefore point
 * these at a device before its code runs, and Device::Step does so each time. A world step
 * advances the server, then lets each device in turn make a move, run a frame and act on what its
 * client asked for. StartGame takes the added devices from no room to an ongoing game.
 */
#include "ClientWorld.h"
#include "game/FactorySavedGameCodec.h"

#include <algorithm>
#include <stdexcept>

#include "core/GameSettingsDefaults.h"
#include "game/BaseGlobalClassFactory.h"
#include "game/MavoMovesData.h"
#include "platform/engine/Awaitables.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "session/MavoGameDataComparer.h"

namespace client_test {

namespace {

using GameState = BaseGameData::GameState;

// The first move the rules accept on a copy of the state: a card from the hand, a colour when one is owed,
// the end of the turn, and taking cards last.
std::unique_ptr<MavoMovesData> ChooseMove(const MavoGameData& game, int seat) {
  std::vector<MavoMovesData> candidates;
  auto add = [&](BaseMovesData::MoveType type, int card, int colour) {
    MavoMovesData move;
    move.TypeOfMove = type;
    move.MoveMakingSeat = seat;
    move.TakeCardID = card;
    move.SelectedColor = colour;
    candidates.push_back(move);
  };
  // Colour 0 is the only one tried, and it goes ahead of the hand because the first accepted
  // candidate wins.
  if (game.MustSelectColorToEndTurn) add(BaseMovesData::MoveType::PlayerAction, -1, 0);
  for (const Card* card : *game.CurrentPlayersHand) add(BaseMovesData::MoveType::PlayerAction, card->CardID, -1);
  add(BaseMovesData::MoveType::PassMove, -1, -1);
  add(BaseMovesData::MoveType::ConfirmMove, -1, -1);
  MavoGameDataManipulator probe;
  probe.GameRulesProxyRef = nullptr;
  for (const MavoMovesData& move : candidates) {
    // Validation also applies the move, so each candidate gets a fresh clone. Neither the game on
    // show nor the next candidate is touched by an earlier try.
    std::shared_ptr<BaseGameData> copy = game.Clone();
    auto& mavo = dynamic_cast<MavoGameData&>(*copy);
    if (probe.ValidateAndApplyMove(mavo, move, true).IsValid) return std::make_unique<MavoMovesData>(move);
  }
  // PlayIfMyTurn takes null as no move and does not restart the thinking time, so it tries again
  // at the next step.
  return nullptr;
}

}  // namespace

// ---- fakes -------------------------------------------------------------------------------------

void RecordingView2D::SetLastKnownGameData(std::shared_ptr<const BaseGameData> gameData, const std::string& playerID) {
  MyID = playerID;
  const auto found = gameData->ClientsByIDs.find(playerID);
  // Move numbers are noted only for a player listed in an ongoing game. Repeats are kept, so a
  // test can see the same state being set twice.
  if (found != gameData->ClientsByIDs.end() && gameData->State == GameState::Ongoing)
    ArrangedMyMoves.push_back(found->second->CurrentMoveNum);
}

platform::Routine RecordingView2D::ArrangeFromGameData(std::shared_ptr<const BaseGameData>, std::shared_ptr<const BaseGameData>,
                                                       std::shared_ptr<const BaseGameDataComparer>, std::string) {
  // Counted before the wait, so an arrangement that is cut short still counts. The one frame keeps
  // the view's work from ending at once.
  ++Arrangements;
  co_await platform::NextFrame{};
}

platform::Routine RecordingView3D::ArrangeFromGameData(std::shared_ptr<const BaseGameData>, std::shared_ptr<const BaseGameData>,
                                                       std::shared_ptr<const BaseGameDataComparer>, std::string) {
  ++Arrangements;
  co_await platform::NextFrame{};
}

void CountingDatabase::ModifyCoins(std::int32_t offset, CurrencySpendType, CurrencySourceType) {
  // Fees hold the amount taken: an offset of -100 is kept as 100, and a credit of 100 as -100. The
  // entry is the full amount even when the balance stops at 0.
  Fees.push_back(-offset);
  Record.GoldCoins = std::max(0, Record.GoldCoins + offset);
}

void CountingDatabase::ModifyXPScoreAndCoins(std::int32_t xp, std::int32_t score, std::int32_t coins) {
  Rewards.emplace_back(xp, score, coins);
  Record.XP += xp;
  Record.Score += score;
  // Added without the floor at 0 that ModifyCoins applies.
  Record.GoldCoins += coins;
}

void RecordingPopups::ShowPopup(std::shared_ptr<PopupData> popupData, bool) {
  Lines.push_back((popupData->TitleKey.empty() ? "toast " + popupData->ContentKey : "popup " + popupData->TitleKey));
  // The move comes last because the line above still reads the data.
  LastPopup = std::move(popupData);
}

int RecordingPopups::Count(const std::string& line) const {
  return static_cast<int>(std::count(Lines.begin(), Lines.end(), line));
}

void RecordingAnalytics::SendGameEvent(const BaseGameData*, GameAnalyticsMoment moment) {
  Lines.push_back(std::string(EnumToName(moment)));
}

int RecordingAnalytics::Count(const std::string& line) const {
  return static_cast<int>(std::count(Lines.begin(), Lines.end(), line));
}

int RecordingAnalytics::CountStartingWith(const std::string& prefix) const {
  return static_cast<int>(
      std::count_if(Lines.begin(), Lines.end(), [&](const std::string& line) { return line.rfind(prefix, 0) == 0; }));
}

// ---- a device ----------------------------------------------------------------------------------

Device::Device(World& world, std::string id, int index, const std::function<void(Device&)>& beforeInit)
    : Owner(world), Id(std::move(id)) {
  // Both of these are process-wide and must belong to this device before its components are built.
  // Use sets them again later, together with the instances that need Settings to exist.
  InfrMultiplayer::BaseMultiplayerMaster::SetPlayerInGameID(Id);
  platform::SetPreferenceStore(Store);
  Database.Record.FullName = "Player " + Id;
  Database.Record.GoldCoins = 5000;
  NoInternet.popupName = "NoInternet";
  Disconnected.popupName = "DisconnectedAfter2UnplayedTurns";

  Runner.GetScene().Build([&] {
    platform::GameObject& object = Runner.GetScene().CreateObject("Device " + Id);
    Settings = &object.AddComponent<MavoGameSettings>();
    FillDefaultGameSettings(*Settings);
    // Gives each device its own value by index, client0_ for the first and client1_ for the
    // second.
    Settings->LocalStorageVersion = "client" + std::to_string(index) + "_";
    Settings->ConnectUsingDatabaseID = false;
    Storage = &object.AddComponent<MavoLocalStorage>();
    Settings->LocalStorageRef = Storage;
    Storage->BaseGameSettingsRef = Settings;
    Storage->SavedGameCodecRef = std::make_shared<FactorySavedGameCodec>();
    Names = &object.AddComponent<NonHumanPlayerInfoGenerator>();
    Connectivity = &object.AddComponent<InfrMultiplayer::ConnectivityMaster>();
    Room = &object.AddComponent<MavoMultiplayerMaster>();
    Host = &object.AddComponent<MavoMasterClient>();
    AI = &object.AddComponent<MavoAIWrapper>();
    Client = &object.AddComponent<MavoSlaveClient>();
  });
  Settings->Init();
  Storage->Init();
  // From here on the static instances are this device's, so the Init calls below find its
  // settings, popups and analytics.
  Use();

  // The manipulator has its own settings, filled here once Settings->Init has run. The beforeInit
  // hook comes later, so a hook that assigns new values to Settings must assign them here too.
  Rules.Settings.AvailableSeats = Settings->AvailableSeats;
  Rules.Settings.TurnsToKickInactivePlayer = Settings->TurnsToKickInactivePlayer;
  Rules.Settings.TimeBetweenRounds = Settings->TimeBetweenRounds;
  Rules.Settings.GameTimesLowToHigh = Settings->GameTimesLowToHigh;
  Rules.Settings.RoundStructure = static_cast<TurnMechanicsSettings::GameRoundStructure>(Settings->RoundStructure);
  Rules.RoomClockRef = Room;
  Rules.GameRulesProxyRef = &world.Registries.Rules;

  Connectivity->NetworkAppVersion = "client-test";
  Connectivity->GameSettingsRef = Settings;
  // Named after the device id, so devices sharing the data directory do not share a credential.
  Connectivity->CredentialPath = world.DataDir / ("credential-" + Id);
  Room->GameSettingsRef = Settings;
  Room->LocalStorageRef = Storage;
  Room->ConnectivityMasterRef = Connectivity;
  Room->DatabaseMasterRef = &Database;
  Room->NoInternetInGamePopup = &NoInternet;
  Room->DisconnectedAfter2UnplayedTurnsPopupRef = &Disconnected;
  // Each device gets its own client of the one server, which is how the devices meet.
  Room->SetRealtimeClient(world.Server.CreateClient());

  AI->GameDataManipulatorRef = &Rules;
  AI->GameRulesProxyRef = &world.Registries.Rules;
  Host->NonHumanPlayerInfoGeneratorRef = Names;
  Host->LocalStorageRef = Storage;
  Host->BaseGameDataManipulatorRef = &Rules;
  Host->BaseGameRulesProxyRef = &world.Registries.Rules;
  Host->MultiplayerMasterRef = Room;
  Host->BaseGameSettingsRef = Settings;
  Host->BaseAIWrapperRef = AI;
  Host->RandomSourceRef = world.Random.get();

  Client->ProfileStripViewRef = &Profile;
  Client->LocalStorageRef = Storage;
  Client->GameView2DRef = &View2D;
  Client->GameView3DRef = &View3D;
  Client->DatabaseMasterRef = &Database;
  Client->MultiplayerMasterRef = Room;
  Client->BaseGameDataManipulatorRef = &Rules;
  Client->BaseGameRulesProxyRef = &world.Registries.Rules;
  Client->BaseGameSettingsRef = Settings;
  Client->RateUsViewRef = &RateUs;
  Client->NoInternetInGamePopupViewRef = &NoInternet;
  Client->DisconnectedAfter2UnplayedTurnsPopupRef = &Disconnected;
  // The hook sees a device that is fully wired, with settings and storage initialised, but before
  // Init has run on the room, AI, host and client.
  if (beforeInit) beforeInit(*this);

  Room->Init();
  AI->Init();
  Host->Init();
  Client->Init();

  // The flow controller's side, done between frames as the flow does it after the event.
  Client->ELeaveGame.Subscribe([this](bool active, bool deleteLast, bool toMenu) {
    Leaves.emplace_back(active, deleteLast, toMenu);
    // Only noted here, because leaving at once would reset the client while it is still raising
    // this event. RunFlow does it after the frame.
    _pendingLeave = true;
  });
  Client->EPlayAgainInSameRoom.Subscribe([this](std::shared_ptr<BaseGameData>) {
    ++PlayAgainInSameRoomRequests;
    // With ConfirmPlayAgainInSameRoom off, the request is counted but not confirmed.
    _pendingPlayAgainConfirm = ConfirmPlayAgainInSameRoom;
  });
}

Device::~Device() = default;

// Call this before working on a device directly, since the static state still belongs to whichever
// device was used last.
void Device::Use() {
  InfrMultiplayer::BaseMultiplayerMaster::SetPlayerInGameID(Id);
  platform::SetPreferenceStore(Store);
  BaseGameSettings::Instance = Settings;
  IPopupManager::Instance = &Popups;
  BaseAnalyticsMaster::Instance = &Analytics;
}

// Null while the client has no game data or has data of another type. The pointer is borrowed, so
// fetch it again after a step instead of keeping it.
const MavoGameData* Device::Shown() const { return dynamic_cast<const MavoGameData*>(Client->GameData().get()); }

// Null without a game, and also when the game does not list this device's id.
const BaseGameClient* Device::Me() const {
  const MavoGameData* game = Shown();
  if (!game) return nullptr;
  const auto found = game->ClientsByIDs.find(Id);
  return found == game->ClientsByIDs.end() ? nullptr : found->second;
}

bool Device::InRoom() const { return Room->InRoom(); }

void Device::RunFlow() {
  if (_pendingLeave) {
    // Cleared before acting, so a request raised by the calls below is kept for the next step.
    _pendingLeave = false;
    Room->LeaveRoom("ResetFlow");
    Client->ResetSlaveClient(false);
  }
  if (_pendingPlayAgainConfirm) {
    _pendingPlayAgainConfirm = false;
    Client->PlayAgainInSameRoomConfirmed();
  }
}

void Device::PlayIfMyTurn() {
  const MavoGameData* game = Shown();
  const BaseGameClient* me = Me();
  if (!AutoPlay || !game || !me || game->State != GameState::Ongoing || game->CurrentSeat != me->Seat ||
      me->ActivityState != BaseGameClient::ClientState::ActiveHuman || game->CurrentTurnNum < 0)
    return;
  const double now = Runner.GetEngine().GetClock().Time();
  // Measured in game time: with a ThinkSec of 2 and a move at 10, the next can come at 12. A
  // negative _lastMoveTime skips the wait.
  if (_lastMoveTime >= 0 && now - _lastMoveTime < ThinkSec) return;
  std::unique_ptr<MavoMovesData> move = ChooseMove(*game, me->Seat);
  if (!move) return;
  _lastMoveTime = now;
  ++MovesMade;
  move->MoveMakingSeat = -1;  // the table leaves the seat to the client
  View3D.EMoveMade(*move);
}

void Device::Step(double seconds) {
  Use();
  // A frozen device runs no frames, so its clock stands still while the server and the other
  // devices go on.
  if (Frozen) return;
  // The move goes in before the frame, so that the same step can already work on it.
  PlayIfMyTurn();
  Runner.Step(seconds);
  RunFlow();
}

// ---- the world ---------------------------------------------------------------------------------

World::World() { MavoGameDataComparer::RegisterWith(Registries.Factory); }

World::~World() {
  for (auto& device : Devices) {
    // Tearing down a client may reach the static instances, so its own device must be the current
    // one.
    device->Use();
    // The device's components were all added to one object, so the room, host and AI go with the
    // client. The frame that follows runs while all the devices still exist.
    device->Runner.GetScene().Destroy(device->Client->Object());
    device->Runner.Step();
  }
  Devices.clear();
  // These were set to members of a device, and the devices are gone by now.
  IPopupManager::Instance = nullptr;
  BaseAnalyticsMaster::Instance = nullptr;
  BaseGameSettings::Instance = nullptr;
}

Device& World::AddDevice(const std::string& id, const std::function<void(Device&)>& beforeInit) {
  // The size before the push is the new index, 0 for the first device. Devices are held by
  // pointer, so their addresses stay valid when the list grows, as their event handlers need.
  Devices.push_back(std::make_unique<Device>(*this, id, static_cast<int>(Devices.size()), beforeInit));
  return *Devices.back();
}

void World::Step(double seconds) {
  // The server counts whole milliseconds and the rest is cut off: 0.25 gives 250, while 0.0625
  // gives 62.
  Server.Advance(static_cast<std::int64_t>(seconds * 1000));
  for (auto& device : Devices) device->Step(seconds);
}

bool World::RunUntil(const std::function<bool()>& done, double maxSeconds, double step) {
  // At most maxSeconds of world time: 20 seconds in steps of 0.5 make 40 steps, with done() asked
  // before each and once after the last.
  for (double t = 0; t < maxSeconds; t += step) {
    if (done()) return true;
    Step(step);
  }
  return done();
}

// A device with no game yet makes this false; with no devices at all it is true.
bool World::AllShow(BaseGameData::GameState state) const {
  for (const auto& device : Devices)
    if (!device->Shown() || device->Shown()->State != state) return false;
  return true;
}

void World::StartGame(int targetPlayers, int turnTimeIndex) {
  // Makes a new object for each call, so the devices ask for the same game without sharing a
  // request.
  auto request = [&] {
    std::shared_ptr<BasePreGameData> preGame = BaseGlobalClassFactory::Get().CreatePreGameData();
    preGame->PlayersType = BaseGameData::GamePlayersType::Multiplayer;
    preGame->TargetPlayersNum = targetPlayers;
    preGame->TurnTimeIndex = turnTimeIndex;
    preGame->GameValueIndex = 0;
    preGame->MatchmakingLevel = 0;
    preGame->RoundLimit = 0;
    preGame->Name = kRoomName;
    return preGame;
  };
  // At least one device must have been added, as front() needs a list that is not empty.
  Device& first = *Devices.front();
  first.Use();
  // The record is a member of the device, so the shared pointer gets a deleter that does nothing.
  // The device must outlive whatever keeps the pointer.
  first.Room->CreateEmptyGame(std::shared_ptr<PlayerData>(&first.Database.Record, [](PlayerData*) {}), request(), kRoomName, true);
  if (!RunUntil([&] { return first.Shown() != nullptr; }, 20)) throw std::runtime_error("the first device never got its room");
  // One at a time, each showing the game before the next asks, so devices join in the order they
  // were added.
  for (std::size_t i = 1; i < Devices.size(); ++i) {
    Device& device = *Devices[i];
    device.Use();
    device.Room->JoinGame(request(), 0, std::shared_ptr<PlayerData>(&device.Database.Record, [](PlayerData*) {}));
    if (!RunUntil([&] { return device.Shown() != nullptr; }, 20)) throw std::runtime_error(device.Id + " never joined");
  }
  if (!RunUntil([&] { return AllShow(GameState::Ongoing); }, 60)) throw std::runtime_error("the game never started");
}

}  // namespace client_test
