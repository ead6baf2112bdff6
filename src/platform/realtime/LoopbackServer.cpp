/*
 * Runs a realtime server inside the process on a clock that moves only through Advance(). Each
 * transport shares a Link with the server: the client puts requests in toServer, and answers wait
 * in toClient until they are due, then in inbox until the client polls. Pump() drives both
 * directions, so nothing is answered or delivered between pumps. HandleRequest() checks the
 * credential and applies the test hooks before a request reaches the room core. A link whose
 * connection is 0 is unknown to the core, so code that ends a connection removes it there before
 * clearing the number.
 */
#include "platform/realtime/LoopbackServer.h"

#include <algorithm>
#include <deque>

#include "platform/base/Log.h"

namespace platform::realtime {

// One connection: the server's side (a RoomPeer) and the queues both ways.
class LoopbackServer::Link : public RoomPeer, public std::enable_shared_from_this<LoopbackServer::Link> {
public:
  Link(LoopbackServer& server, const RealtimeClient& owner) : server(server), owner(&owner) {}

  void Deliver(const std::shared_ptr<const ServerMessage>& message) override {
    TransportEvent event;
    event.kind = TransportEvent::Kind::Message;
    event.message = message;
    Queue(std::move(event));
  }
  // The Closing message is queued before the Closed event, so the client can read the cause before
  // the connection ends.
  void Close(DisconnectCause cause, const std::string& reason) override {
    ServerMessage closing;
    closing.op = ServerOp::Closing;
    closing.cause = cause;
    closing.message = reason;
    Deliver(std::make_shared<const ServerMessage>(std::move(closing)));
    CloseFromServer(cause, reason);
  }
  std::int64_t LastHeardMs() const override { return lastHeardMs; }

  // Queues an event for the client, due after this link's delay, never before an earlier one.
  void Queue(TransportEvent event) {
    if (silentUntilMs || serverClosed) return;
    // With a delay of 100, an event queued at 1000 is due at 1100. If the delay then drops to 0,
    // one queued at 1010 is also due at 1100, not 1010, so the order holds.
    std::int64_t due = std::max(server._nowMs + delayMs, lastDueMs);
    lastDueMs = due;
    toClient.emplace_back(due, std::move(event));
  }
  void CloseFromServer(DisconnectCause cause, const std::string& reason) {
    TransportEvent closed;
    closed.kind = TransportEvent::Kind::Closed;
    closed.cause = cause;
    closed.reason = reason;
    // Must come before serverClosed is set, because Queue() drops everything on a closed link.
    Queue(std::move(closed));
    connection = 0;
    serverClosed = true;
  }

  LoopbackServer& server;
  // Only compared as an address, to find the link of a client.
  const RealtimeClient* owner;
  ConnectionId connection = 0;  // 0 until the hello is accepted
  std::deque<ClientMessage> toServer;
  std::deque<std::pair<std::int64_t, TransportEvent>> toClient;
  std::vector<TransportEvent> inbox;  // due, waiting for the client's Poll
  std::int64_t delayMs = 0;
  std::int64_t lastDueMs = 0;
  std::int64_t lastHeardMs = 0;
  // While set, the link passes nothing either way; Pump() ends the connection when this time is
  // reached.
  std::optional<std::int64_t> silentUntilMs;
  bool frozen = false;
  bool closeRequested = false;
  bool serverClosed = false;
  bool detached = false;
};

// The client's side of a link.
class LoopbackServer::LinkTransport : public Transport {
public:
  explicit LinkTransport(std::shared_ptr<Link> link) : _link(std::move(link)) {}
  ~LinkTransport() override { _link->server.Detach(*_link); }

