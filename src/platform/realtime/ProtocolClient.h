#pragma once
// The one client implementation: the offline mode, the room cache and the callback orders live
// here; the connection is a Transport made per Connect() (loopback or WebSocket). An offline-only
// client has no transport factory.
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/realtime/RealtimeClient.h"
#include "platform/realtime/Transport.h"

namespace platform::realtime {

using TransportFactory = std::function<std::unique_ptr<Transport>()>;

class ProtocolClient : public RealtimeClient {
public:
  explicit ProtocolClient(TransportFactory makeTransport);
  ~ProtocolClient() override;

  // The secret sent with the user id; without one, Connect() asks CredentialSource.
  void SetCredential(const std::string& credential) { _credential = credential; }
  void SetCredentialSource(std::function<std::string()> source) { _credentialSource = std::move(source); }

  void AddCallbackTarget(RealtimeCallbacks* target) override;
  void RemoveCallbackTarget(RealtimeCallbacks* target) override;

  void SetAuthUserId(const std::string& userId) override {
    _userId = userId;
    if (!_room) _local->_userId = userId;
  }
  const std::string& AuthUserId() const { return _userId; }
  void SetAppVersion(const std::string& version) override { _appVersion = version; }
  bool Connect() override;
  void Disconnect() override;
  bool OfflineMode() const override { return _offline; }
  void SetOfflineMode(bool offline) override;
  bool IsConnectedAndReady() const override;
  ServerStage CurrentServer() const override { return _stage; }
  ClientState State() const override { return _state; }
  bool InRoom() const override { return _room != nullptr; }
  void Flush() override;
  void Service() override;

  bool CreateRoom(const std::string& name, const RoomOptions& options) override;
  bool JoinRoom(const std::string& name) override;
  bool JoinRandomRoom(const PropertyTable& expected, int expectedMaxPlayers = 0) override;
  bool LeaveRoom(bool mayComeBack = true) override;
  Room* CurrentRoom() override { return _room.get(); }
  const Room* CurrentRoom() const override { return _room.get(); }
  Player& LocalPlayer() override { return *_local; }

  bool SetRoomProperties(const PropertyChanges& changes) override;
  bool SetRoomMaxPlayers(int maxPlayers) override;
  bool SetRoomIsVisible(bool visible) override;
  bool SetLocalPlayerProperties(const PropertyChanges& changes) override;
  bool SetMasterClient(const Player& player) override;
  bool Rpc(const std::string& channel, const std::string& method, RpcTarget target, const RpcArgs& args) override;
  double NetworkTime() const override;

protected:
  Transport* CurrentTransport() { return _transport.get(); }

private:
  enum class PendingJoin { None, Create, Join, JoinRandom };

  // Raises one callback on every target, catching what escapes it.
  void Raise(const char* what, const std::function<void(RealtimeCallbacks&)>& call);
  // Queues a local event for the next Service().
  void Later(std::function<void()> event) { _localEvents.push_back(std::move(event)); }
  void Send(ClientMessage message);
  bool RefuseJoin(PendingJoin kind, int code, const std::string& message);
  void RaiseJoinFailed(PendingJoin kind, int code, const std::string& message);
  bool RaiseRpc(const RpcCall& call);

  void HandleTransportEvent(TransportEvent& event);
  void HandleMessage(const ServerMessage& message);
  void HandleClosed(DisconnectCause cause, const std::string& reason);
  void EnterRoom(const RoomSnapshot& snapshot);
  void DropRoom();
  std::shared_ptr<Player> MakeMember(const MemberInfo& info);
  std::shared_ptr<Player> FindShared(int actor) const;

  TransportFactory _makeTransport;
  std::unique_ptr<Transport> _transport;
  std::vector<TransportEvent> _incoming;
  std::vector<RealtimeCallbacks*> _targets;
  std::deque<std::function<void()>> _localEvents;

  std::string _userId;
  std::string _appVersion;
  std::string _credential;
  std::function<std::string()> _credentialSource;
  ClientMessage _hello;

  bool _offline = false;
  bool _disconnectRequested = false;
  ClientState _state = ClientState::PeerCreated;
  ServerStage _stage = ServerStage::None;
  std::int64_t _nextSeq = 1;
  std::uint64_t _generation = 0;  // bumped whenever the transport is replaced or dropped
  std::uint64_t _roomSerial = 0;  // offline rooms: queued events of a dropped room are skipped
  bool _offlineLeaving = false;
  PendingJoin _pendingJoin = PendingJoin::None;
  std::int64_t _pendingJoinSeq = 0;
  std::optional<DisconnectCause> _serverCloseCause;
  std::string _serverCloseMessage;

  std::shared_ptr<Player> _local;
  std::shared_ptr<Player> _departed;  // the member whose departure is being reported
  std::unique_ptr<Room> _room;
};

}  // namespace platform::realtime
