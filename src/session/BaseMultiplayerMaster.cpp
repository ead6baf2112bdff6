// The room session's skeleton and room life cycle: start-up, identity, create, join, the join
// confirmation, refusal and leaving. Transport and hand-over: BaseMultiplayerMasterTransport.cpp;
// play now: BaseMultiplayerMasterMatchmaking.cpp; reconnection and focus:
// BaseMultiplayerMasterReconnection.cpp.
#include "session/BaseMultiplayerMaster.h"

#include <cmath>
#include <limits>

#include "core/BaseGameSettings.h"
#include "core/BaseLocalStorage.h"
#include "core/DebugAndTest.h"
#include "core/PlayerData.h"
#include "game/BaseGlobalClassFactory.h"
#include "game/GameDataError.h"
#include "platform/base/Log.h"
#include "platform/crypto/RandomSource.h"
#include "platform/engine/Engine.h"
#include "session/ConnectivityMaster.h"

namespace InfrMultiplayer {

using platform::Log;
using platform::NextFrame;
using platform::WaitForSeconds;
namespace rt = platform::realtime;

// Shared by all instances in the process; the empty text means no id has been settled yet.
std::string BaseMultiplayerMaster::_playerInGameID;

namespace {
// The longest empty-room time to live we ask for; the server clamps to its own maximum as well.
constexpr std::int64_t kMaxEmptyRoomTtlMs = std::numeric_limits<std::int32_t>::max();
}  // namespace

const char* ToString(BaseMultiplayerMaster::RoomConnectionState state) {
  using S = BaseMultiplayerMaster::RoomConnectionState;
  // There is no default case, so a compiler that checks enum switches can point out a state added
  // later; a value outside the enum drops through to "?".
  switch (state) {
    case S::None: return "None";
    case S::Join: return "Join";
    case S::JoinPendingConfirmation: return "JoinPendingConfirmation";
    case S::RetryJoin: return "RetryJoin";
    case S::Create: return "Create";
    case S::InRoom: return "InRoom";
  }
  return "?";
}

const char* ToString(BaseMultiplayerMaster::RoomConnectionType type) {
  using T = BaseMultiplayerMaster::RoomConnectionType;
  switch (type) {
    case T::CreateEmpty: return "CreateEmpty";
    case T::FirstAvalible: return "FirstAvalible";
    case T::JoinSpecific: return "JoinSpecific";
    case T::ReenterSpecific: return "ReenterSpecific";
    case T::SinglePlayer: return "SinglePlayer";
  }
  return "?";
}

BaseMultiplayerMaster::BaseMultiplayerMaster() {
  // Both sources read the object at each call, so a client set or replaced later is picked up.
  // Without a client the time is 0.0, which is below the 1000 that counts as valid network time,
  // so the clock falls back on the device.
  _roomClock.NetworkTimeSource = [this] { return _client ? _client->NetworkTime() : 0.0; };
  _roomClock.LocalTicksSource = [this] { return LocalNowTicks(); };
}

BaseMultiplayerMaster::~BaseMultiplayerMaster() {
  // Covers a component that goes away without OnDestroy. The client is still alive here, because
  // members are destroyed only after this body.
  if (_client) _client->RemoveCallbackTarget(this);
}

void BaseMultiplayerMaster::OnDestroy() {
  if (_client) _client->RemoveCallbackTarget(this);
}

void BaseMultiplayerMaster::SetRealtimeClient(std::unique_ptr<rt::RealtimeClient> client) {
  // The old client has to forget this object before the move assignment on the next line destroys
  // it.
  if (_client) _client->RemoveCallbackTarget(this);
  _client = std::move(client);
  // Before Init the new client is only stored, since Init registers the callbacks itself;
  // registering here as well would do it twice.
  if (_client && _inited) _client->AddCallbackTarget(this);
}

void BaseMultiplayerMaster::Update() {
  // The service raises its callbacks only from here, once a frame.
  if (_client) _client->Service();
}

// ---- start-up and identity ---------------------------------------------------------------------

void BaseMultiplayerMaster::Init() {
  _focusState = true;
  if (_client) _client->AddCallbackTarget(this);
  if (ConnectivityMasterRef) {
    // Only references that are still null are filled in, and before its Init runs, so values set
    // in the scene win.
    if (!ConnectivityMasterRef->RealtimeClientRef) ConnectivityMasterRef->RealtimeClientRef = _client.get();
    if (!ConnectivityMasterRef->GameSettingsRef) ConnectivityMasterRef->GameSettingsRef = GameSettingsRef;
    ConnectivityMasterRef->Init();
  }
  if (FocusChangedEventRef) _focusChanged = FocusChangedEventRef->Attach([this](bool focus) { OnFocusStateChanged(focus); });

  _roomConnectionState = RoomConnectionState::None;

  const BaseGameSettings& settings = Settings();
  _roomOptionsForNewRooms = {};
  // The cast keeps only the low eight bits, so the setting has to stay within 0 to 255.
  _roomOptionsForNewRooms.MaxPlayers = static_cast<std::uint8_t>(settings.AvailableSeats);
  const double ttl = settings.TimeToRestartFullyDisconnectedGame;
  if (std::isinf(ttl) && ttl > 0) {
    _roomOptionsForNewRooms.EmptyRoomTtlMs = 0;
  } else if (!(ttl > 0)) {
    // Zero, negative and NaN settings end here. NaN fails every comparison, so the negated test
    // catches it where ttl <= 0 would let it through to the integer cast below.
    _roomOptionsForNewRooms.EmptyRoomTtlMs = 0;
  } else {
    // Whole seconds, clamped so a long setting cannot overflow the service's field.
    const double ms = std::trunc(ttl) * 1000.0;
    // The limit is compared as a double before the cast, so the cast stays in range. A setting of
    // 90.7 s is cut to 90 and gives 90000 ms; 3000000 s would be 3000000000 ms and becomes
    // 2147483647. Anything below one second gives 0.
    _roomOptionsForNewRooms.EmptyRoomTtlMs =
        ms >= static_cast<double>(kMaxEmptyRoomTtlMs) ? kMaxEmptyRoomTtlMs : static_cast<std::int64_t>(ms);
  }
  // InGameIDOf holds a member's "i" against its user id, so the room has to publish the user ids.
  _roomOptionsForNewRooms.PublishUserId = true;
  _roomOptionsForNewRooms.LobbyPropertyKeys = {"s", "v", "t", "pt", "d", "rpi", "num", "ml"};

  // Options not set here keep the defaults of the struct; nothing is taken over from the options
  // for shared rooms.
  _roomOptionsForSingle = {};
  _roomOptionsForSingle.IsVisible = false;
  _roomOptionsForSingle.MaxPlayers = 1;

  // From here on SetRealtimeClient registers a replacement client by itself.
  _inited = true;
}

const std::string& BaseMultiplayerMaster::PlayerInGameID() {
  // Built on first use and then kept. Setting an empty id therefore brings the device's id back at
  // the next call. Callers get a reference to the shared text, so one held across
  // SetPlayerInGameID shows the new id.
  if (_playerInGameID.empty()) _playerInGameID = std::string(PLAYER_NAME_PREFIX) + BaseLocalStorage::UniqueIdentifier();
  return _playerInGameID;
}

void BaseMultiplayerMaster::SetPlayerInGameID(const std::string& id) { _playerInGameID = id; }

std::string BaseMultiplayerMaster::GenerateUniqueRoomName() const {
  // The device's identifier keeps devices apart; the random number keeps apart the rooms one
  // device creates.
  return std::string(ROOM_NAME_PREFIX) + BaseLocalStorage::UniqueIdentifier() +
         std::to_string(platform::CurrentRandom().Range(0, 2147483647));
}

std::unique_ptr<BaseGameClient> BaseMultiplayerMaster::CreateUpdatedPlayerProperties(
    const PlayerData* player, int seat, const std::optional<std::vector<std::string>>& competitionListing) const {
  auto client = BaseGlobalClassFactory::Get().CreateGameClient();
  client->ID = PlayerInGameID();
  client->Platform = std::string(LOCAL_PLATFORM_NAME);
  // Without a record the name is the empty text, not none: a group without a name reads as no player.
  client->PlayersName = player ? player->FullName : std::string();
  // Without a record the image and the level stay as the factory's fresh client has them.
  if (player) {
    client->PlayersImageURL = player->ImageUrl;
    client->PlayersLevel = player->PlayerLevel();
  }
  client->Seat = seat;
  client->CompetitionListing = competitionListing;
  return client;
}

void BaseMultiplayerMaster::SetLocalPlayerProperties(const PlayerData* player, int seat,
                                                     const std::optional<std::vector<std::string>>& listing) {
  // The call is virtual, so a subclass's own description is what gets published. The temporary
  // client lives only until the end of this statement.
  SetMyClientToCP(*CreateUpdatedPlayerProperties(player, seat, listing));
}

// ---- small readings ----------------------------------------------------------------------------

BaseGameSettings& BaseMultiplayerMaster::Settings() const {
  // Instance is dereferenced without a check, so either GameSettingsRef or Instance must be set
  // before the first use, which is in Init.
  return GameSettingsRef ? *GameSettingsRef : *BaseGameSettings::Instance;
}

double BaseMultiplayerMaster::Now() const { return GetEngine().GetClock().Time(); }

std::int64_t BaseMultiplayerMaster::LocalNowTicks() const { return GetEngine().GetClock().LocalNowTicks(); }

bool BaseMultiplayerMaster::ReadyOnline() const {
  return ConnectivityMasterRef && ConnectivityMasterRef->IsReadyForOnlineOperations();
}

bool BaseMultiplayerMaster::ReadyOffline() const {
  return ConnectivityMasterRef && ConnectivityMasterRef->IsReadyForOfflineOperations();
}

bool BaseMultiplayerMaster::IsOnNameServer() const {
  return _client && _client->CurrentServer() == rt::ServerStage::NameServer;
}

// Both the service's flag and the room object are required, so code that has seen true may use
// _client and CurrentRoom() without further null checks, as GetRoomName does.
bool BaseMultiplayerMaster::InRoom() const { return _client && _client->InRoom() && _client->CurrentRoom(); }

bool BaseMultiplayerMaster::IsMasterClient() const { return InRoom() && _client->LocalPlayer().IsMasterClient(); }

std::optional<std::string> BaseMultiplayerMaster::GetRoomName() const {
  if (!InRoom()) return std::nullopt;
  return _client->CurrentRoom()->Name();
}

std::unique_ptr<BasePreGameData> BaseMultiplayerMaster::GetRoomPreGameData() const {
  // Null means only that we are not in a room. An unreadable request comes back as an object with
  // HasCriticalError set, so callers have to check both.
  if (!InRoom()) return nullptr;
  return GetLobbyGameData(_client->CurrentRoom()->Properties());
}

std::unique_ptr<BasePreGameData> BaseMultiplayerMaster::GetLobbyGameData(const rt::PropertyTable& properties) const {
  auto preGameData = BaseGlobalClassFactory::Get().CreatePreGameData();
  try {
    preGameData->Deserialize(CPDictToTable(properties));
  } catch (const std::exception& error) {
    Log::Warning("BaseMultiplayerMaster: unreadable game request in the room: ", error.what());
    // The object may be partly filled when the reading throws. It is still returned, and the flag
    // is the only sign that its fields cannot be relied on.
    preGameData->HasCriticalError = true;
  }
  return preGameData;
}

std::shared_ptr<BaseGameData> BaseMultiplayerMaster::SavedGame() const {
  return LocalStorageRef ? LocalStorageRef->SavedGameData() : nullptr;
}

void BaseMultiplayerMaster::ArmFailsafe(std::string_view name, double delay, void (BaseMultiplayerMaster::*call)()) {
  // Cancelling first keeps a single pending call per name and restarts the delay: a 3 s failsafe
  // armed at 0 s and again at 2 s fires at 5 s.
  CancelInvoke(name);
  Invoke(std::string(name), delay, [this, call] { (this->*call)(); });
}

void BaseMultiplayerMaster::ShowDebugErrMSg(const std::string& title, int code, const std::string& message) {
  DebugAndTest::AddMessage("BaseMultiplayerMaster - error in " + title + ": code: " + std::to_string(code) +
                               " msg: " + message,
                           DebugAndTest::MessageType::Red);
}

// ---- creating and joining ----------------------------------------------------------------------

platform::RoutineHandle BaseMultiplayerMaster::CreateEmptyGame(std::shared_ptr<PlayerData> player,
                                                               std::shared_ptr<BasePreGameData> preGameData,
                                                               std::string roomName, bool clientInitNeeded) {
  // The routine takes its arguments by value and so shares ownership of both records; the caller
  // may let go of them while it is suspended.
  return StartRoutine(CreateEmptyGameCR(std::move(player), std::move(preGameData), std::move(roomName), clientInitNeeded));
}

platform::Routine BaseMultiplayerMaster::GetOnline(std::string label, bool online) {
  // Bounded: at most GetOnlineLimitSec of one-second tries.
  const double start = Now();
  // The limit is tested only between tries: a request begun at 5.5 s still runs to its end and is
  // followed by the one-second wait, so this can last longer than 6 s. No result is returned;
  // callers ask ReadyOnline() afterwards.
  while (!ReadyOnline() && Now() - start <= GetOnlineLimitSec) {
    if (ConnectivityMasterRef) co_await ConnectivityMasterRef->RequestOnlineState(online, label, 0);
    co_await WaitForSeconds{1};
  }
}

platform::Routine BaseMultiplayerMaster::CreateEmptyGameCR(std::shared_ptr<PlayerData> player,
                                                           std::shared_ptr<BasePreGameData> preGameData,
                                                           std::string roomName, bool clientInitNeeded) {
  _roomConnectionType = RoomConnectionType::CreateEmpty;
  if (!preGameData || !_client) co_return;
  bool ready = false;
  // A single-player request needs only the offline state, so it is measured by ReadyOffline; the
  // others have to get online first.
  if (preGameData->PlayersType == BaseGameData::GamePlayersType::Single) {
    if (ConnectivityMasterRef)
      co_await ConnectivityMasterRef->RequestOnlineState(false, "CreateEmptyGame 0", Settings().ConnectionTimeout);
    ready = ReadyOffline();
  } else {
    co_await GetOnline("CreateEmptyGame 1", true);
    ready = ReadyOnline();
  }
  if (!ready) {
    _roomConnectionState = RoomConnectionState::None;
    _roomConnectionType = RoomConnectionType::CreateEmpty;
    co_return;
  }
  // Checked only after the waits, because another entry routine may have started meanwhile; its
  // attempt is left to run.
  if (_roomConnectionState != RoomConnectionState::None) co_return;

  // Set before the service is asked: OnJoinedRoom leaves again when it finds the state None.
  _roomConnectionState = RoomConnectionState::Create;
  // Has to precede the building of the properties below, since a joining device accepts the room
  // only while it reads WaitingForPlayer. The caller's own record is changed too.
  preGameData->State = BaseGameData::GameState::WaitingForPlayer;
  if (clientInitNeeded) SetLocalPlayerProperties(player.get(), 0, preGameData->CompetitionListing);

  // Works on a copy, so the properties of one room do not leak into the next. Keys without a value
  // are left out rather than written empty.
  rt::RoomOptions options = _roomOptionsForNewRooms;
  options.InitialProperties.clear();
  for (const auto& [key, value] : PreGameDataToDict(*preGameData))
    if (value) options.InitialProperties[key] = *value;
  _client->CreateRoom(roomName, options);

  // Still on the name server after the request, so the room is entered by name instead. JoinGameCR
  // starts only from None and needs the name in the record, hence the two assignments before the
  // call.
  if (IsOnNameServer()) {
    _roomConnectionState = RoomConnectionState::None;
    preGameData->Name = roomName;
    co_await JoinGame(preGameData, 0, player);
  }
}

platform::RoutineHandle BaseMultiplayerMaster::StartSinglePlayerGame(std::shared_ptr<PlayerData> player,
                                                                     std::shared_ptr<BasePreGameData> preGameData) {
  return StartRoutine(StartSinglePlayerGameCR(std::move(player), std::move(preGameData)));
}

platform::Routine BaseMultiplayerMaster::StartSinglePlayerGameCR(std::shared_ptr<PlayerData> player,
                                                                 std::shared_ptr<BasePreGameData> preGameData) {
  _roomConnectionType = RoomConnectionType::SinglePlayer;
  if (_roomConnectionState != RoomConnectionState::None || !preGameData || !_client) co_return;
  if (ConnectivityMasterRef) co_await ConnectivityMasterRef->RequestOnlineState(false, "StartSinglePlayerGame", 16);
  // The state is tested again because it may have changed during the wait. If we are ready but
  // another attempt has begun, neither branch runs and its state stays untouched.
  if (ReadyOffline() && _roomConnectionState == RoomConnectionState::None) {
    SetLocalPlayerProperties(player.get(), 0, preGameData->CompetitionListing);
    // These options are a member and survive from game to game, so keys of the previous game must
    // go before the new ones are written.
    _roomOptionsForSingle.InitialProperties.clear();
    for (const auto& [key, value] : PreGameDataToDict(*preGameData))
      if (value) _roomOptionsForSingle.InitialProperties[key] = *value;
    _roomConnectionState = RoomConnectionState::Create;
    _client->CreateRoom(GenerateUniqueRoomName(), _roomOptionsForSingle);
  } else if (!ReadyOffline()) {
    _roomConnectionState = RoomConnectionState::None;
    _roomConnectionType = RoomConnectionType::CreateEmpty;
  }
}

platform::RoutineHandle BaseMultiplayerMaster::JoinGame(std::shared_ptr<BasePreGameData> preGameData, int seatNum,
                                                        std::shared_ptr<PlayerData> player) {
  return StartRoutine(JoinGameCR(std::move(preGameData), seatNum, std::move(player)));
}

platform::Routine BaseMultiplayerMaster::JoinGameCR(std::shared_ptr<BasePreGameData> preGameData, int seatNum,
                                                    std::shared_ptr<PlayerData> player) {
  _roomConnectionType = RoomConnectionType::JoinSpecific;
  if (_roomConnectionState != RoomConnectionState::None || !preGameData || !_client) co_return;
  co_await GetOnline("JoinGame", preGameData->PlayersType != BaseGameData::GamePlayersType::Single);
  // The wait can take several seconds, so the state is tested again here. A record without a name
  // cannot be joined and ends in the other branch, which raises no event.
  if (ReadyOnline() && preGameData->Name && _roomConnectionState == RoomConnectionState::None) {
    _roomConnectionState = RoomConnectionState::Join;
    // The wanted seat travels in the player properties, so they are written before the join is
    // requested.
    SetLocalPlayerProperties(player.get(), seatNum, preGameData->CompetitionListing);
    _client->JoinRoom(*preGameData->Name);
  } else if (_roomConnectionState == RoomConnectionState::None) {
    _roomConnectionType = RoomConnectionType::CreateEmpty;
  }
}

// ---- joined, confirmation, refusal ---------------------------------------------------------------

void BaseMultiplayerMaster::OnJoinedRoom() {
  // Property changes still queued belong to an earlier room and must not reach this one.
  _lastRoomPropsInQueue.reset();
  // None means nobody is waiting for this join any more, for example after LeaveRoom was called
  // while the request was under way.
  if (_roomConnectionState == RoomConnectionState::None) {
    LeaveRoom("OnJoinedRoom connectionstate = none");
    return;
  }
  if (LocalStorageRef && InRoom()) LocalStorageRef->SetSavedRoomName(_client->CurrentRoom()->Name());
  // Armed for either role. The master disarms it just below; for a guest the next room property
  // update or LeaveRoom does so.
  ArmFailsafe(FAILSAFE_SET_MASTER_TO_LOCAL_PLAYER, FailsafeSetMasterDelaySec,
              &BaseMultiplayerMaster::FailsafeSetMasterToLocalPlayer);
  // The master needs no confirmation: it goes straight to InRoom, and the state is set before the
  // event so that subscribers already see it.
  if (IsMasterClient()) {
    _roomConnectionState = RoomConnectionState::InRoom;
    CancelInvoke(FAILSAFE_BECOME_MASTER);
    CancelInvoke(FAILSAFE_SET_MASTER_TO_LOCAL_PLAYER);
    EBecameMaster(false);
  }
  // A guest is not in yet: OnCustomRoomPropertiesChangedCR has to find its id in the room's state
  // before it moves on to InRoom.
  if (_roomConnectionState == RoomConnectionState::Join) _roomConnectionState = RoomConnectionState::JoinPendingConfirmation;
}

bool BaseMultiplayerMaster::RoomAcceptsLocalPlayer(bool* clientFound, BaseGameClient::ClientState* clientState) const {
  *clientFound = false;
  auto gameData = GetRoomGameData();
  // Own rooms and re-entries skip the check of state and seats. The count may equal the target
  // because our own entry may already be in the list: with a target of 4, four clients are
  // accepted and five are not.
  const bool stateCorrect = _roomConnectionType == RoomConnectionType::CreateEmpty ||
                            _roomConnectionType == RoomConnectionType::ReenterSpecific ||
                            (gameData && gameData->State == BaseGameData::GameState::WaitingForPlayer &&
                             static_cast<int>(gameData->Clients.size()) <= gameData->TargetPlayersNum);
  // For an own room or a re-entry, missing data returns true with clientFound false, so the caller
  // keeps polling; for the other types it returns false and ends the wait at once.
  if (!stateCorrect || !gameData) return stateCorrect;
  // The last entry with the own id wins, as on the host.
  for (const auto& client : gameData->Clients) {
    // clientState is written only on a match, so the caller must give it a starting value.
    if (client && client->ID == PlayerInGameID()) {
      *clientFound = true;
      *clientState = client->ActivityState;
    }
  }
  return true;
}

void BaseMultiplayerMaster::OnRoomPropertiesUpdate(const rt::PropertyChanges& /*changed*/) {
  // A newer update replaces the running pass, and its time limits start afresh. The stopped
  // routine can no longer clear _busy, so that is done here; otherwise the new one would wait for
  // it forever.
  if (_propsChangedCRPointer.IsRunning()) StopRoutine(_propsChangedCRPointer);
  _busy = false;
  _propsChangedCRPointer = StartRoutine(OnCustomRoomPropertiesChangedCR());
}

platform::Routine BaseMultiplayerMaster::OnCustomRoomPropertiesChangedCR() {
  while (_busy) co_await NextFrame{};
  // Room properties have arrived, so the take-over armed in OnJoinedRoom is called off.
  CancelInvoke(FAILSAFE_SET_MASTER_TO_LOCAL_PLAYER);
  _busy = true;
  bool sendEvent = true;
  double start = Now();

  // Waiting for the join to complete.
  bool confirm = false;
  for (;;) {
    // Properties may arrive before the join has been reported, so the state is read anew each
    // frame for up to JoinWaitLimitSec.
    const RoomConnectionState state = _roomConnectionState;
    if (state == RoomConnectionState::JoinPendingConfirmation) {
      confirm = true;
      break;
    }
    if (state == RoomConnectionState::InRoom) break;
    if (Now() - start < JoinWaitLimitSec) {
      co_await NextFrame{};
      continue;
    }
    // Still joining after the limit: this pass gives up without an event. Any other state falls
    // out of the loop, and the InRoom test at the end keeps it from raising one.
    if (state == RoomConnectionState::Join) {
      _busy = false;
      co_return;
    }
    break;
  }

  if (confirm) {
    start = Now();
    bool clientFound = false;
    bool stateCorrect = true;
    BaseGameClient::ClientState clientState = BaseGameClient::ClientState::Inactive;
    // Our entry may show up in the room's state only after a while, so it is looked for every 0.5
    // s, about six times within the 3 s. A room state that does not admit us ends the search
    // early.
    while (!clientFound && InRoom() && Now() - start < ConfirmLimitSec) {
      stateCorrect = RoomAcceptsLocalPlayer(&clientFound, &clientState);
      if (!stateCorrect) break;
      if (!clientFound) co_await WaitForSeconds{0.5};
    }
    if (!(stateCorrect && clientFound)) {
      sendEvent = false;
      // This can reach LeaveRoom, which stops this same routine and clears _busy, so nothing added
      // after it should count on being resumed.
      RefuseConnection(true);
    } else if (clientState != BaseGameClient::ClientState::ActiveHuman) {
      // Our entry exists but is not marked as an active human. The state stays
      // JoinPendingConfirmation here, so no data event follows from this pass and a later property
      // update can try the confirmation again.
      EDisconnectedRoomStatus(false);
    } else {
      _roomConnectionState = RoomConnectionState::InRoom;
    }
  }

  // The state is read again rather than remembered, since the confirmation above or a subscriber
  // may have changed it.
  if (sendEvent && _roomConnectionState == RoomConnectionState::InRoom) EGameDataChanged();
  _busy = false;
}

void BaseMultiplayerMaster::RefuseConnection(bool gameAlreadyStarted) {
  // Play now keeps searching, so the service's leave is called directly: our own LeaveRoom would
  // reset the state to None. No event is raised.
  if (_roomConnectionType == RoomConnectionType::FirstAvalible) {
    if (InRoom()) _client->LeaveRoom(true);
    _roomConnectionState = RoomConnectionState::RetryJoin;
    return;
  }
  // With true, only a join of a specific room or a re-entry is left and reported; a created or
  // single-player room stays as it is.
  if (gameAlreadyStarted) {
    if (_roomConnectionType == RoomConnectionType::JoinSpecific || _roomConnectionType == RoomConnectionType::ReenterSpecific) {
      LeaveRoom("RefuseConnection 1");
      EUnableToConnectToRoom(true);
      _roomConnectionState = RoomConnectionState::None;
    }
    return;
  }
  // Reached after a failed request, often outside any room; LeaveRoom still resets the state then,
  // so a new attempt can start.
  LeaveRoom("RefuseConnection 2");
  EUnableToConnectToRoom(false);
}

void BaseMultiplayerMaster::OnJoinRoomFailed(int code, const std::string& message) {
  ShowDebugErrMSg("join room", code, message);
  if (code != 0) {
    Log::Warning("BaseMultiplayerMaster: join room failed, code ", code, ": ", message);
    // The service still counts this user as active in the room, so this is no refusal. If the
    // client is in the room we carry on as joined; otherwise RetryJoin marks the attempt as one to
    // repeat.
    if (code == USER_ALREADY_IN_ROOM) {
      if (InRoom()) {
        OnJoinedRoom();
      } else {
        _roomConnectionState = RoomConnectionState::RetryJoin;
      }
      return;
    }
  }
  RefuseConnection(false);
}

void BaseMultiplayerMaster::OnJoinRandomFailed(int code, const std::string& message) {
  // Finding no random room is not a refusal: nothing is left and no event is raised, only the
  // state asks for another try.
  _roomConnectionState = RoomConnectionState::RetryJoin;
  ShowDebugErrMSg("join random room", code, message);
}

void BaseMultiplayerMaster::OnCreateRoomFailed(int code, const std::string& message) {
  RefuseConnection(false);
  ShowDebugErrMSg("create room", code, message);
}

// ---- leaving ------------------------------------------------------------------------------------

void BaseMultiplayerMaster::LeaveRoom(const std::string& whereFrom) {
  // Reset first, so that everything called below already sees that no room is wanted. Outside a
  // room the local clean-up still runs and only the service's leave is skipped.
  _roomConnectionState = RoomConnectionState::None;
  _lastRoomPropsInQueue.reset();
  // Nothing of the room we leave may still claim its host role or confirm a join.
  CancelInvoke(FAILSAFE_SET_MASTER_TO_LOCAL_PLAYER);
  if (_propsChangedCRPointer.IsRunning()) StopRoutine(_propsChangedCRPointer);
  // The routine stopped above may have held the flag and cannot release it any more.
  _busy = false;
  if (InRoom()) _client->LeaveRoom(true);
  SetConnectivityByFacebookAndGameState("LeaveRoom " + whereFrom);
}

// After our own LeaveRoom the state is None already; this covers a departure that the service
// reports without it.
void BaseMultiplayerMaster::OnLeftRoom() { _roomConnectionState = RoomConnectionState::None; }

}  // namespace InfrMultiplayer
