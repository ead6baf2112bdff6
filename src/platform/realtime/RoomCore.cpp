/*
 * Holds the rooms of the service in memory and answers the requests of connected peers. Handle()
 * finds the connection and passes the request to a handler, which checks it, changes the room and
 * then either broadcasts the result to the members or replies to the requester alone. Broadcast
 * events take the next number of their room's eventSeq, so the members share one order.
 * Connections and rooms refer to each other through Connection::room and Member::connection;
 * AddMember() and RemoveMember() keep the two sides in step. Stored bytes are charged as state
 * grows and given back as it goes, and Tick() destroys empty rooms whose deadline has passed.
 * Nothing here takes a lock, so calls must come one at a time.
 */
#include "platform/realtime/RoomCore.h"

#include <algorithm>

#include "platform/base/Log.h"

namespace platform::realtime {
namespace {

// Bounds on what writes may accumulate, so no member can grow a room without limit.
constexpr std::size_t kMaxRoomProperties = 4096;
constexpr std::size_t kMaxPlayerProperties = 1024;

// Works out the entry count after the write without touching the table, so a refused write leaves
// no trace. Overwriting a key or deleting an absent one counts as nothing. With 4095 entries, a
// write of two new keys and one deletion ends at 4096 and still fits a limit of 4096.
bool FitsAfter(const PropertyTable& table, const PropertyChanges& changes, std::size_t limit) {
  std::size_t size = table.size();
  for (const auto& [key, value] : changes) {
    bool present = table.count(key) > 0;
    if (value && !present) ++size;
    if (!value && present) --size;
  }
  return size <= limit;
}

// Bytes as stored: a map node with two strings, and what the strings hold.
constexpr std::size_t kEntryBytes = 96;
constexpr std::size_t kRoomBytes = 512;    // a room's own record
constexpr std::size_t kMemberBytes = 128;  // a member's record

// An estimate for the limits, not a measured allocation: key "hp" with value "100" counts as 96 +
// 2 + 3 = 101 bytes.
std::size_t EntryBytes(const std::string& key, const std::string& value) { return kEntryBytes + key.size() + value.size(); }

std::size_t TableBytes(const PropertyTable& table) {
  std::size_t bytes = 0;
  for (const auto& [key, value] : table) bytes += EntryBytes(key, value);
  return bytes;
}

// How many bytes a write adds to a table (negative when it frees more than it adds).
std::int64_t WriteBytes(const PropertyTable& table, const PropertyChanges& changes) {
  // Each changed key first gives back its stored entry and then pays for the new one. Replacing a
  // 10-byte value by a 4-byte one under a 3-byte key gives -109 + 103 = -6; deleting it gives
  // -109, and deleting an absent key gives 0. The old values are read here, so this must run
  // before ApplyChanges().
  std::int64_t delta = 0;
  for (const auto& [key, value] : changes) {
    auto current = table.find(key);
    if (current != table.end()) delta -= static_cast<std::int64_t>(EntryBytes(key, current->second));
    if (value) delta += static_cast<std::int64_t>(EntryBytes(key, *value));
  }
  return delta;
}

// AddMember() charges this sum and RemoveMember() gives it back from the properties held at that
// time. The two balance only because SetPlayerProps() charges the difference of every write it
// applies.
std::size_t MemberBytes(const std::string& userId, const PropertyTable& player) {
  return kMemberBytes + userId.size() + TableBytes(player);
}

}  // namespace

RoomCore::RoomCore(CoreSettings settings, std::function<std::int64_t()> nowMs)
    : _settings(settings), _nowMs(std::move(nowMs)) {}

RoomCore::~RoomCore() = default;

// ---- delivery ----------------------------------------------------------------------------------

void RoomCore::Reply(Connection& connection, ServerMessage message) {
  // A reply takes no event number. Where it describes room state, the caller sets ev to the room's
  // current eventSeq, so it doesn't look like a further event.
  connection.peer->Deliver(std::make_shared<const ServerMessage>(std::move(message)));
}

void RoomCore::Broadcast(Room& room, ServerMessage message, int skipActor) {
  // The number is raised before sending: after a snapshot taken at 7, the next event carries 8.
  // All recipients then share one immutable message.
  message.ev = ++room.eventSeq;
  auto shared = std::make_shared<const ServerMessage>(std::move(message));
  // Copy the recipients first: a peer never calls back into the core, but keep the walk simple.
  std::vector<RoomPeer*> peers;
  peers.reserve(room.members.size());
  for (const Member& member : room.members) {
    if (member.actor == skipActor) continue;
    // at() throws when a member's connection is gone, so a connection must leave its room before
    // it is erased from _connections.
    peers.push_back(_connections.at(member.connection).peer.get());
  }
  for (RoomPeer* peer : peers) peer->Deliver(shared);
}

void RoomCore::ReplyError(Connection& connection, std::int64_t re, int code, std::string message) {
  ServerMessage reply;
  reply.op = ServerOp::Error;
  reply.re = re;
  reply.code = code;
  reply.message = std::move(message);
  Reply(connection, std::move(reply));
}

void RoomCore::ReplyJoinFailed(Connection& connection, std::int64_t re, int code, std::string message) {
  ServerMessage reply;
  reply.op = ServerOp::JoinFailed;
  reply.re = re;
  reply.code = code;
  reply.message = std::move(message);
  Reply(connection, std::move(reply));
}

// ---- connections -------------------------------------------------------------------------------

ConnectionId RoomCore::Add(std::shared_ptr<RoomPeer> peer, const ClientMessage& hello) {
  // Only a connection that proved the same id gets here, so closing the older ones is safe; it
  // ends the endless "already in the room" retries of a client whose old connection lingers.
  if (auto older = _connectionByUser.find(hello.userId); older != _connectionByUser.end()) {
    Connection& connection = _connections.at(older->second);
    // This copy keeps the old peer alive once its connection is erased, so it can be closed last.
    // By then the old id is unknown, and a Remove() or Handle() that still arrives for it returns
    // without effect. The member leaves its room first, while the connection is still there to be
    // read.
    std::shared_ptr<RoomPeer> oldPeer = connection.peer;
    RemoveMember(connection);
    _connections.erase(older->second);
    Log::Info("realtime: user ", hello.userId, " connected again; closing the older connection");
    oldPeer->Close(DisconnectCause::ServerClosed, "replaced by a newer connection of the same user");
  }

  // Ids come from a counter and aren't reused, so a late call for a replaced connection can't
  // reach the new one.
  ConnectionId id = _nextConnection++;
  _connectionByUser[hello.userId] = id;
  Connection& connection = _connections[id];
  connection.peer = std::move(peer);
  connection.userId = hello.userId;
  connection.appVersion = hello.appVersion;

  ServerMessage welcome;
  welcome.op = ServerOp::Welcome;
  welcome.re = hello.seq;
  // The clock counts milliseconds and the protocol seconds: 1500 becomes 1.5.
  welcome.serverTime = static_cast<double>(NowMs()) / 1000.0;
  Reply(connection, std::move(welcome));
  return id;
}

// Does nothing for an unknown id, which is the normal case after Add() has already replaced the
// connection. RemoveMember() comes before the erase because it reads the connection and tells the
// remaining members.
void RoomCore::Remove(ConnectionId id) {
  auto it = _connections.find(id);
  if (it == _connections.end()) return;
  RemoveMember(it->second);
  auto byUser = _connectionByUser.find(it->second.userId);
  // The user's entry goes only while it names this very connection; an entry for another
  // connection of the same user must stay.
  if (byUser != _connectionByUser.end() && byUser->second == id) _connectionByUser.erase(byUser);
  _connections.erase(it);
}

void RoomCore::Handle(ConnectionId id, const ClientMessage& request) {
  auto it = _connections.find(id);
  if (it == _connections.end()) return;
  Connection& connection = it->second;

  switch (request.op) {
    case ClientOp::Hello:
      ReplyError(connection, request.seq, ErrorCode::OperationNotAllowed, "already authenticated");
      return;
    case ClientOp::CreateRoom: return CreateRoom(id, connection, request);
    case ClientOp::JoinRoom: return JoinRoom(id, connection, request);
    case ClientOp::JoinRandomRoom: return JoinRandomRoom(id, connection, request);
    case ClientOp::LeaveRoom: {
      // Outside a room this returns at once, and the client still gets its Left reply. Inside one,
      // the remaining members are sent PlayerLeft before the leaver gets Left.
      RemoveMember(connection);
      ServerMessage left;
      left.op = ServerOp::Left;
      left.re = request.seq;
      Reply(connection, std::move(left));
      return;
    }
    case ClientOp::SetRoomProps: return SetRoomProps(connection, request);
    case ClientOp::SetPlayerProps: return SetPlayerProps(connection, request);
    case ClientOp::SetRoomState: return SetRoomState(connection, request);
    case ClientOp::SetMaster: return SetMaster(connection, request);
    case ClientOp::Rpc: return Rpc(connection, request);
    case ClientOp::Ping: {
      ServerMessage pong;
      pong.op = ServerOp::Pong;
      pong.re = request.seq;
      // The client's own time goes back unchanged beside the server's, so the client can relate
      // the two clocks without remembering when it sent the ping.
      pong.clientTime = request.clientTime;
      pong.serverTime = static_cast<double>(NowMs()) / 1000.0;
      Reply(connection, std::move(pong));
      return;
    }
  }
}

// ---- rooms -------------------------------------------------------------------------------------

bool RoomCore::Expired(const Room& room) const {
  // Lookups ask this so that a room past its deadline counts as gone even before Tick() has run.
  // With a deadline of 5000 the room can be revived at 4999 but not at 5000, the same boundary
  // Tick() uses. An empty room without a deadline counts as expired too.
  return room.members.empty() && (!room.expiresAtMs || *room.expiresAtMs <= NowMs());
}

// Call this only for a room without members, since a member's connection would keep a pointer to
// the freed room. The reference passed in is dead on return.
void RoomCore::Destroy(Room& room) {
  if (room.expiresAtMs) _expiries.erase({*room.expiresAtMs, room.order});
  // Copied because erasing the map entry frees the room, and its name with it.
  std::string name = room.name;
  _storedBytes -= room.bytes;
  // Gives the creator one place back in the per-user room limit, whoever was in the room last.
  if (auto created = _roomsByCreator.find(room.creator); created != _roomsByCreator.end() && --created->second == 0)
    _roomsByCreator.erase(created);
  _rooms.erase(name);
}

// An empty string means the growth is allowed. A null room stands for one about to be created,
// which holds nothing yet. Writes that free bytes or change nothing pass even at the limit. With a
// room limit of 1000 and 900 bytes held, 100 more are accepted and 101 are refused.
std::string RoomCore::GrowthRefusal(const Room* room, std::int64_t delta) const {
  if (delta <= 0) return {};
  auto grow = static_cast<std::size_t>(delta);
  if ((room ? room->bytes : 0) + grow > _settings.maxRoomBytes)
    return "the room would hold more than " + std::to_string(_settings.maxRoomBytes) + " bytes";
  if (_storedBytes + grow > _settings.maxStoredBytes) return "the server's room storage is full";
  return {};
}

// The room's count and the server's total must move together, because Destroy() takes the room's
// whole count off the total. The sums are done signed so that a negative delta subtracts.
void RoomCore::Charge(Room& room, std::int64_t delta) {
  room.bytes = static_cast<std::size_t>(static_cast<std::int64_t>(room.bytes) + delta);
  _storedBytes = static_cast<std::size_t>(static_cast<std::int64_t>(_storedBytes) + delta);
}

// Relies on the earliest deadline standing first, so the loop can stop at the first room that
// isn't due. Destroy() removes the entry it was called for, which moves the loop on. The room
// order in the key keeps two rooms with the same deadline apart.
void RoomCore::Tick() {
  std::int64_t now = NowMs();
  while (!_expiries.empty() && _expiries.begin()->first.first <= now) Destroy(*_expiries.begin()->second);
}

RoomCore::Member* RoomCore::FindMember(Room& room, int actor) {
  for (Member& member : room.members)
    if (member.actor == actor) return &member;
  return nullptr;
}

// Returns 0 when the join may go ahead. The order decides which reason is reported: a user who is
// already inside a full room hears UserAlreadyInRoom, not RoomFull.
int RoomCore::JoinRefusal(const Room& room, const Connection& connection) const {
  if (room.appVersion != connection.appVersion) return ErrorCode::RoomNotFound;
  for (const Member& member : room.members)
    if (member.userId == connection.userId) return ErrorCode::UserAlreadyInRoom;
  if (!room.isOpen) return ErrorCode::RoomClosed;
  // A limit of 0 means no limit. The test is >= because the limit may have been lowered below the
  // member count: with 5 members and a limit of 3, joins stay refused until only 2 are left.
  if (room.maxPlayers > 0 && static_cast<int>(room.members.size()) >= room.maxPlayers) return ErrorCode::RoomFull;
  return 0;
}

void RoomCore::CreateRoom(ConnectionId id, Connection& connection, const ClientMessage& request) {
  if (connection.room)
    return ReplyJoinFailed(connection, request.seq, ErrorCode::OperationNotAllowed, "already in a room");
  auto existing = _rooms.find(request.room);
  // A room past its deadline must not block its name. Destroy() invalidates the iterator, hence
  // the reset to end(). A live room blocks the name for every app version, as versions aren't
  // compared here.
  if (existing != _rooms.end() && Expired(*existing->second)) {
    Destroy(*existing->second);
    existing = _rooms.end();
  }
  if (existing != _rooms.end())
    return ReplyJoinFailed(connection, request.seq, ErrorCode::RoomNameTaken, "a room with this name exists");
  // Empty rooms live on after their creator left, so each user id may keep only so many.
  if (auto created = _roomsByCreator.find(connection.userId);
      created != _roomsByCreator.end() && created->second >= _settings.maxRoomsPerUser)
    return ReplyJoinFailed(connection, request.seq, ErrorCode::LimitReached,
                           "this user id already has " + std::to_string(created->second) + " rooms");
  std::size_t bytes = kRoomBytes + request.room.size() + TableBytes(request.options.InitialProperties);
  for (const std::string& key : request.options.LobbyPropertyKeys) bytes += key.size() + 32;
  // The check covers the room and its first member together, so the creation can't fail halfway.
  // The charges come separately: the room's bytes below, the member's in AddMember().
  std::string refusal = GrowthRefusal(nullptr, static_cast<std::int64_t>(bytes + MemberBytes(connection.userId, request.player)));
  if (!refusal.empty()) return ReplyJoinFailed(connection, request.seq, ErrorCode::LimitReached, refusal);

  auto room = std::make_unique<Room>();
  room->name = request.room;
  room->appVersion = connection.appVersion;
  room->order = _nextRoomOrder++;
  room->maxPlayers = request.options.MaxPlayers;
  room->isVisible = request.options.IsVisible;
  room->isOpen = request.options.IsOpen;
  // A negative request becomes 0, which destroys the room as soon as its last member leaves; a
  // long one is cut to the server's maximum.
  room->emptyTtlMs = std::clamp<std::int64_t>(request.options.EmptyRoomTtlMs, 0, _settings.maxEmptyRoomTtlMs);
  room->lobbyKeys = request.options.LobbyPropertyKeys;
  room->properties = request.options.InitialProperties;
  room->creator = connection.userId;
  // The reference survives the move into the map, since only the owning pointer moves and the room
  // stays where it is. Connection::room depends on the same fact.
  Room& added = *room;
  _rooms.emplace(request.room, std::move(room));
  ++_roomsByCreator[connection.userId];
  Charge(added, static_cast<std::int64_t>(bytes));
  // Until this call the new room has neither member nor deadline, which Expired() reads as gone,
  // so it must be seated before anything looks it up.
  AddMember(id, connection, added, request.player, request.seq);
}

void RoomCore::JoinRoom(ConnectionId id, Connection& connection, const ClientMessage& request) {
  if (connection.room)
    return ReplyJoinFailed(connection, request.seq, ErrorCode::OperationNotAllowed, "already in a room");
  auto it = _rooms.find(request.room);
  if (it != _rooms.end() && Expired(*it->second)) {
    Destroy(*it->second);
    it = _rooms.end();
  }
  if (it == _rooms.end())
    return ReplyJoinFailed(connection, request.seq, ErrorCode::RoomNotFound, "no such room");
  Room& room = *it->second;
  switch (JoinRefusal(room, connection)) {
    case 0: break;
    case ErrorCode::RoomNotFound:
      // Same code and text as for a missing name, so a client of another app version can't tell
      // that the room exists.
      return ReplyJoinFailed(connection, request.seq, ErrorCode::RoomNotFound, "no such room");
    case ErrorCode::UserAlreadyInRoom:
      return ReplyJoinFailed(connection, request.seq, ErrorCode::UserAlreadyInRoom, "user is already active in the room");
    case ErrorCode::RoomClosed:
      return ReplyJoinFailed(connection, request.seq, ErrorCode::RoomClosed, "room is closed");
    default: return ReplyJoinFailed(connection, request.seq, ErrorCode::RoomFull, "room is full");
  }
  std::string refusal = GrowthRefusal(&room, static_cast<std::int64_t>(MemberBytes(connection.userId, request.player)));
  if (!refusal.empty()) return ReplyJoinFailed(connection, request.seq, ErrorCode::LimitReached, refusal);
  AddMember(id, connection, room, request.player, request.seq);
}

void RoomCore::JoinRandomRoom(ConnectionId id, Connection& connection, const ClientMessage& request) {
  if (connection.room)
    return ReplyJoinFailed(connection, request.seq, ErrorCode::OperationNotAllowed, "already in a room");
  // Checking and seating happen in this one call, so two joiners can never both take the last seat.
  Room* best = nullptr;
  const auto joinerBytes = static_cast<std::int64_t>(MemberBytes(connection.userId, request.player));
  for (auto& entry : _rooms) {
    Room* room = entry.second.get();
    // Expired rooms are passed over, not destroyed, because erasing from _rooms would break this
    // walk. An empty room still within its deadline can be matched and revived.
    if (!room->isVisible || Expired(*room) || JoinRefusal(*room, connection) != 0) continue;
    if (!GrowthRefusal(room, joinerBytes).empty()) continue;
    if (request.expectedMaxPlayers != 0 && room->maxPlayers != request.expectedMaxPlayers) continue;
    // Every expected key must be present with an equal value; an empty filter accepts any room.
    bool matches = std::all_of(request.expected.begin(), request.expected.end(), [&](const auto& expected) {
      auto value = room->properties.find(expected.first);
      return value != room->properties.end() && value->second == expected.second;
    });
    // The lowest order wins, so joiners fill the oldest matching room whatever order the map is
    // walked in.
    if (matches && (!best || room->order < best->order)) best = room;
  }
  if (!best) return ReplyJoinFailed(connection, request.seq, ErrorCode::NoMatchFound, "no matching room");
  AddMember(id, connection, *best, request.player, request.seq);
}

// The callers have already checked refusals and storage; nothing in here can turn the joiner away.
void RoomCore::AddMember(ConnectionId id, Connection& connection, Room& room, const PropertyTable& player,
                         std::int64_t re) {
  Member member;
  // Numbers only rise within a room and members are appended, so the list stays in ascending actor
  // order. RemoveMember() needs that to choose the next master.
  member.actor = room.nextActor++;
  member.connection = id;
  member.userId = connection.userId;
  member.properties = player;

  // The others hear of the joiner first; the joiner's snapshot is taken after that event, so it
  // receives exactly the events that follow.
  ServerMessage entered;
  entered.op = ServerOp::PlayerEntered;
  entered.member = MemberInfo{member.actor, member.userId, member.properties};
  // With nobody to tell, the number still advances, so each join counts as one event.
  if (!room.members.empty()) Broadcast(room, std::move(entered));
  else ++room.eventSeq;

  room.members.push_back(std::move(member));
  Charge(room, static_cast<std::int64_t>(MemberBytes(connection.userId, player)));
  connection.room = &room;
  connection.actor = room.members.back().actor;
  if (room.master == 0) room.master = connection.actor;  // creator, or the reviver of an empty room
  // The entry's key is built from the deadline, so it has to be erased before the deadline is
  // cleared. Leaving it behind would let Tick() destroy an occupied room.
  if (room.expiresAtMs) _expiries.erase({*room.expiresAtMs, room.order});
  room.expiresAtMs.reset();

  ServerMessage joined;
  joined.op = ServerOp::Joined;
  joined.re = re;
  joined.ev = room.eventSeq;
  RoomSnapshot& snapshot = joined.snapshot;
  snapshot.name = room.name;
  snapshot.maxPlayers = room.maxPlayers;
  snapshot.isVisible = room.isVisible;
  snapshot.isOpen = room.isOpen;
  snapshot.properties = room.properties;
  snapshot.master = room.master;
  snapshot.you = connection.actor;
  for (const Member& m : room.members) snapshot.members.push_back(MemberInfo{m.actor, m.userId, m.properties});
  Reply(connection, std::move(joined));
}

// The one way out of a room, shared by leaving, disconnecting and being replaced by a newer
// connection. Outside a room it does nothing.
void RoomCore::RemoveMember(Connection& connection) {
  Room* room = connection.room;
  if (!room) return;
  int departed = connection.actor;
  connection.room = nullptr;
  connection.actor = 0;
  auto it = std::find_if(room->members.begin(), room->members.end(),
                         [&](const Member& member) { return member.actor == departed; });
  if (it == room->members.end()) return;
  // Must run before the erase, which ends the member that it measures.
  Charge(*room, -static_cast<std::int64_t>(MemberBytes(it->userId, it->properties)));
  room->members.erase(it);

  if (room->members.empty()) {
    room->master = 0;
    // The room is freed here, so nothing after this may touch it.
    if (room->emptyTtlMs <= 0) return Destroy(*room);
    room->expiresAtMs = NowMs() + room->emptyTtlMs;
    _expiries.emplace(std::pair{*room->expiresAtMs, room->order}, room);
    return;
  }

  ServerMessage left;
  left.op = ServerOp::PlayerLeft;
  left.actor = departed;
  if (room->master == departed) {
    // The member after the departed one in actor order, wrapping round: the same rule as Next().
    auto next = std::find_if(room->members.begin(), room->members.end(),
                             [&](const Member& member) { return member.actor > departed; });
    // With actors 1, 3 and 5, master 3 is followed by 5, and master 5 by 1. The new master travels
    // in the PlayerLeft event itself, so members never see a room without one.
    room->master = next != room->members.end() ? next->actor : room->members.front().actor;
    left.master = room->master;
  }
  Broadcast(*room, std::move(left));
}

// ---- writes ------------------------------------------------------------------------------------

void RoomCore::SetRoomProps(Connection& connection, const ClientMessage& request) {
  Room* room = connection.room;
  if (!room) return ReplyError(connection, request.seq, ErrorCode::OperationNotAllowed, "not in a room");
  std::int64_t growth = WriteBytes(room->properties, request.changes);
  // Only the master's write is measured against storage. A non-master, or a master over the
  // property count, gets the correction alone; a storage refusal adds an error with the reason.
  std::string refusal = room->master == connection.actor ? GrowthRefusal(room, growth) : std::string();
  if (room->master != connection.actor || !refusal.empty() ||
      !FitsAfter(room->properties, request.changes, kMaxRoomProperties)) {
    // Answer the refused writer with the server's values, so its cache converges.
    ServerMessage correction;
    correction.op = ServerOp::RoomProps;
    correction.ev = room->eventSeq;
    correction.actor = connection.actor;
    correction.corrective = true;
    // Only the keys of the refused write are answered. If it named "map" and "mode" and the room
    // holds just "map", the reply carries the stored "map" and a null for "mode", which deletes it
    // from the writer's cache.
    for (const auto& [key, value] : request.changes) {
      auto current = room->properties.find(key);
      correction.changes.emplace(key, current == room->properties.end() ? std::nullopt
                                                                         : std::optional<std::string>(current->second));
    }
    Reply(connection, std::move(correction));
    if (!refusal.empty()) ReplyError(connection, request.seq, ErrorCode::LimitReached, refusal);
    return;
  }
  // The write is applied as a whole or not at all, and growth was measured against the table as it
  // stood before this line.
  ApplyChanges(room->properties, request.changes);
  Charge(*room, growth);
  // Sent even when nothing changed: a joiner may be waiting for any room-properties notification.
  ServerMessage update;
  update.op = ServerOp::RoomProps;
  update.actor = connection.actor;
  update.changes = request.changes;
  Broadcast(*room, std::move(update));
}

void RoomCore::SetPlayerProps(Connection& connection, const ClientMessage& request) {
  Room* room = connection.room;
  // Outside a room the client keeps its properties and sends them with the next create or join.
  if (!room) return;
  // Never null here, since a connection's room and actor are set and cleared together with its
  // entry in the member list.
  Member* member = FindMember(*room, connection.actor);
  if (!FitsAfter(member->properties, request.changes, kMaxPlayerProperties))
    return ReplyError(connection, request.seq, ErrorCode::InvalidRequest, "too many player properties");
  std::int64_t growth = WriteBytes(member->properties, request.changes);
  std::string refusal = GrowthRefusal(room, growth);
  if (!refusal.empty()) return ReplyError(connection, request.seq, ErrorCode::LimitReached, refusal);
  ApplyChanges(member->properties, request.changes);
  Charge(*room, growth);
  ServerMessage update;
  update.op = ServerOp::PlayerProps;
  update.actor = connection.actor;
  update.changes = request.changes;
  Broadcast(*room, std::move(update));
}

void RoomCore::SetRoomState(Connection& connection, const ClientMessage& request) {
  Room* room = connection.room;
  if (!room) return ReplyError(connection, request.seq, ErrorCode::OperationNotAllowed, "not in a room");
  ServerMessage update;
  update.op = ServerOp::RoomState;
  update.actor = connection.actor;
  if (room->master != connection.actor) {
    update.ev = room->eventSeq;
    update.corrective = true;
    // Only the fields the request named are sent back, each with the room's value, which undoes
    // the change in the caller's cache.
    if (request.maxPlayers) update.maxPlayers = room->maxPlayers;
    if (request.isVisible) update.isVisible = room->isVisible;
    return Reply(connection, std::move(update));
  }
  // Lowering the seat limit below the member count keeps everyone; it only blocks further joins.
  if (request.maxPlayers) room->maxPlayers = *request.maxPlayers;
  if (request.isVisible) room->isVisible = *request.isVisible;
  update.maxPlayers = request.maxPlayers;
  update.isVisible = request.isVisible;
  Broadcast(*room, std::move(update));
}

void RoomCore::SetMaster(Connection& connection, const ClientMessage& request) {
  Room* room = connection.room;
  if (!room) return ReplyError(connection, request.seq, ErrorCode::OperationNotAllowed, "not in a room");
  if (!FindMember(*room, request.actor))
    return ReplyError(connection, request.seq, ErrorCode::InvalidRequest, "no such member");
  // The requested member is master already: no event and no reply, so a repeated request stays
  // harmless.
  if (room->master == request.actor) return;
  if (room->master != connection.actor) {
    // Becoming master grants authority: a non-master may take it only from a silent master.
    Member* master = FindMember(*room, room->master);
    std::int64_t lastHeard = _connections.at(master->connection).peer->LastHeardMs();
    // The master itself may hand over at any time. Others wait: with a setting of 10000 ms and a
    // master last heard at 50000, a request at 59999 is refused and one at 60000 goes through. The
    // member named need not be the one asking.
    if (NowMs() - lastHeard < _settings.masterSilenceMs)
      return ReplyError(connection, request.seq, ErrorCode::OperationNotAllowed, "the master is active");
  }
  room->master = request.actor;
  ServerMessage update;
  update.op = ServerOp::MasterChanged;
  update.actor = request.actor;
  Broadcast(*room, std::move(update));
}

void RoomCore::Rpc(Connection& connection, const ClientMessage& request) {
  Room* room = connection.room;
  if (!room) return ReplyError(connection, request.seq, ErrorCode::OperationNotAllowed, "not in a room");
  ServerMessage call;
  call.op = ServerOp::Rpc;
  call.actor = connection.actor;  // the sender is the connection's member, never a field of the call
  call.channel = request.channel;
  call.method = request.method;
  call.args = request.args;
  if (request.target == RpcTarget::All) return Broadcast(*room, std::move(call));
  // The call takes a number although only the master receives it, so it keeps its place in the
  // room's order. Other members see a gap, such as 7 followed by 9.
  call.ev = ++room->eventSeq;
  Member* master = FindMember(*room, room->master);
  // The master is looked up while the call is handled, so a call sent before a switch but handled
  // after it goes to the new master. That may be the sender itself.
  _connections.at(master->connection).peer->Deliver(std::make_shared<const ServerMessage>(std::move(call)));
}

// ---- inspection --------------------------------------------------------------------------------

RoomInfo RoomCore::Describe(const Room& room) {
  RoomInfo info;
  info.name = room.name;
  info.appVersion = room.appVersion;
  info.maxPlayers = room.maxPlayers;
  info.isVisible = room.isVisible;
  info.isOpen = room.isOpen;
  info.properties = room.properties;
  info.lobbyKeys = room.lobbyKeys;
  info.master = room.master;
  for (const Member& member : room.members) info.members.push_back(MemberInfo{member.actor, member.userId, member.properties});
  info.expiresAtMs = room.expiresAtMs;
  info.storedBytes = room.bytes;
  return info;
}

std::vector<RoomInfo> RoomCore::Rooms() const {
  std::vector<const Room*> rooms;
  for (const auto& [name, room] : _rooms)
    if (!Expired(*room)) rooms.push_back(room.get());
  // Sorted by creation order, so the result doesn't depend on how the map orders names.
  std::sort(rooms.begin(), rooms.end(), [](const Room* a, const Room* b) { return a->order < b->order; });
  std::vector<RoomInfo> infos;
  for (const Room* room : rooms) infos.push_back(Describe(*room));
  return infos;
}

std::optional<RoomInfo> RoomCore::FindRoom(const std::string& name) const {
  auto it = _rooms.find(name);
  // An expired room is reported as absent but left in place; this method is const, and the next
  // Tick(), create or join by that name removes it.
  if (it == _rooms.end() || Expired(*it->second)) return std::nullopt;
  return Describe(*it->second);
}

}  // namespace platform::realtime
