#pragma once
// The client interface of the room service, with its room and member views and its callbacks.
// shared/design's realtime-service contract is the source; this header states what callers may
// rely on. Implementations: MakeOfflineClient (offline mode only), LoopbackServer::CreateClient
// (in-process server for tests) and MakeNetworkClient (WebSocket to mavo-realtime). Every one of
// them also offers the offline mode.
//
// Threading: every call and every callback happens on the caller's (main) thread. Callbacks are
// raised only from inside Service(), never from inside another call.
//
// Index: [views] [callbacks] [client]
#include <memory>
#include <string>
#include <vector>

#include "platform/realtime/Types.h"

namespace platform::realtime {

class RealtimeClient;
class Room;
class ProtocolClient;

// ---- [views] -----------------------------------------------------------------------------------

// A member of the current room, or the local member outside a room. A reference stays valid while
// the member is in the room, and during the callback that reports its departure.
class Player {
public:
  int ActorNumber() const { return _actor; }  // 0 outside a room
  const std::string& UserId() const { return _userId; }
  const PropertyTable& Properties() const { return _properties; }
  bool IsLocal() const { return _isLocal; }
  bool IsMasterClient() const;
  // The member after this one in actor order, wrapping round; null outside a room.
  const Player* Next() const;
  // Only the local member's properties may be written: the cache changes at once, the others see
  // the change in room order. Outside a room the table is kept and sent with the next join.
  bool SetProperties(const PropertyChanges& changes);

private:
  friend class ProtocolClient;
  friend class Room;
  int _actor = 0;
  std::string _userId;
  PropertyTable _properties;
  bool _isLocal = false;
  const Room* _room = nullptr;
  RealtimeClient* _client = nullptr;
};

// The current room as cached by this client.
class Room {
public:
  const std::string& Name() const { return _name; }
  const PropertyTable& Properties() const { return _properties; }
  // Master only. One call is one atomic write; the writer's cache takes it at once and every
  // member, the writer included, gets one OnRoomPropertiesUpdate with exactly these keys (null =
  // deleted), even when nothing changes. A refused write is corrected from the server's values.
  bool SetProperties(const PropertyChanges& changes);
  int MaxPlayers() const { return _maxPlayers; }  // 0 = unlimited
  bool SetMaxPlayers(int maxPlayers);             // master only
  bool IsVisible() const { return _isVisible; }
  bool SetIsVisible(bool visible);                // master only
  bool IsOpen() const { return _isOpen; }
  // Ascending actor number.
  std::vector<const Player*> Players() const;
  int PlayerCount() const { return static_cast<int>(_players.size()); }
  const Player* MasterClient() const { return FindPlayer(_master); }
  const Player* FindPlayer(int actor) const;

private:
  friend class ProtocolClient;
  friend class Player;
  std::string _name;
  PropertyTable _properties;
  int _maxPlayers = 0;
  bool _isVisible = true;
  bool _isOpen = true;
  int _master = 0;
  std::vector<std::shared_ptr<Player>> _players;
  RealtimeClient* _client = nullptr;
};

// ---- [callbacks] -------------------------------------------------------------------------------

// A remote call as delivered: the sender is the member the server stamped, never an argument.
struct RpcCall {
  const std::string& channel;
  const std::string& method;
  const Player& sender;
  const RpcArgs& args;
};

// Override what you need. Orders the client guarantees:
//  - join: the room cache (properties, members with their properties, master) is complete
//    before OnJoinedRoom; no properties callback is raised for that snapshot;
//  - the master leaves: the departed member is already out of Players() and the new master set
//    when OnMasterClientSwitched(new) is raised, then OnPlayerLeftRoom(departed) follows;
//  - a lost connection in a room: OnLeftRoom, then OnDisconnected(cause).
class RealtimeCallbacks {
public:
  virtual ~RealtimeCallbacks() = default;

  virtual void OnConnected() {}
  virtual void OnConnectedToMatchmaking() {}
  virtual void OnDisconnected(DisconnectCause /*cause*/) {}
  // Accepted for completeness; this service has no regions, custom authentication, lobby
  // listing or friend lookup, so it never raises them.
  virtual void OnRegionListReceived() {}
  virtual void OnCustomAuthResponse() {}
  virtual void OnCustomAuthFailed(const std::string& /*message*/) {}
  virtual void OnRoomListUpdate() {}
  virtual void OnFriendListUpdate() {}

