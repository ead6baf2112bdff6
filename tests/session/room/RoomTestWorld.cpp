/*
 * Runs a loopback server and simulated devices in one process and turns what their sessions report
 * into text lines that tests can compare. World::Step advances the server first and then the
 * devices. The in-game id, preference store and settings instance are process-wide, so Device::Use
 * must install a device's own before its code runs. The Device constructor wires the components,
 * puts a recording client around the real one, runs the Init calls and then subscribes to the
 * events. Teardown goes the other way: devices are destroyed while the world's recorders and
 * server still exist.
 */
#include "session/room/RoomTestWorld.h"

#include <algorithm>

#include "core/GameSettingsDefaults.h"
#include "game/BaseGlobalClassFactory.h"
#include "platform/base/Log.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"

namespace room_test {

using InfrMultiplayer::BaseMultiplayerMaster;

namespace {
// Use writes the process-wide id back through this pointer, so it must not outlive its device; the
// Device destructor resets it to null.
Device* g_current = nullptr;  // the device whose id the process-wide in-game id holds
}

// ---- recorders --------------------------------------------------------------------------------------

void RecordingAnalytics::SendGameEvent(const BaseGameData*, GameAnalyticsMoment moment) {
  Lines.push_back(std::string("Game ") + EnumToText(moment));
}

void RecordingAnalytics::SendDebugEvent(const std::string& debugAction, const std::vector<std::string>& keys,
                                        const std::vector<std::string>& values) {
  std::string line = "Debug " + debugAction;
  // A key without a value keeps its place: keys a, b with the single value 1 give " a=1 b=".
  // Surplus values are dropped.
  for (std::size_t i = 0; i < keys.size(); ++i) line += " " + keys[i] + "=" + (i < values.size() ? values[i] : "");
  Lines.push_back(line);
}

bool RecordingAnalytics::Has(const std::string& prefix) const { return Count(prefix) > 0; }

int RecordingAnalytics::Count(const std::string& prefix) const {
  // Matches by prefix, so "Chat wow" counts both "Chat wow ai" and "Chat wow human".
  return static_cast<int>(std::count_if(Lines.begin(), Lines.end(), [&](const std::string& l) { return l.rfind(prefix, 0) == 0; }));
}

// Unlike the analytics recorder, this needs the whole line to match.
bool RecordingPopups::Has(const std::string& line) const { return std::find(Lines.begin(), Lines.end(), line) != Lines.end(); }

void PropertyRecorder::OnRoomPropertiesUpdate(const platform::realtime::PropertyChanges& changed) {
  std::string line;
  // A key without a value is a deletion: A set and B removed give "A -B". An empty change set
  // still records an empty line, so the number of lines equals the number of notifications.
  for (const auto& [key, value] : changed) line += (line.empty() ? "" : " ") + (value ? key : "-" + key);
  Writes.push_back(line);
}

// ---- device -------------------------------------------------------------------------------------------

Device::Device(World& world, std::string id, int index, std::shared_ptr<platform::MemoryPreferenceStore> store)
    : Owner(world), Id(std::move(id)), Store(store ? std::move(store) : std::make_shared<platform::MemoryPreferenceStore>()) {
  // Comes first so that the id and the preference store are this device's own while its components
  // are created and initialised.
  Use();
  platform::SetPreferenceStore(Store);
  Player = std::make_shared<PlayerData>();
  Player->FullName = "Player " + Id;
  Player->ImageUrl = "https://example.invalid/" + Id + ".png";
  Player->SetPlayerLevel(3);
  NoInternet.popupName = "NoInternet";
  Reconnecting.popupName = "Reconnecting";
  Disconnected.popupName = "DisconnectedAfter2UnplayedTurns";

  Runner.GetScene().Build([&] {
    platform::GameObject& object = Runner.GetScene().CreateObject("Session " + Id);
    Settings = &object.AddComponent<MavoGameSettings>();
    Storage = &object.AddComponent<MavoLocalStorage>();
    FillDefaultGameSettings(*Settings);
    // Index 1 gives the prefix "dev1_". Restart passes the same index, so the new device finds the
    // data the old one stored.
    Settings->LocalStorageVersion = "dev" + std::to_string(index) + "_";
    Settings->LocalStorageRef = Storage;
    Settings->ConnectUsingDatabaseID = false;
    Storage->BaseGameSettingsRef = Settings;
    Storage->SavedGameCodecRef = world.Codec;
    Connectivity = &object.AddComponent<InfrMultiplayer::ConnectivityMaster>();
    Connectivity->NetworkAppVersion = "test-1";
    Connectivity->GameSettingsRef = Settings;
    Room = &object.AddComponent<TestMultiplayerMaster>();
    Room->LocalStorageRef = Storage;
    Room->GameSettingsRef = Settings;
    Room->ConnectivityMasterRef = Connectivity;
    Room->FacebookMasterRef = &Facebook;
    Room->NoInternetInGamePopup = &NoInternet;
    Room->ReconnectingPopup = &Reconnecting;
    Room->DisconnectedAfter2UnplayedTurnsPopupRef = &Disconnected;
    Chat = &object.AddComponent<BaseChatMaster>();
    Chat->GameSettingsRef = Settings;
    Chat->MultiplayerMasterRef = Room;
    Chat->PossibleChatMessages = {"wow", "emoji_wow", "loveit", "goodgame", "bestgameofmylife", "goodluck", "thanks",
                                  "emoji_love", "emoji_blush", "emoji_wink", "emoji_laugh", "emoji_sad", "emoji_crushed",
                                  "emoji_sleep", "emoji_angry", "wellplayed", "nicemove", "pleasemakeamove"};
  });
  // The order follows the references: storage refers to the settings, the room to both, and the
  // chat to the room.
  Settings->Init();
  Storage->Init();
  auto client = world.Server.CreateClient();
  // Ownership moves from here into the recording client and then into the room, so these raw
  // pointers serve for access only.
  _client = client.get();
  auto recording = std::make_unique<RecordingClient>(std::move(client));
  _recording = recording.get();
  Room->SetRealtimeClient(std::move(recording));
  Connectivity->RealtimeClientRef = _client;  // the real client, which takes the device's credential
  _client->AddCallbackTarget(&Properties);
  Room->Init();
  Chat->Init();

  // The lambda captures this, so a device must stay at its address; World holds devices by
  // unique_ptr for that reason too. Subscribing after the Init calls means events raised during
  // them are not recorded.
  auto record = [this](std::string line) { Events.push_back(std::move(line)); };
  auto flag = [](bool b) { return std::string(b ? "true" : "false"); };
  Room->EMasterSwitched.Subscribe([record] { record("EMasterSwitched"); });
  Room->EBecameMaster.Subscribe([record, flag](bool fromSwitchover) { record("EBecameMaster " + flag(fromSwitchover)); });
  Room->EBecameNonMaster.Subscribe([record] { record("EBecameNonMaster"); });
  Room->EGameDataChanged.Subscribe([record] { record("EGameDataChanged"); });
  Room->EUnableToConnectToRoom.Subscribe([record, flag](bool started) { record("EUnableToConnectToRoom " + flag(started)); });
  Room->EDisconnectedRoomStatus.Subscribe([record, flag](bool success) { record("EDisconnectedRoomStatus " + flag(success)); });
  Room->EGameStartReceived.Subscribe([record](const std::string& sender) { record("EGameStartReceived " + sender); });
  Room->EPlayerActivelyDisconnected.Subscribe([record, flag](const std::string& id, bool doDelete, const std::string& sender) {
    record("EPlayerActivelyDisconnected " + id + " " + flag(doDelete) + " " + sender);
  });
  Room->EPlayerWantsToPlayAgainInSameRoom.Subscribe(
      [record](const std::string& id, const std::string& sender) { record("EPlayerWantsToPlayAgainInSameRoom " + id + " " + sender); });
  Room->EPlayerDisconnected.Subscribe([record](const std::string& id) { record("EPlayerDisconnected " + id); });
  Room->EYourGameDataIsCorrect.Subscribe([record] { record("EYourGameDataIsCorrect"); });
  Room->EBackToFocusTournametEndOfRound.Subscribe([record] { record("EBackToFocusTournametEndOfRound"); });
  Room->EFocusDisconnection.Subscribe([record] { record("EFocusDisconnection"); });
  Room->EAbortConnection.Subscribe([record](bool, bool, bool) { record("EAbortConnection"); });
  Room->EPlayerConnected.Subscribe([record](std::shared_ptr<BaseGameClient> client) { record("EPlayerConnected " + client->ID); });
  Room->EMoveMode.Subscribe([record](std::shared_ptr<BaseMovesData> move, const std::string& sender) {
    record("EMoveMode seat " + std::to_string(move->MoveMakingSeat) + " from " + sender);
  });
  Connectivity->ENetworkError.Subscribe([record] { record("ENetworkError"); });
  Chat->EChatMessage.Subscribe([record](const std::string& sender, const std::string& key) { record("Chat " + sender + " " + key); });
}

Device::~Device() {
  Use();
  // Use has just pointed this at the dying device; left so, the next Use would write an id into
  // freed memory.
  g_current = nullptr;
  // Properties is destroyed before Runner, which holds the room, so the client must stop calling
  // it first.
  if (_client) _client->RemoveCallbackTarget(&Properties);
}

void Device::Use() {
  // The connectivity switch may have replaced the id of the device that ran last: keep it.
  if (g_current) g_current->Id = BaseMultiplayerMaster::PlayerInGameID();
  g_current = this;
  BaseMultiplayerMaster::SetPlayerInGameID(Id);
  platform::SetPreferenceStore(Store);
  BaseGameSettings::Instance = Settings;
}

void Device::Step(double seconds) {
  // Returns before Use, so a frozen device does not take over the process-wide id either.
  if (Frozen) return;
  Use();
  Runner.Step(seconds);
}

bool Device::Saw(const std::string& line) const { return CountOf(line) > 0; }

int Device::CountOf(const std::string& line) const {
  return static_cast<int>(std::count(Events.begin(), Events.end(), line));
}

platform::RoutineHandle Device::GoOnline() {
  Use();
  return Connectivity->RequestOnlineState(true, "test", 0);
}

std::shared_ptr<BasePreGameData> Device::Request(BaseGameData::GamePlayersType type, int targetPlayers) const {
  std::shared_ptr<BasePreGameData> request = BaseGlobalClassFactory::Get().CreatePreGameData();
  request->PlayersType = type;
  request->TargetPlayersNum = targetPlayers;
  // These two indexes match the ones in WaitingState, so a published state describes the game that
  // was requested.
  request->GameValueIndex = 1;
  request->TurnTimeIndex = 2;
  request->MatchmakingLevel = 0;
  return request;
}

std::unique_ptr<BaseGameData> Device::PublishWaitingState(const std::vector<std::string>& extraIds, int targetPlayers) {
  auto gameData = WaitingState(extraIds, targetPlayers);
  Room->UpdateGameDataInRoom(*gameData);
  // Returned so that the caller can alter the same state and publish it again.
  return gameData;
}

std::unique_ptr<BaseGameData> Device::WaitingState(const std::vector<std::string>& extraIds, int targetPlayers) {
  Use();
  auto gameData = BaseGlobalClassFactory::Get().CreateGameData();
  gameData->State = BaseGameData::GameState::WaitingForPlayer;
  gameData->PlayersType = BaseGameData::GamePlayersType::Multiplayer;
  gameData->TargetPlayersNum = targetPlayers;
  gameData->GameValueIndex = 1;
  gameData->TurnTimeIndex = 2;
  int seat = 0;
  // The device's own id goes first and so gets seat 0; on PL_a, extra ids PL_b and PL_c get seats
  // 1 and 2.
  std::vector<std::string> ids = {Id};
  ids.insert(ids.end(), extraIds.begin(), extraIds.end());
  for (const std::string& id : ids) {
    auto client = BaseGlobalClassFactory::Get().CreateGameClient();
    client->ID = id;
    client->PlayersName = "Player " + id;
    client->Seat = seat++;
    gameData->Clients.push_back(std::move(client));
  }
  // Runs once the client list is complete; callers may then look clients up through ClientsByIDs.
  gameData->FinalizeAction();
  return gameData;
}

// ---- world ----------------------------------------------------------------------------------------------

World::World(platform::realtime::LoopbackSettings settings)
    : DataDir(true), Server(settings) {
  platform::Log::SetStderrEnabled(false);
  // These globals point into this World, so two worlds must not be alive at once; looping tests
  // build one per pass.
  BaseAnalyticsMaster::Instance = &Analytics;
  IPopupManager::Instance = &Popups;
}

World::~World() {
  // Devices go first, while the analytics, popups and server they use are still in place.
  Devices.clear();
  BaseAnalyticsMaster::Instance = nullptr;
  IPopupManager::Instance = nullptr;
  BaseGameSettings::Instance = nullptr;
  platform::SetPreferenceStore(nullptr);
}

Device& World::AddDevice(const std::string& id, std::shared_ptr<platform::MemoryPreferenceStore> store) {
  // The size is read before the insertion, so the first device gets index 0. Returned references
  // stay valid as the vector grows, because it stores pointers.
  Devices.push_back(std::make_unique<Device>(*this, id, static_cast<int>(Devices.size()), std::move(store)));
  return *Devices.back();
}

Device& World::Restart(Device& device) {
  for (auto& slot : Devices) {
    if (slot.get() != &device) continue;
    // The id, store and index are taken first because reset destroys the object that device refers
    // to.
    const std::string id = device.Id;
    auto store = device.Store;
    const int index = static_cast<int>(&slot - Devices.data());
    // The old process dies: its socket closes, and the server removes the member at once.
    device.Use();
    slot.reset();
    // Built only after the reset, so the old and new device never exist together. The caller's old
    // reference is dead from here on and must be replaced by the returned one.
    slot = std::make_unique<Device>(*this, id, index, std::move(store));
    return *slot;
  }
  return device;
}

void World::Step(double seconds) {
  // Adding 0.5 rounds to whole milliseconds: 0.05 s gives 50.5, cut to 50.
  Server.Advance(static_cast<std::int64_t>(seconds * 1000.0 + 0.5));
  for (auto& device : Devices) {
    device->Step(seconds);
    // Repeated every frame so that a connection opened during this step is frozen as well.
    // Clearing NetworkDown stops the repeats but does not thaw the client.
    if (device->NetworkDown) Server.Freeze(device->Client(), true);
  }
}

void World::RunFor(double seconds, double step) {
  // Rounds to the nearest frame count, so 1 s at 0.05 s gives 20 even if the division lands just
  // below; 0.02 s gives none.
  const int frames = static_cast<int>(seconds / step + 0.5);
  for (int i = 0; i < frames; ++i) Step(step);
}

bool World::RunUntil(const std::function<bool()>& done, double maxSeconds, double step) {
  const int frames = static_cast<int>(maxSeconds / step + 0.5);
  for (int i = 0; i < frames; ++i) {
    // Checked before each step, so a condition that already holds costs no frame.
    if (done()) return true;
    Step(step);
  }
  // The last step may have met the condition, so it is checked once more.
  return done();
}

}  // namespace room_test
