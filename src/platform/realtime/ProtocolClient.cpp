/*
 * Turns application calls into requests on a transport, and turns the transport's events back into
 * room state and callbacks. A request updates the client state and, for property, seat limit and
 * visibility writes, the local cache before the server has answered; the reply or event then
 * confirms or corrects it in HandleMessage(). Callbacks run from Service(), which first runs
 * queued local events and then polls the transport, so the owner must keep calling it. Offline
 * mode plays the same sequence without a transport, through queued events that carry a room serial
 * and do nothing once that serial has moved on. Online, a generation number does the same job for
 * transport events that outlive their connection.
 */
#include "platform/realtime/ProtocolClient.h"

#include <algorithm>
#include <exception>

#include "platform/base/Log.h"

namespace platform::realtime {
namespace {

// Serves for room names and user ids alike. The length is counted in bytes, so a name with
// multi-byte characters reaches the limit of 128 with fewer characters.
bool ValidName(const std::string& name) { return !name.empty() && name.size() <= Limits::MaxNameBytes; }

// Takes a whole table or a set of changes, since both are walked as key and value entries. 2048
// entries pass and 2049 do not; an empty table passes, because there is no key to fail the test.
template <typename Table> bool FitsLimits(const Table& table) {
  if (table.size() > Limits::MaxTableEntries) return false;
  return std::all_of(table.begin(), table.end(),
                     [](const auto& entry) { return !entry.first.empty() && entry.first.size() <= Limits::MaxKeyBytes; });
}

// Checks what a create request carries in tables and lists: the initial properties by the table
// rule, at most 32 lobby keys of 1 to 64 bytes, and an empty-room time that is zero or more.
bool ValidOptions(const RoomOptions& options) {
  if (!FitsLimits(options.InitialProperties) || options.LobbyPropertyKeys.size() > Limits::MaxLobbyKeys) return false;
  if (options.EmptyRoomTtlMs < 0) return false;
  return std::all_of(options.LobbyPropertyKeys.begin(), options.LobbyPropertyKeys.end(),
                     [](const std::string& key) { return !key.empty() && key.size() <= Limits::MaxKeyBytes; });
}

}  // namespace

// ---- views -------------------------------------------------------------------------------------

bool Player::IsMasterClient() const { return _room && _room->_master == _actor && _actor != 0; }

// Relies on the member list being in ascending actor order, so the first larger number is the
// successor. With actors 1, 3 and 4, the next after 3 is 4 and the next after 4 wraps round to 1.
// A member alone in the room gets itself back; one whose room was dropped gets null.
const Player* Player::Next() const {
  if (!_room || _room->_players.empty()) return nullptr;
  for (const auto& player : _room->_players)
    if (player->_actor > _actor) return player.get();
  return _room->_players.front().get();
}

// A local write goes on to the client, which also accepts it outside a room. For another member
// nothing is changed or sent.
bool Player::SetProperties(const PropertyChanges& changes) {
  if (!_isLocal) {
    Log::Warning("realtime: refused a write to the properties of member ", _actor, ": a member writes only its own");
    return false;
  }
  return _client->SetLocalPlayerProperties(changes);
}

bool Room::SetProperties(const PropertyChanges& changes) { return _client->SetRoomProperties(changes); }
bool Room::SetMaxPlayers(int maxPlayers) { return _client->SetRoomMaxPlayers(maxPlayers); }
bool Room::SetIsVisible(bool visible) { return _client->SetRoomIsVisible(visible); }

// The pointers do not own the members. A remote member's pointer can dangle once that member
// leaves or the room is dropped, so take a new list rather than keep one across Service() calls.
std::vector<const Player*> Room::Players() const {
  std::vector<const Player*> players;
  players.reserve(_players.size());
  for (const auto& player : _players) players.push_back(player.get());
  return players;
}

const Player* Room::FindPlayer(int actor) const {
  for (const auto& player : _players)
    if (player->_actor == actor) return player.get();
  return nullptr;
}

// With an empty transport factory Connect() always refuses, which leaves offline mode as the one
// way to get a room.
std::unique_ptr<RealtimeClient> MakeOfflineClient() { return std::make_unique<ProtocolClient>(nullptr); }

// ---- client ------------------------------------------------------------------------------------

ProtocolClient::ProtocolClient(TransportFactory makeTransport) : _makeTransport(std::move(makeTransport)) {
  // One local player object lives as long as the client and is put into the member list of every
  // room entered. Its properties therefore survive leaving a room and go out with the next create
  // or join.
  _local = std::make_shared<Player>();
  _local->_isLocal = true;
  _local->_client = this;
}

ProtocolClient::~ProtocolClient() = default;

void ProtocolClient::AddCallbackTarget(RealtimeCallbacks* target) {
  // Null and repeated registrations are ignored, so a target gets each event once and a single
  // removal is enough.
  if (target && std::find(_targets.begin(), _targets.end(), target) == _targets.end()) _targets.push_back(target);
}

void ProtocolClient::RemoveCallbackTarget(RealtimeCallbacks* target) {
  _targets.erase(std::remove(_targets.begin(), _targets.end(), target), _targets.end());
}

// Delivers one event to the registered targets in the order they were added. An exception from a
// target is logged and goes no further, so the remaining targets are still called and the caller's
// state handling is completed.
void ProtocolClient::Raise(const char* what, const std::function<void(RealtimeCallbacks&)>& call) {
  // The loop walks a copy because a callback may add or remove targets, which would invalidate
  // iterators into the live list. A target added during the event waits for the next one; a
  // removed one is caught by the lookup below and not called, as it may already be destroyed.
  std::vector<RealtimeCallbacks*> targets = _targets;
  for (RealtimeCallbacks* target : targets) {
    if (std::find(_targets.begin(), _targets.end(), target) == _targets.end()) continue;  // removed meanwhile
    try {
      call(*target);
    } catch (const std::exception& error) {
      Log::Error("realtime: callback ", what, " threw: ", error.what());
    } catch (...) {
      Log::Error("realtime: callback ", what, " threw");
    }
  }
}

bool ProtocolClient::RaiseRpc(const RpcCall& call) {
  bool known = false;
  // The call stands to the left of the "or" on purpose: the other way round, the first target that
  // knows the method would keep the later ones from being called.
  Raise("OnRpc", [&](RealtimeCallbacks& target) { known = target.OnRpc(call) || known; });
  if (!known) Log::Warning("realtime: dropped remote call ", call.channel, "/", call.method, ": unknown method");
  return known;
}

// Maps the kind of request to its own failure callback. None raises nothing, and the ToNameServer
// branch depends on that when no join was pending.
void ProtocolClient::RaiseJoinFailed(PendingJoin kind, int code, const std::string& message) {
  switch (kind) {
    case PendingJoin::Create:
      Raise("OnCreateRoomFailed", [&](RealtimeCallbacks& t) { t.OnCreateRoomFailed(code, message); });
      break;
    case PendingJoin::Join: Raise("OnJoinRoomFailed", [&](RealtimeCallbacks& t) { t.OnJoinRoomFailed(code, message); }); break;
    case PendingJoin::JoinRandom:
      Raise("OnJoinRandomFailed", [&](RealtimeCallbacks& t) { t.OnJoinRandomFailed(code, message); });
      break;
    case PendingJoin::None: break;
  }
}

// The false return tells the caller at once, and the failure callback still follows from a later
// Service(). Queuing it keeps the callback from running inside the caller's own request.
bool ProtocolClient::RefuseJoin(PendingJoin kind, int code, const std::string& message) {
  Log::Warning("realtime: room request refused locally: ", message);
  Later([this, kind, code, message] { RaiseJoinFailed(kind, code, message); });
  return false;
}

// Numbers the request just before it goes out. Without a transport the message is dropped and no
// number is used up.
void ProtocolClient::Send(ClientMessage message) {
  if (!_transport) return;
  message.seq = _nextSeq++;
  _transport->Send(message);
}

// ---- connection and mode -----------------------------------------------------------------------

bool ProtocolClient::Connect() {
  if (_offline) {
    Log::Warning("realtime: Connect() ignored: offline mode is on");
    return false;
  }
  // A new connection starts only from a fresh or fully disconnected client. A call while
  // connecting, connected or still disconnecting returns false without a callback, unlike the
  // refusals below.
  if (_state != ClientState::PeerCreated && _state != ClientState::Disconnected) return false;
  auto refuse = [this](const char* why) {
    Log::Warning("realtime: cannot connect: ", why);
    Later([this] { Raise("OnDisconnected", [](RealtimeCallbacks& t) { t.OnDisconnected(DisconnectCause::ConnectFailed); }); });
    return false;
  };
  if (!_makeTransport) return refuse("this client has only the offline mode");
  if (!ValidName(_userId)) return refuse("no valid user id set");
  // A stored credential wins; the source is asked only when none is set. Its answer goes into a
  // local copy, so the source is asked again at the next Connect().
  std::string credential = _credential;
  if (credential.empty() && _credentialSource) credential = _credentialSource();
  if (credential.size() < Limits::MinCredentialBytes || credential.size() > Limits::MaxCredentialBytes)
    return refuse("no credential");

  // Kept as a member because ToNameServer makes the client repeat the handshake on the same
  // connection with the same identity.
  _hello = ClientMessage{};
  _hello.op = ClientOp::Hello;
  _hello.seq = _nextSeq++;
  _hello.appVersion = _appVersion;
  _hello.userId = _userId;
  _hello.credential = credential;
  // Traces of the previous connection must go, or HandleClosed() would report the old request or
  // the old server cause for this one.
  _disconnectRequested = false;
  _serverCloseCause.reset();
  _serverCloseMessage.clear();
  _incoming.clear();
  // If Connect() was called from a callback, this ends the Service() loop still holding events of
  // the previous connection.
  ++_generation;
  _transport = _makeTransport();
  _state = ClientState::ConnectingToNameServer;
  _stage = ServerStage::NameServer;
  _transport->Open(_hello);
  return true;
}

// Only starts the closing. The room and the transport stay until the Closed event reaches
// HandleClosed() through Service(), and the callbacks come from there.
void ProtocolClient::Disconnect() {
  if (_offline || !_transport) return;
  if (_state == ClientState::Disconnecting || _state == ClientState::Disconnected) return;
  // From here on HandleMessage() ignores everything but Closing, and the disconnect is reported as
  // the client's own request whatever the server or transport says.
  _disconnectRequested = true;
  _state = ClientState::Disconnecting;
  _transport->Close();
}

void ProtocolClient::SetOfflineMode(bool offline) {
  if (offline == _offline) return;
  if (offline) {
    if (_transport) {
      // Disconnect first, locally and at once: the server treats it as a lost connection.
      bool wasInRoom = _room != nullptr;
      // No Closed event can arrive after this, so the steps of HandleClosed() are done here by
      // hand. Raising the generation stops a Service() loop that may be running this very call
      // from a callback.
      _transport.reset();
      _incoming.clear();
      ++_generation;
      DropRoom();
      _pendingJoin = PendingJoin::None;
      // Whether there was a room is captured by value, since the room is already gone when the
      // event runs. Leaving is reported before disconnecting, as in HandleClosed().
      Later([this, wasInRoom] {
        if (wasInRoom) Raise("OnLeftRoom", [](RealtimeCallbacks& t) { t.OnLeftRoom(); });
        Raise("OnDisconnected", [](RealtimeCallbacks& t) { t.OnDisconnected(DisconnectCause::ClientRequest); });
      });
    }
    _offline = true;
    _state = ClientState::PeerCreated;
    _stage = ServerStage::None;
    return;
  }
  _offline = false;
  _state = ClientState::Disconnected;
  _stage = ServerStage::None;
  _pendingJoin = PendingJoin::None;
  // The OnLeftRoom event queued here checks no serial, so the increment below does not void it.
  // Property writes, remote calls, creates and leaves still in the queue do check it and are
  // dropped.
  if (_room) {
    DropRoom();
    Later([this] { Raise("OnLeftRoom", [](RealtimeCallbacks& t) { t.OnLeftRoom(); }); });
  }
  ++_roomSerial;  // queued events of the offline room are void now
}

// Means that a request can be made now: the states in between, such as Joining and Leaving, do not
// count. Offline mode is ready even without a room.
bool ProtocolClient::IsConnectedAndReady() const {
  if (_offline) return true;
  return _state == ClientState::ConnectedToMatchmaking || _state == ClientState::Joined;
}

void ProtocolClient::Flush() {
  if (_transport) _transport->Flush();
}

double ProtocolClient::NetworkTime() const {
  if (_offline || !_transport) return 0;
  return _transport->NetworkTime();
}

// The count is taken once at the start. With two events queued and the first queuing a third, this
// call runs two and the third waits, so callbacks that keep queuing events cannot hold the loop
// forever.
void ProtocolClient::Service() {
  // Local events queued before this call; those queued by the callbacks below wait for the next.
  for (std::size_t count = _localEvents.size(); count > 0 && !_localEvents.empty(); --count) {
    // The event is moved out and popped before it runs, so that it can queue further events
    // without touching the entry being executed.
    std::function<void()> event = std::move(_localEvents.front());
    _localEvents.pop_front();
    event();
  }
  // Tested after the local events because one of them may have switched to offline mode and
  // destroyed the transport.
  if (!_transport) return;
  std::vector<TransportEvent> batch;
  _transport->Poll(batch);
  // Connect(), HandleClosed() and a switch to offline mode with a transport raise this number. The
  // events are already in the local batch, so the loop stays valid even when a callback destroys
  // the transport.
  std::uint64_t generation = _generation;
  for (TransportEvent& event : batch) {
    // A callback may have disconnected, switched to offline or reconnected: the rest is stale.
    if (generation != _generation) break;
    HandleTransportEvent(event);
  }
}

void ProtocolClient::HandleTransportEvent(TransportEvent& event) {
  switch (event.kind) {
    case TransportEvent::Kind::Opened:
      // After Disconnect() during connecting the state is Disconnecting, and a late Opened must
      // not bring the client back to Authenticating.
      if (_state != ClientState::ConnectingToNameServer) return;
      _state = ClientState::Authenticating;
      Raise("OnConnected", [](RealtimeCallbacks& t) { t.OnConnected(); });
      return;
    case TransportEvent::Kind::Message:
      if (event.message) HandleMessage(*event.message);
      return;
    case TransportEvent::Kind::Closed: HandleClosed(event.cause, event.reason); return;
  }
}

// The cause is chosen in order: the client's own request, then what the server announced in
// Closing, then what the transport saw. A join still pending gets no failure callback of its own;
// OnDisconnected stands for it.
void ProtocolClient::HandleClosed(DisconnectCause transportCause, const std::string& reason) {
  DisconnectCause cause = _disconnectRequested ? DisconnectCause::ClientRequest
                                               : _serverCloseCause.value_or(transportCause);
  Log::Info("realtime: disconnected (", ToString(cause), ")", reason.empty() ? "" : ": ", reason,
            _serverCloseMessage.empty() ? "" : "; server: ", _serverCloseMessage);
  // All state is settled before the first callback, so a callback finds the client Disconnected
  // and may call Connect() right away.
  bool wasInRoom = _room != nullptr;
  DropRoom();
  _transport.reset();
  ++_generation;
  _state = ClientState::Disconnected;
  _stage = ServerStage::None;
  _pendingJoin = PendingJoin::None;
  if (wasInRoom) Raise("OnLeftRoom", [](RealtimeCallbacks& t) { t.OnLeftRoom(); });
  Raise("OnDisconnected", [cause](RealtimeCallbacks& t) { t.OnDisconnected(cause); });
}

// ---- incoming messages: the one dispatch --------------------------------------------------------

void ProtocolClient::HandleMessage(const ServerMessage& m) {
  if (_disconnectRequested && m.op != ServerOp::Closing) return;
  switch (m.op) {
    case ServerOp::Welcome:
      // ConnectingToNameServer is accepted too: after ToNameServer the hello is repeated on a
      // connection that is already open, so no second Opened event moves the state to
      // Authenticating.
      if (_state != ClientState::Authenticating && _state != ClientState::ConnectingToNameServer) return;
      _state = ClientState::ConnectedToMatchmaking;
      _stage = ServerStage::MatchmakingServer;
      Raise("OnConnectedToMatchmaking", [](RealtimeCallbacks& t) { t.OnConnectedToMatchmaking(); });
      return;
    case ServerOp::Pong: return;
    case ServerOp::Error:
      // An Error ends a join only when it answers that very request. With a join sent as number 7,
      // an error for 7 fails the join, while one for 6, or for 0, is just logged.
      if (m.re != 0 && m.re == _pendingJoinSeq && _state == ClientState::Joining) {
        PendingJoin kind = _pendingJoin;
        _pendingJoin = PendingJoin::None;
        _state = ClientState::ConnectedToMatchmaking;
        RaiseJoinFailed(kind, m.code, m.message);
        return;
      }
      Log::Warning("realtime: the server refused request ", m.re, ": ", m.message, " (code ", m.code, ")");
      return;
    case ServerOp::Joined:
      if (_state == ClientState::Joining) {
        // Room, state and pending join are all set before OnJoinedRoom, so the callback can
        // already write properties, make remote calls or leave.
        EnterRoom(m.snapshot);
        _state = ClientState::Joined;
        _stage = ServerStage::GameServer;
        _pendingJoin = PendingJoin::None;
        Raise("OnJoinedRoom", [](RealtimeCallbacks& t) { t.OnJoinedRoom(); });
      } else if (_state == ClientState::Leaving) {
        // OnJoinedRoom is not raised for this room, but the Left reply still raises OnLeftRoom.
        EnterRoom(m.snapshot);  // left again at once: the leave was sent after this join
      }
      return;
    case ServerOp::JoinFailed:
      // If LeaveRoom() was called while joining, the state is Leaving and a late failure is
      // dropped; that sequence ends with Left instead.
      if (_state != ClientState::Joining) return;
      {
        PendingJoin kind = _pendingJoin;
        _pendingJoin = PendingJoin::None;
        _state = ClientState::ConnectedToMatchmaking;
        RaiseJoinFailed(kind, m.code, m.message);
      }
      return;
    case ServerOp::Left:
      if (_state != ClientState::Leaving) return;
      DropRoom();
      _state = ClientState::ConnectedToMatchmaking;
      _stage = ServerStage::MatchmakingServer;
      Raise("OnLeftRoom", [](RealtimeCallbacks& t) { t.OnLeftRoom(); });
      return;
    case ServerOp::Closing:
      // Only noted here. The state changes when the transport reports Closed, and HandleClosed()
      // then uses the cause and the text.
      _serverCloseCause = m.cause;
      _serverCloseMessage = m.message;
      return;
    case ServerOp::ToNameServer: {
      // Both facts are read before the state they depend on is overwritten, and are reported once
      // the new handshake is under way. The transport is kept; the hello goes out again under a
      // fresh request number.
      bool wasInRoom = _room != nullptr;
      PendingJoin pending = _state == ClientState::Joining ? _pendingJoin : PendingJoin::None;
      DropRoom();
      _pendingJoin = PendingJoin::None;
      _state = ClientState::ConnectingToNameServer;
      _stage = ServerStage::NameServer;
      ClientMessage hello = _hello;
      Send(hello);
      if (wasInRoom) Raise("OnLeftRoom", [](RealtimeCallbacks& t) { t.OnLeftRoom(); });
      RaiseJoinFailed(pending, ErrorCode::NotConnected, "back to the name server");
      return;
    }
    default: break;
  }

  // Room events: only meaningful inside the room they belong to.
  if (!_room) return;
  Room& room = *_room;
  switch (m.op) {
    case ServerOp::PlayerEntered: {
      // A member already listed, for instance from the join snapshot, is not added or announced
      // twice.
      if (room.FindPlayer(m.member.actor)) return;
      auto player = MakeMember(m.member);
      // Inserts at the place that keeps actor numbers ascending, which Player::Next() needs: 4
      // joining 1, 2 and 5 goes before 5.
      auto at = std::upper_bound(room._players.begin(), room._players.end(), player->_actor,
                                 [](int actor, const std::shared_ptr<Player>& p) { return actor < p->_actor; });
      room._players.insert(at, player);
      Raise("OnPlayerEnteredRoom", [&](RealtimeCallbacks& t) { t.OnPlayerEnteredRoom(*player); });
      return;
    }
    case ServerOp::PlayerLeft: {
      auto it = std::find_if(room._players.begin(), room._players.end(),
                             [&](const std::shared_ptr<Player>& p) { return p->_actor == m.actor; });
      // The local member never leaves this way; its own departure comes as Left, which drops the
      // whole room.
      if (it == room._players.end() || (*it)->_isLocal) return;
      std::shared_ptr<Player> departed = *it;
      // Out of the list and the new master set before either callback: the new master's
      // hand-over must not find the departed member, and must see itself as master.
      room._players.erase(it);
      // The departed member is no longer in the list DropRoom() walks. Recording it here lets
      // DropRoom() clear its room pointer if a callback drops the room, for example by switching
      // to offline mode.
      _departed = departed;
      // Zero means the master did not change. A number that matches no listed member leaves the
      // master as it was, with no switch callback.
      std::shared_ptr<Player> newMaster = m.master != 0 ? FindShared(m.master) : nullptr;
      if (newMaster) {
        room._master = m.master;
        Raise("OnMasterClientSwitched", [&](RealtimeCallbacks& t) { t.OnMasterClientSwitched(*newMaster); });
      }
      Raise("OnPlayerLeftRoom", [&](RealtimeCallbacks& t) { t.OnPlayerLeftRoom(*departed); });
      _departed.reset();
      return;
    }
    case ServerOp::MasterChanged: {
      std::shared_ptr<Player> master = FindShared(m.actor);
      if (!master) return;
      room._master = m.actor;
      Raise("OnMasterClientSwitched", [&](RealtimeCallbacks& t) { t.OnMasterClientSwitched(*master); });
      return;
    }
    case ServerOp::RoomProps:
      // The writer's cache took its own write already; a correction replaces it.
      if (m.corrective || m.actor != _local->_actor) ApplyChanges(room._properties, m.changes);
      // Raised for the writer as well when its own write comes back, although the cache is then
      // left alone.
      Raise("OnRoomPropertiesUpdate", [&](RealtimeCallbacks& t) { t.OnRoomPropertiesUpdate(m.changes); });
      return;
    case ServerOp::RoomState:
      if (m.corrective || m.actor != _local->_actor) {
        if (m.maxPlayers) room._maxPlayers = *m.maxPlayers;
        if (m.isVisible) room._isVisible = *m.isVisible;
      }
      return;
    case ServerOp::PlayerProps:
      // The local table took the write when it was made. Applying the echo again could put back an
      // old value: after writing 1 and then 2, the echo of 1 arrives while the table holds 2.
      if (m.actor != _local->_actor) {
        for (auto& player : room._players)
          if (player->_actor == m.actor) ApplyChanges(player->_properties, m.changes);
      }
      return;
    case ServerOp::Rpc: {
      std::shared_ptr<Player> sender = FindShared(m.actor);  // kept: a callback may leave the room
      if (!sender) {
        Log::Warning("realtime: dropped remote call ", m.channel, "/", m.method, " from unknown member ", m.actor);
        return;
      }
      RaiseRpc(RpcCall{m.channel, m.method, *sender, m.args});
      return;
    }
    default: Log::Warning("realtime: unexpected message ", WireName(m.op)); return;
  }
}

// Returns a share in the ownership, unlike Room::FindPlayer(), so the member outlives a callback
// that drops the room.
std::shared_ptr<Player> ProtocolClient::FindShared(int actor) const {
  if (!_room) return nullptr;
  for (const auto& player : _room->_players)
    if (player->_actor == actor) return player;
  return nullptr;
}

// Needs the room to be in place first, because the new member takes a plain pointer to it.
// DropRoom() clears that pointer before the room is destroyed.
std::shared_ptr<Player> ProtocolClient::MakeMember(const MemberInfo& info) {
  auto player = std::make_shared<Player>();
  player->_actor = info.actor;
  player->_userId = info.userId;
  player->_properties = info.properties;
  player->_room = _room.get();
  player->_client = this;
  return player;
}

// Replaces any current room with the snapshot. It raises no callback and leaves the client state
// to the caller, since it also serves a join that is already being left.
void ProtocolClient::EnterRoom(const RoomSnapshot& snapshot) {
  DropRoom();
  _room = std::make_unique<Room>();
  Room& room = *_room;
  room._client = this;
  room._name = snapshot.name;
  room._properties = snapshot.properties;
  room._maxPlayers = snapshot.maxPlayers;
  room._isVisible = snapshot.isVisible;
  room._isOpen = snapshot.isOpen;
  room._master = snapshot.master;
  _local->_actor = snapshot.you;
  _local->_room = &room;
  bool listed = false;
  for (const MemberInfo& member : snapshot.members) {
    if (member.actor == snapshot.you) {
      // Our own table is authoritative here: writes made after the join request was sent are
      // already in it, and their echoes are on their way.
      listed = true;
      room._players.push_back(_local);
    } else if (!room.FindPlayer(member.actor)) {
      room._players.push_back(MakeMember(member));
    }
  }
  // The local player must be in the list even if the snapshot omits it; the offline snapshot has
  // no members at all. Sorting then gives the ascending order: members 1 and 4 with the local
  // actor 3 become 1, 3, 4.
  if (!listed) room._players.push_back(_local);
  std::sort(room._players.begin(), room._players.end(),
            [](const std::shared_ptr<Player>& a, const std::shared_ptr<Player>& b) { return a->_actor < b->_actor; });
}

// Clears the plain room pointers before destroying the room they point to. The local properties
// are kept for the next room, and telling the application is left to the caller.
void ProtocolClient::DropRoom() {
  if (!_room) return;
  // Departed members still held by a running callback keep a view of an empty room.
  for (auto& player : _room->_players)
    if (!player->_isLocal) player->_room = nullptr;
  if (_departed) _departed->_room = nullptr;
  _local->_room = nullptr;
  _local->_actor = 0;
  _room.reset();
}

// ---- rooms -------------------------------------------------------------------------------------

bool ProtocolClient::CreateRoom(const std::string& name, const RoomOptions& options) {
  if (!ValidName(name) || !ValidOptions(options))
    return RefuseJoin(PendingJoin::Create, ErrorCode::InvalidRequest, "bad room name or options");
  if (_offline) {
    if (_room || _pendingJoin != PendingJoin::None)
      return RefuseJoin(PendingJoin::Create, ErrorCode::OperationNotAllowed, "already in a room");
    // Set at once, while the room itself appears only when the event runs, so that a second create
    // in between is refused.
    _pendingJoin = PendingJoin::Create;
    std::uint64_t serial = ++_roomSerial;
    Later([this, serial, name, options] {
      _pendingJoin = PendingJoin::None;
      // Void when offline mode was switched off meanwhile, even if it is on again: a create queued
      // with serial 5 finds 6 after the switch.
      if (!_offline || serial != _roomSerial) return;
      RoomSnapshot snapshot;
      snapshot.name = name;
      snapshot.maxPlayers = options.MaxPlayers;
      snapshot.isVisible = options.IsVisible;
      snapshot.isOpen = options.IsOpen;
      snapshot.properties = options.InitialProperties;
      // The creator is actor 1, the only member and the master.
      snapshot.master = 1;
      snapshot.you = 1;
      EnterRoom(snapshot);
      _local->_userId = _userId;
      // A leave voided by switching offline mode off never resets this flag, and a flag left set
      // would make LeaveRoom() refuse in the new room.
      _offlineLeaving = false;
      Raise("OnJoinedRoom", [](RealtimeCallbacks& t) { t.OnJoinedRoom(); });
    });
    return true;
  }
  if (_state != ClientState::ConnectedToMatchmaking)
    return RefuseJoin(PendingJoin::Create, _room ? ErrorCode::OperationNotAllowed : ErrorCode::NotConnected,
                      "not ready for a room request");
  ClientMessage request;
  request.op = ClientOp::CreateRoom;
  request.room = name;
  request.options = options;
  request.player = _local->_properties;  // the whole record, so a stale value of the last game is replaced
  Send(std::move(request));
  // Send() numbers its own copy, so the number is worked out afterwards: if the next number was
  // 12, the request went out as 12, the counter is 13 and 12 is remembered. Another Send() in
  // between would break the match with an Error reply.
  _pendingJoinSeq = _nextSeq - 1;
  _pendingJoin = PendingJoin::Create;
  _state = ClientState::Joining;
  return true;
}

bool ProtocolClient::JoinRoom(const std::string& name) {
  if (!ValidName(name)) return RefuseJoin(PendingJoin::Join, ErrorCode::InvalidRequest, "bad room name");
  if (_offline) return RefuseJoin(PendingJoin::Join, ErrorCode::OperationNotAllowed, "no joining in offline mode");
  // Only the matchmaking stage accepts a join, so a second request while one is pending is
  // refused. The code tells a client that holds a room from one that is not ready.
  if (_state != ClientState::ConnectedToMatchmaking)
    return RefuseJoin(PendingJoin::Join, _room ? ErrorCode::OperationNotAllowed : ErrorCode::NotConnected,
                      "not ready for a room request");
  ClientMessage request;
  request.op = ClientOp::JoinRoom;
  request.room = name;
  request.player = _local->_properties;
  Send(std::move(request));
  _pendingJoinSeq = _nextSeq - 1;
  _pendingJoin = PendingJoin::Join;
  _state = ClientState::Joining;
  return true;
}

bool ProtocolClient::JoinRandomRoom(const PropertyTable& expected, int expectedMaxPlayers) {
  // An expected seat limit of 0 to 255 passes, and so does an empty table of expected values.
  if (!FitsLimits(expected) || expectedMaxPlayers < 0 || expectedMaxPlayers > 255)
    return RefuseJoin(PendingJoin::JoinRandom, ErrorCode::InvalidRequest, "bad expected values");
  if (_offline)
    return RefuseJoin(PendingJoin::JoinRandom, ErrorCode::OperationNotAllowed, "no matchmaking in offline mode");
  if (_state != ClientState::ConnectedToMatchmaking)
    return RefuseJoin(PendingJoin::JoinRandom, _room ? ErrorCode::OperationNotAllowed : ErrorCode::NotConnected,
                      "not ready for a room request");
  ClientMessage request;
  request.op = ClientOp::JoinRandomRoom;
  request.expected = expected;
  request.expectedMaxPlayers = expectedMaxPlayers;
  request.player = _local->_properties;
  Send(std::move(request));
  _pendingJoinSeq = _nextSeq - 1;
  _pendingJoin = PendingJoin::JoinRandom;
  _state = ClientState::Joining;
  return true;
}

bool ProtocolClient::LeaveRoom(bool /*mayComeBack*/) {
  if (_offline) {
    // The room stays until the queued event runs, so the flag is what stops a second leave in the
    // meantime.
    if (!_room || _offlineLeaving) return false;
    _offlineLeaving = true;
    std::uint64_t serial = _roomSerial;
    Later([this, serial] {
      if (serial != _roomSerial) return;
      // Voids what was queued for this room after the leave: a remote call made between
      // LeaveRoom() and this event is not delivered.
      ++_roomSerial;
      _offlineLeaving = false;
      DropRoom();
      Raise("OnLeftRoom", [](RealtimeCallbacks& t) { t.OnLeftRoom(); });
    });
    return true;
  }
  // Also from Joining: the server answers the join first, then the leave.
  if (_state != ClientState::Joined && _state != ClientState::Joining) return false;
  ClientMessage request;
  request.op = ClientOp::LeaveRoom;
  Send(std::move(request));
  // The room is kept until Left arrives, so room events that come before it are still applied and
  // reported.
  _state = ClientState::Leaving;
  return true;
}

// ---- writes ------------------------------------------------------------------------------------

bool ProtocolClient::SetRoomProperties(const PropertyChanges& changes) {
  // The master role is not checked here. The cache takes the write at once, and if the server
  // refuses it, a corrective RoomProps puts the server's values back.
  if (!_room) {
    Log::Warning("realtime: room-property write dropped: not in a room");
    return false;
  }
  if (!FitsLimits(changes)) {
    Log::Error("realtime: room-property write dropped: too many keys or a bad key");
    return false;
  }
  // The writer reads its own write back at once.
  ApplyChanges(_room->_properties, changes);
  if (_offline) {
    // The event copies the changes and the serial, so the callback reports this write even after
    // later ones, and stays silent once the room has been left.
    std::uint64_t serial = _roomSerial;
    Later([this, serial, changes] {
      if (serial != _roomSerial || !_room) return;
      Raise("OnRoomPropertiesUpdate", [&](RealtimeCallbacks& t) { t.OnRoomPropertiesUpdate(changes); });
    });
    return true;
  }
  ClientMessage request;
  request.op = ClientOp::SetRoomProps;
  request.changes = changes;
  Send(std::move(request));
  return true;
}

bool ProtocolClient::SetRoomMaxPlayers(int maxPlayers) {
  // Seat limits from 0 to 255 are accepted. As with properties, the local value changes first and
  // a corrective RoomState can replace it.
  if (!_room || maxPlayers < 0 || maxPlayers > 255) return false;
  _room->_maxPlayers = maxPlayers;
  if (_offline) return true;
  ClientMessage request;
  request.op = ClientOp::SetRoomState;
  request.maxPlayers = maxPlayers;
  Send(std::move(request));
  return true;
}

bool ProtocolClient::SetRoomIsVisible(bool visible) {
  if (!_room) return false;
  _room->_isVisible = visible;
  if (_offline) return true;
  ClientMessage request;
  // Only the visibility is filled in; the seat limit stays an empty optional, so the request does
  // not touch it.
  request.op = ClientOp::SetRoomState;
  request.isVisible = visible;
  Send(std::move(request));
  return true;
}

bool ProtocolClient::SetLocalPlayerProperties(const PropertyChanges& changes) {
  if (!FitsLimits(changes)) {
    Log::Error("realtime: player-property write dropped: too many keys or a bad key");
    return false;
  }
  ApplyChanges(_local->_properties, changes);
  // Outside a room the table waits for the next create or join, which sends it whole.
  bool joining = _state == ClientState::Joining || _state == ClientState::Joined;
  if (!_offline && joining) {
    ClientMessage request;
    request.op = ClientOp::SetPlayerProps;
    request.changes = changes;
    Send(std::move(request));
  }
  return true;
}

// Changes nothing locally. The master moves when MasterChanged comes back from the server, so a
// true return means only that the request was handed to Send().
bool ProtocolClient::SetMasterClient(const Player& player) {
  if (_offline || !_room || _state != ClientState::Joined) return false;
  if (!_room->FindPlayer(player.ActorNumber())) return false;
  ClientMessage request;
  request.op = ClientOp::SetMaster;
  request.actor = player.ActorNumber();
  Send(std::move(request));
  return true;
}

bool ProtocolClient::Rpc(const std::string& channel, const std::string& method, RpcTarget target,
                         const RpcArgs& args) {
  if (!_room) {
    Log::Warning("realtime: remote call ", channel, "/", method, " dropped: not in a room");
    return false;
  }
  // The channel may be empty but the method may not. Both are limited to 64 bytes, and the
  // arguments to 256.
  if (method.empty() || method.size() > Limits::MaxChannelBytes || channel.size() > Limits::MaxChannelBytes ||
      args.size() > Limits::MaxRpcArgs) {
    Log::Error("realtime: remote call ", channel, "/", method, " dropped: bad name or too many arguments");
    return false;
  }
  if (_offline) {
    // Offline the local member is the master and everyone: both targets reach it.
    std::uint64_t serial = _roomSerial;
    // The call is queued, not made directly, so the handler never runs inside Rpc(). Names and
    // arguments are copied because the caller's may be gone by then.
    Later([this, serial, channel, method, args] {
      if (serial != _roomSerial || !_room) return;
      RaiseRpc(RpcCall{channel, method, *_local, args});
    });
    return true;
  }
  // Online the handler is not called from here, even if the call is meant for everyone; it runs
  // only when an Rpc event arrives from the server.
  ClientMessage request;
  request.op = ClientOp::Rpc;
  request.channel = channel;
  request.method = method;
  request.target = target;
  request.args = args;
  Send(std::move(request));
  return true;
}

}  // namespace platform::realtime
