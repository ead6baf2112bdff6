#pragma once
// Internal to servers/realtime: one accepted socket. It answers plain HTTP (GET /health) or
// upgrades to the WebSocket of the room protocol. All of its state lives on its own strand;
// the core reaches it only through RoomPeer, which posts to that strand.
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>

#include <deque>
#include <optional>
#include <vector>

#include "ServerState.h"

namespace servers::realtime {

namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;

class Connection : public platform::realtime::RoomPeer, public std::enable_shared_from_this<Connection> {
public:
  Connection(tcp::socket&& socket, RealtimeServer::Impl& server);
  ~Connection() override;

  void Start();
  void Shutdown();  // the server is stopping
  // Any thread, under the registry lock: posts to the strand what is due at this steady time
  // (a hello that did not come in time). Reads only atomics.
  void Check(std::int64_t steadyNowMs);
  const std::string& Address() const { return _address; }

  std::size_t registryIndex = 0;  // the server's registry lock only

  // RoomPeer, called on the core strand.
  void Deliver(const std::shared_ptr<const platform::realtime::ServerMessage>& message) override;
  void Close(platform::realtime::DisconnectCause cause, const std::string& reason) override;
  std::int64_t LastHeardMs() const override { return _lastHeardMs.load(std::memory_order_relaxed); }

private:
  enum class Phase { Http, AwaitHello, Authenticating, Ready, Closing, Gone };

  void OnRequest(beast::error_code ec);
  void Respond(http::status status, std::string body);
  void OnAccept(beast::error_code ec);
  void DoRead();
  void OnRead(beast::error_code ec);
  void HandleText(std::string_view text);
  void HandleHello(platform::realtime::Decoded<platform::realtime::ClientMessage> decoded);
  void HandleMessage(platform::realtime::ClientMessage message);
  void OnVerified(platform::realtime::CredentialVerdict verdict, platform::realtime::ClientMessage hello);
  void OnHelloTimeout();
  void OnIdleTimeout();
  void SendKeepAlive();
  void Heard();  // the peer sent something, a control frame included
  // Hands work to the room core, in this connection's order.
  template <typename Fn> void ToCore(Fn&& fn);
  bool TakeTokens(double cost);

  void Enqueue(std::shared_ptr<const std::string> text);
  void ClearQueue();
  void Sent();  // the write in flight is done
  bool TooFarBehind(std::size_t adding) const;
  void SendNow(const platform::realtime::ServerMessage& message);
  void SendError(std::int64_t re, int code, const std::string& message);
  // Sends Closing with the cause, then closes the WebSocket once it is written.
  void CloseWith(platform::realtime::DisconnectCause cause, const std::string& reason);
  void DoWrite();
  void DoClose();
  // The one failure path: logs what is not a normal close, then forgets the connection.
  void Fail(beast::error_code ec, const char* what);
  void Gone();

  RealtimeServer::Impl& _server;
  net::any_io_executor _executor;  // this connection's strand
  beast::tcp_stream _stream;  // before the upgrade
  std::optional<websocket::stream<beast::tcp_stream>> _ws;
  beast::flat_buffer _buffer;
  std::optional<http::request_parser<http::empty_body>> _parser;
  std::optional<http::response<http::string_body>> _response;
  Phase _phase = Phase::Http;
  std::string _peer;     // address:port, for the log
  std::string _address;  // address only

  // Messages waiting, and those of the write in flight (one frame, or one batch frame when the
  // client reads them); the server's total counts both.
  std::deque<std::shared_ptr<const std::string>> _queue;
  std::size_t _queuedBytes = 0;
  std::vector<std::shared_ptr<const std::string>> _sending;
  std::size_t _sendingBytes = 0;
  std::vector<net::const_buffer> _gather;
  bool _writing = false;
  bool _batch = false;         // said in hello: several messages may share a frame
  bool _flushPosted = false;
  bool _closeAfterWrites = false;

  std::vector<platform::realtime::ClientMessage> _held;  // requests sent during authentication
  std::string _userId;
  platform::realtime::ConnectionId _id = 0;  // core strand only
  double _tokens = 0;
  std::chrono::steady_clock::time_point _lastRefill;
  int _strikes = 0;
  std::atomic<std::int64_t> _lastHeardMs{0};
  std::atomic<std::int64_t> _helloDeadlineMs;  // steady clock; never once hello came
  std::atomic<std::int64_t> _heardSteadyMs{0};
  std::atomic<std::int64_t> _pingedAfter{-1};  // the silence a keep-alive ping was sent for
  std::atomic<bool> _open{false};  // the WebSocket is up and its silence watched
  bool _pinging = false;
};

}  // namespace servers::realtime