  // Queues Opened for the client and the hello for the server; the hello is judged in the next
  // Pump() that serves this link.
  void Open(const ClientMessage& hello) override {
    TransportEvent opened;
    opened.kind = TransportEvent::Kind::Opened;
    _link->Queue(std::move(opened));
    _link->toServer.push_back(hello);
  }
  void Send(const ClientMessage& message) override {
    // Requests on a silent or closing link vanish without an error, as they would on a dead
    // network.
    if (_link->silentUntilMs || _link->serverClosed || _link->closeRequested) return;
    _link->toServer.push_back(message);
  }
  // Only leaves a mark; Pump() removes the connection and queues the Closed event, after the
  // requests already waiting unless the link is frozen.
  void Close() override { _link->closeRequested = true; }
  void Flush() override {}
  void Poll(std::vector<TransportEvent>& out) override {
    for (TransportEvent& event : _link->inbox) {
      // The message is examined before the event is moved out. From the first Welcome on,
      // NetworkTime() gives the server's clock in seconds, so 1500 ms reads as 1.5; before that it
      // gives 0.
      if (event.message && event.message->op == ServerOp::Welcome) _synchronised = true;
      out.push_back(std::move(event));
    }
    _link->inbox.clear();
  }
  double NetworkTime() const override {
    return _synchronised ? static_cast<double>(_link->server._nowMs) / 1000.0 : 0.0;
  }

private:
  std::shared_ptr<Link> _link;
  bool _synchronised = false;
};

namespace {

// A client of the loopback server; without its own credential it proves "its" user id by a
// secret derived from the id, which is all a test server needs.
class LoopbackClient : public ProtocolClient {
public:
  explicit LoopbackClient(TransportFactory factory) : ProtocolClient(std::move(factory)) {
    // The id is read when the credential is asked for, not now. The same id gives the same secret,
    // so a second client with that id is accepted.
    SetCredentialSource([this] { return "loopback-secret:" + AuthUserId(); });
  }
};

}  // namespace

LoopbackServer::LoopbackServer(LoopbackSettings settings)
    : _settings(settings), _nowMs(settings.startTimeMs), _core(settings.core, [this] { return _nowMs; }) {
  std::string error;
  // The claims and their key live in memory and end with this server. If opening fails the server
  // still runs, but closes the link on each first hello.
  _credentials = CredentialStore::Open(":memory:", "", &error);
  if (!_credentials) Log::Error("realtime loopback: ", error);
}

LoopbackServer::~LoopbackServer() {
  // A client may still hold its link; the mark makes Detach() return before it uses the room core
  // or the list.
  for (auto& link : _links) link->detached = true;
}

// The factory keeps a plain pointer to this server, so the server must still exist whenever the
// client opens a connection.
std::unique_ptr<ProtocolClient> LoopbackServer::CreateClient() {
  // The factory needs the client it belongs to, which exists only after construction.
  auto owner = std::make_shared<const RealtimeClient*>(nullptr);
  auto client = std::make_unique<LoopbackClient>([this, owner] { return MakeTransport(**owner); });
  *owner = client.get();
  return client;
}

std::unique_ptr<Transport> LoopbackServer::MakeTransport(const RealtimeClient& owner) {
  auto link = std::make_shared<Link>(*this, owner);
  // Starts the silence count at the present time; left at 0, a new link would look silent since
  // the clock's zero.
  link->lastHeardMs = _nowMs;
  _links.push_back(link);
  return std::make_unique<LinkTransport>(link);
}

std::shared_ptr<LoopbackServer::Link> LoopbackServer::FindLink(const RealtimeClient& client) const {
  // Searches from the newest link, so a client with several gets its latest connection.
  for (auto it = _links.rbegin(); it != _links.rend(); ++it)
    if ((*it)->owner == &client) return *it;
  Log::Warning("realtime loopback: hook for a client that is not connected");
  return nullptr;
}

void LoopbackServer::Detach(Link& link) {
  if (link.detached) return;
  link.detached = true;
  if (link.connection) _core.Remove(link.connection);
  link.connection = 0;
  // The list gives up its share here; the transport calling this still holds its own, so the link
  // survives the erase.
  _links.erase(std::remove_if(_links.begin(), _links.end(), [&](const auto& l) { return l.get() == &link; }),
               _links.end());
}

void LoopbackServer::HandleRequest(Link& link, const ClientMessage& request) {
  if (request.op == ClientOp::Hello && link.connection == 0) {
    // No mayAfford is passed, so Limited cannot come back. Accepted and Claimed both go on to the
    // room core.
    CredentialVerdict verdict =
        _credentials ? _credentials->Verify(request.userId, request.credential) : CredentialVerdict::Failed;
    if (verdict == CredentialVerdict::Refused)
      return link.Close(DisconnectCause::AuthenticationFailed, "the credential does not match this user id");
    if (verdict == CredentialVerdict::Failed)
      return link.Close(DisconnectCause::ServerClosed, "the credential store is not available");
    // Needs the link to be owned by a shared_ptr already, which MakeTransport() ensures.
    link.connection = _core.Add(link.shared_from_this(), request);
    return;
  }
  if (link.connection == 0) {
    ServerMessage error;
    error.op = ServerOp::Error;
    error.re = request.seq;
    error.code = ErrorCode::OperationNotAllowed;
    error.message = "not authenticated";
    return link.Deliver(std::make_shared<const ServerMessage>(std::move(error)));
  }
  bool isJoin = request.op == ClientOp::CreateRoom || request.op == ClientOp::JoinRoom ||
                request.op == ClientOp::JoinRandomRoom;
  // Refuses one create or join request and is then used up; the core does not see that request.
  if (isJoin && _refuseNextJoin) {
    ServerMessage refusal;
    refusal.op = ServerOp::JoinFailed;
    refusal.re = request.seq;
    refusal.code = _refuseNextJoin->first;
    refusal.message = _refuseNextJoin->second;
    _refuseNextJoin.reset();
    return link.Deliver(std::make_shared<const ServerMessage>(std::move(refusal)));
  }
  if (request.op == ClientOp::Rpc) {
    // Each entry drops one call, so naming a method twice drops its next two calls.
    auto dropped = std::find(_dropRpcs.begin(), _dropRpcs.end(), request.method);
    if (dropped != _dropRpcs.end()) {
      _dropRpcs.erase(dropped);
      Log::Info("realtime loopback: dropped remote call ", request.method, " as asked");
      return;
    }
  }
  _core.Handle(link.connection, request);
}

void LoopbackServer::Pump() {
  // Requests first, in connection order, then whatever became due.
  std::vector<std::shared_ptr<Link>> links = _links;
  // Walks a copy, so the loop stays valid if the list changes while requests are handled; the mark
  // skips links detached meanwhile.
  for (const auto& link : links) {
    if (link->detached) continue;
    if (link->silentUntilMs) {
      // With a timeout of 10000 set at 5000, a pump at 14999 still skips the link and one at 15000
      // closes it.
      if (_nowMs < *link->silentUntilMs) continue;
      // Both sides give up on the silent connection.
      if (link->connection) _core.Remove(link->connection);
      link->connection = 0;
      // Must be cleared before the close, since Queue() drops events while it is set and the
      // client would never see Closed.
      link->silentUntilMs.reset();
      link->toClient.clear();
      link->CloseFromServer(DisconnectCause::ClientTimeout, "no answer from the server");
      continue;
    }
    if (link->serverClosed) continue;
    if (!link->frozen) {
      // A frozen link does not get here, so its last heard time stands still and its requests stay
      // queued.
      link->lastHeardMs = _nowMs;
      // A request can close the link, such as a refused hello; the requests behind it are then
      // left unhandled.
      while (!link->toServer.empty() && !link->serverClosed) {
        ClientMessage request = std::move(link->toServer.front());
        link->toServer.pop_front();
        HandleRequest(*link, request);
      }
    }
    // A closing client is not held by a freeze: Disconnect() must end in bounded time.
    if (link->closeRequested && !link->serverClosed) {
      if (link->connection) _core.Remove(link->connection);
      link->CloseFromServer(DisconnectCause::ClientRequest, "");
    }
  }
  _core.Tick();
  // Runs after the requests and the tick, so an answer without delay reaches the inbox in the same
  // pump. Due times never decrease within a queue, so the first event that is not due ends the
  // search.
  for (const auto& link : _links) {
    while (!link->toClient.empty() && link->toClient.front().first <= _nowMs) {
      link->inbox.push_back(std::move(link->toClient.front().second));
      link->toClient.pop_front();
    }
  }
}

// Moves the clock in one jump and pumps once: Advance(1000) handles everything at the final time,
// not at the moments between.
void LoopbackServer::Advance(std::int64_t ms) {
  _nowMs += ms;
  Pump();
}

// Applies to events queued from now on; those already waiting keep their due time. A negative
// delay counts as 0.
void LoopbackServer::SetDeliveryDelay(const RealtimeClient& client, std::int64_t ms) {
  if (auto link = FindLink(client)) link->delayMs = std::max<std::int64_t>(0, ms);
}

void LoopbackServer::DropConnection(const RealtimeClient& client, Drop how) {
  auto link = FindLink(client);
  if (!link || link->serverClosed) return;
  link->toServer.clear();
  // A timeout leaves the connection in the core until the silence ends, so the server still counts
  // it meanwhile. The other kind removes it at once and tells the client after the link's delay.
  if (how == Drop::Timeout) {
    link->toClient.clear();
    link->silentUntilMs = _nowMs + _settings.timeoutMs;
    return;
  }
  if (link->connection) _core.Remove(link->connection);
  link->toClient.clear();
  link->CloseFromServer(DisconnectCause::ConnectionLost, "connection dropped");
}

// Holds back requests only; answers already queued still arrive. After unfreezing, the next pump
// handles the waiting requests in order.
void LoopbackServer::Freeze(const RealtimeClient& client, bool frozen) {
  if (auto link = FindLink(client)) link->frozen = frozen;
}

void LoopbackServer::RefuseNextJoin(int code, std::string message) { _refuseNextJoin.emplace(code, std::move(message)); }

void LoopbackServer::ForceNameServer(const RealtimeClient& client) {
  auto link = FindLink(client);
  if (!link || !link->connection) return;
  _core.Remove(link->connection);
  // The link itself stays open: other requests are answered with "not authenticated" until a new
  // hello is accepted.
  link->connection = 0;
  ServerMessage message;
  message.op = ServerOp::ToNameServer;
  link->Deliver(std::make_shared<const ServerMessage>(std::move(message)));
}

void LoopbackServer::DropNextRpc(std::string method) { _dropRpcs.push_back(std::move(method)); }

}  // namespace platform::realtime
