#pragma once
// The room service's semantics in one place: rooms, members, actor numbers, master hand-over,
// property writes and their rules, remote calls stamped with the sender, matchmaking with atomic
// seat reservation, empty-room time-to-live, duplicate users and eviction of older connections.
//
// Single-threaded and deterministic: no I/O, no threads, the clock is injected. The loopback
// server calls it directly; mavo-realtime calls it from one strand. Requests arrive decoded and
// validated for shape (Protocol.h); the core checks state and authority. Credentials are checked
// by the caller before Add.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/realtime/Protocol.h"

namespace platform::realtime {

using ConnectionId = std::uint64_t;

// One connection as the core sees it. Calls come only from the core's thread.
class RoomPeer {
public:
  virtual ~RoomPeer() = default;
  // Queue one message for this connection; the same message object may go to many peers.
  virtual void Deliver(const std::shared_ptr<const ServerMessage>& message) = 0;
  // The core has dropped this connection (a newer one of the same user id arrived): send Closing
  // with the cause and close. The core sends it nothing more and needs no Remove for it.
  virtual void Close(DisconnectCause cause, const std::string& reason) = 0;
  // When the connection last sent anything (keep-alives included), on the core's clock.
  virtual std::int64_t LastHeardMs() const = 0;
};

// What rooms may hold, in bytes as stored (keys, values and the bookkeeping of each entry); a
// request that would go beyond is refused with ErrorCode::LimitReached.
struct CoreSettings {
  std::int64_t maxEmptyRoomTtlMs = 10 * 60 * 1000;  // larger requests are clamped
  std::int64_t masterSilenceMs = 2000;  // a non-master may take the role after this much master silence
  std::size_t maxRoomBytes = std::size_t{1} << 20;      // one room's and its members' properties
  std::size_t maxRoomsPerUser = 8;                      // rooms a user id created that still exist
  std::size_t maxStoredBytes = std::size_t{256} << 20;  // every room together
};

// A read-only picture of one room, for inspection by tests and tools.
struct RoomInfo {
  std::string name;
  std::string appVersion;
  int maxPlayers = 0;
  bool isVisible = true;
  bool isOpen = true;
  PropertyTable properties;
  std::vector<std::string> lobbyKeys;
  int master = 0;
  std::vector<MemberInfo> members;
  std::optional<std::int64_t> expiresAtMs;  // set while the room is empty
  std::size_t storedBytes = 0;  // what it counts against the storage limits
};

class RoomCore {
public:
  RoomCore(CoreSettings settings, std::function<std::int64_t()> nowMs);
  ~RoomCore();
  RoomCore(const RoomCore&) = delete;
  RoomCore& operator=(const RoomCore&) = delete;

  // A connection that proved hello.userId. Older connections of the same user id are closed first
  // (their members leave at once, with the usual hand-over); then Welcome answers the hello.
  ConnectionId Add(std::shared_ptr<RoomPeer> peer, const ClientMessage& hello);
  // One request of an added connection, in the order the connection sent them.
  void Handle(ConnectionId connection, const ClientMessage& request);
  // The connection is gone: its member leaves at once. Unknown ids are ignored.
  void Remove(ConnectionId connection);
  // Destroys empty rooms whose time-to-live has passed. Costs only the rooms it destroys: it
  // runs on the core's thread every few hundred milliseconds, beside every room's traffic.
  void Tick();

  std::int64_t NowMs() const { return _nowMs(); }
  std::size_t ConnectionCount() const { return _connections.size(); }
  std::size_t RoomCount() const { return _rooms.size(); }
  std::size_t StoredBytes() const { return _storedBytes; }
  std::vector<RoomInfo> Rooms() const;  // in creation order
  std::optional<RoomInfo> FindRoom(const std::string& name) const;

private:
  struct Member {
    int actor = 0;
    ConnectionId connection = 0;
    std::string userId;
    PropertyTable properties;
  };
  struct Room {
    std::string name;
    std::string appVersion;
    std::uint64_t order = 0;  // creation order, for oldest-first matching
    int maxPlayers = 0;
    bool isVisible = true;
    bool isOpen = true;
    std::int64_t emptyTtlMs = 0;
    std::vector<std::string> lobbyKeys;
    PropertyTable properties;
    std::vector<Member> members;  // ascending actor number
    int master = 0;
    int nextActor = 1;
    std::int64_t eventSeq = 0;
    std::optional<std::int64_t> expiresAtMs;
    std::string creator;    // the user id that created it
    std::size_t bytes = 0;  // stored, members' properties included
  };
  struct Connection {
    std::shared_ptr<RoomPeer> peer;
    std::string userId;
    std::string appVersion;
    Room* room = nullptr;
    int actor = 0;
  };

  void Reply(Connection& connection, ServerMessage message);
  void Broadcast(Room& room, ServerMessage message, int skipActor = 0);
  void ReplyError(Connection& connection, std::int64_t re, int code, std::string message);
  void ReplyJoinFailed(Connection& connection, std::int64_t re, int code, std::string message);

  void CreateRoom(ConnectionId id, Connection& connection, const ClientMessage& request);
  void JoinRoom(ConnectionId id, Connection& connection, const ClientMessage& request);
  void JoinRandomRoom(ConnectionId id, Connection& connection, const ClientMessage& request);
  void SetRoomProps(Connection& connection, const ClientMessage& request);
  void SetPlayerProps(Connection& connection, const ClientMessage& request);
  void SetRoomState(Connection& connection, const ClientMessage& request);
  void SetMaster(Connection& connection, const ClientMessage& request);
  void Rpc(Connection& connection, const ClientMessage& request);

  // Why this connection may not join the room now, or 0 when it may.
  int JoinRefusal(const Room& room, const Connection& connection) const;
  // Why a room may not grow by delta bytes (empty when it may); the charge itself.
  std::string GrowthRefusal(const Room* room, std::int64_t delta) const;
  void Charge(Room& room, std::int64_t delta);
  void AddMember(ConnectionId id, Connection& connection, Room& room, const PropertyTable& player,
                 std::int64_t re);
  void RemoveMember(Connection& connection);
  bool Expired(const Room& room) const;
  void Destroy(Room& room);
  Member* FindMember(Room& room, int actor);
  static RoomInfo Describe(const Room& room);

  CoreSettings _settings;
  std::function<std::int64_t()> _nowMs;
  std::map<ConnectionId, Connection> _connections;
  std::map<std::string, ConnectionId> _connectionByUser;  // at most one connection per user id
  std::map<std::string, std::unique_ptr<Room>> _rooms;  // by name
  std::map<std::string, std::size_t> _roomsByCreator;
  // Every empty room, by when it expires (then creation order): what Tick looks at.
  std::map<std::pair<std::int64_t, std::uint64_t>, Room*> _expiries;
  std::size_t _storedBytes = 0;
  ConnectionId _nextConnection = 1;
  std::uint64_t _nextRoomOrder = 1;
};

}  // namespace platform::realtime
