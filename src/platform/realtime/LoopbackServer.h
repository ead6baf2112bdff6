#pragma once
// An in-process room server for deterministic tests: the same RoomCore as mavo-realtime, a manual
// clock, a manual pump, and hooks for faults. Nothing moves until Pump() or Advance(): a request
// reaches the core at the next pump, and a reply reaches the client at the first pump at which it
// is due (now + that client's delivery delay). Delivery to one client never reorders.
//
// A step of a test: server.Pump(); then Service() on every client. The server must outlive its
// clients.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/realtime/CredentialStore.h"
#include "platform/realtime/ProtocolClient.h"
#include "platform/realtime/RoomCore.h"

namespace platform::realtime {

struct LoopbackSettings {
  std::int64_t startTimeMs = 1'700'000'000'000;  // an epoch time, so NetworkTime is valid at once
  CoreSettings core;
  std::int64_t timeoutMs = 10'000;  // how long a connection that went silent lasts, on both sides
};

class LoopbackServer {
public:
  explicit LoopbackServer(LoopbackSettings settings = {});
  ~LoopbackServer();
  LoopbackServer(const LoopbackServer&) = delete;
  LoopbackServer& operator=(const LoopbackServer&) = delete;

  // A new client of this server. Unless given another, its credential is derived from its user id,
  // so two clients with the same user id prove the same identity.
  std::unique_ptr<ProtocolClient> CreateClient();

  // ---- clock and pump
  std::int64_t NowMs() const { return _nowMs; }
  void Pump();
  void Advance(std::int64_t ms);  // moves the clock by ms, then pumps

  // ---- fault hooks (client = a client made by CreateClient, while it is connected)
  enum class Drop {
    Clean,    // the socket closes: the member leaves now; the client sees ConnectionLost now
    Timeout,  // nothing passes any more: after timeoutMs both sides give up (ClientTimeout)
  };
  void SetDeliveryDelay(const RealtimeClient& client, std::int64_t ms);
  void DropConnection(const RealtimeClient& client, Drop how);
  // A frozen client stays connected and receives, but nothing it sends reaches the server (a
  // background app); the held requests go through, in order, when it thaws.
  void Freeze(const RealtimeClient& client, bool frozen);
  void RefuseNextJoin(int code, std::string message = "refused by the test server");
  // The client loses its room and must repeat the handshake (name-server stage).
  void ForceNameServer(const RealtimeClient& client);
  void DropNextRpc(std::string method);

  // ---- inspection
  std::vector<RoomInfo> Rooms() const { return _core.Rooms(); }
  std::optional<RoomInfo> FindRoom(const std::string& name) const { return _core.FindRoom(name); }
  std::size_t ConnectionCount() const { return _core.ConnectionCount(); }
  std::size_t StoredBytes() const { return _core.StoredBytes(); }

private:
  class Link;
  class LinkTransport;
  friend class LinkTransport;

  std::unique_ptr<Transport> MakeTransport(const RealtimeClient& owner);
  std::shared_ptr<Link> FindLink(const RealtimeClient& client) const;
  void Detach(Link& link);
  void HandleRequest(Link& link, const ClientMessage& request);

  LoopbackSettings _settings;
  std::int64_t _nowMs;
  RoomCore _core;
  std::unique_ptr<CredentialStore> _credentials;
  std::vector<std::shared_ptr<Link>> _links;  // creation order: the order requests are handled in
  std::optional<std::pair<int, std::string>> _refuseNextJoin;
  std::vector<std::string> _dropRpcs;
};

}  // namespace platform::realtime