  virtual void OnJoinedRoom() {}
  virtual void OnCreateRoomFailed(int /*code*/, const std::string& /*message*/) {}
  virtual void OnJoinRoomFailed(int /*code*/, const std::string& /*message*/) {}
  virtual void OnJoinRandomFailed(int /*code*/, const std::string& /*message*/) {}
  virtual void OnLeftRoom() {}

  virtual void OnPlayerEnteredRoom(const Player& /*player*/) {}
  virtual void OnPlayerLeftRoom(const Player& /*player*/) {}
  virtual void OnMasterClientSwitched(const Player& /*newMaster*/) {}

  virtual void OnRoomPropertiesUpdate(const PropertyChanges& /*changed*/) {}

  // Return true when this target knows the call's channel and method. A call that no target
  // knows is dropped with a log line.
  virtual bool OnRpc(const RpcCall& /*call*/) { return false; }
};

// ---- [client] ----------------------------------------------------------------------------------

class RealtimeClient {
public:
  virtual ~RealtimeClient() = default;

  // Callback targets are raised in the order added; adding or removing one inside a callback
  // takes effect for the next callback.
  virtual void AddCallbackTarget(RealtimeCallbacks* target) = 0;
  virtual void RemoveCallbackTarget(RealtimeCallbacks* target) = 0;

  // -- connection and mode
  virtual void SetAuthUserId(const std::string& userId) = 0;   // used by the next Connect()
  virtual void SetAppVersion(const std::string& version) = 0;  // only equal versions meet
  // From PeerCreated or Disconnected, online: ConnectingToNameServer -> (transport up) OnConnected,
  // Authenticating -> ConnectedToMatchmaking, OnConnectedToMatchmaking. False when it cannot start.
  virtual bool Connect() = 0;
  // Always reaches Disconnected within a bounded time; then OnLeftRoom when it was in a room, then
  // OnDisconnected(ClientRequest).
  virtual void Disconnect() = 0;
  virtual bool OfflineMode() const = 0;
  // Switching on disconnects first. Switching off while in an offline room raises OnLeftRoom.
  virtual void SetOfflineMode(bool offline) = 0;
  virtual bool IsConnectedAndReady() const = 0;  // online: matchmaking or in a room; offline: always
  virtual ServerStage CurrentServer() const = 0;
  virtual ClientState State() const = 0;
  virtual bool InRoom() const = 0;
  // Hands everything queued to the network now (before the app is frozen in the background).
  virtual void Flush() = 0;
  // The per-frame pump: delivers what arrived (and the offline mode's local events) as callbacks.
  virtual void Service() = 0;

  // -- rooms. Each returns false when the request was not sent; its failure callback then
  // follows at the next Service() all the same, so callers can rely on the callbacks alone.
  virtual bool CreateRoom(const std::string& name, const RoomOptions& options) = 0;
  virtual bool JoinRoom(const std::string& name) = 0;
  virtual bool JoinRandomRoom(const PropertyTable& expected, int expectedMaxPlayers = 0) = 0;
  // Completion is OnLeftRoom. Member time-to-live is 0, so mayComeBack changes nothing.
  virtual bool LeaveRoom(bool mayComeBack = true) = 0;
  virtual Room* CurrentRoom() = 0;
  virtual const Room* CurrentRoom() const = 0;
  virtual Player& LocalPlayer() = 0;

  // -- writes (also reachable through Room and Player)
  virtual bool SetRoomProperties(const PropertyChanges& changes) = 0;
  virtual bool SetRoomMaxPlayers(int maxPlayers) = 0;
  virtual bool SetRoomIsVisible(bool visible) = 0;
  virtual bool SetLocalPlayerProperties(const PropertyChanges& changes) = 0;
  // Honoured for an active member other than the master; a no-op for the master itself. From a
  // non-master, honoured only after the master has been silent for a while (server setting).
  virtual bool SetMasterClient(const Player& player) = 0;

  // -- remote calls: delivered in room order to the master at the time the server handles the
  // call (the sender included), or to everyone including the sender. Outside a room: dropped
  // with a log line.
  virtual bool Rpc(const std::string& channel, const std::string& method, RpcTarget target, const RpcArgs& args) = 0;

  // Seconds on the server's epoch clock; 0 until synchronised after connecting, and offline.
  // Never goes backwards on one client.
  virtual double NetworkTime() const = 0;
};

// A client that only has the offline mode: Connect() fails.
std::unique_ptr<RealtimeClient> MakeOfflineClient();

}  // namespace platform::realtime
