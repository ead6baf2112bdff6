#include "Connection.h"

#include <boost/asio/dispatch.hpp>
#include <boost/asio/post.hpp>

#include <span>

#include "platform/base/Log.h"

namespace servers::realtime {

using platform::Log;
using namespace platform::realtime;

namespace {
constexpr int kMaxStrikes = 20;         // bad or over-rate requests tolerated before closing
constexpr std::size_t kMaxHeld = 64;    // requests accepted while the credential is checked
constexpr auto kHttpTimeout = std::chrono::seconds(10);
// A batch frame's messages and separators plus the frame header stay within the 64 buffers one
// gathered send takes.
constexpr std::size_t kMaxBatchMessages = 30;
constexpr std::size_t kMaxBatchBytes = 64 * 1024;
}  // namespace

template <typename Fn> void Connection::ToCore(Fn&& fn) {
  // With one thread there is no strand to keep order: the core runs at once. It only queues
  // writes in return, so this never comes back into the connection's own handler.
  if (_server.OneThread()) return fn();
  net::post(_server.coreStrand, std::forward<Fn>(fn));
}

Connection::Connection(tcp::socket&& socket, RealtimeServer::Impl& server)
    : _server(server), _executor(socket.get_executor()), _stream(std::move(socket)) {
  beast::error_code ec;
  auto endpoint = _stream.socket().remote_endpoint(ec);
  _address = ec ? "?" : endpoint.address().to_string();
  _peer = ec ? "?" : _address + ":" + std::to_string(endpoint.port());
  _tokens = server.settings.rateBurst;
  _lastRefill = std::chrono::steady_clock::now();
  _lastHeardMs = server.NowMs();
  // Until hello, a connection costs a file and proves nothing: it gets a few seconds.
  _helloDeadlineMs = SteadyMs() + server.settings.helloTimeoutMs;
}

Connection::~Connection() = default;

void Connection::Start() {
  auto self = shared_from_this();
  net::dispatch(_executor, [self] {
    self->_parser.emplace();
    // A request line and a few headers are all this port accepts over plain HTTP.
    self->_parser->header_limit(8 * 1024);
    self->_parser->body_limit(0);
    self->_stream.expires_after(kHttpTimeout);
    http::async_read(self->_stream, self->_buffer, *self->_parser,
                     [self](beast::error_code ec, std::size_t) { self->OnRequest(ec); });
  });
}

void Connection::OnRequest(beast::error_code ec) {
  if (ec) return Fail(ec, "http read");
  http::request<http::empty_body> request = _parser->release();
  if (websocket::is_upgrade(request)) {
    // The WebSocket has its own time-outs from here on.
    _stream.expires_never();
    _ws.emplace(std::move(_stream));
    // Silence is watched by the server's sweep (Check), not by a timer per connection that every
    // read would re-arm; the stream keeps its limits for the handshake and the close.
    websocket::stream_base::timeout timeouts{};
    timeouts.handshake_timeout = std::chrono::seconds(10);
    timeouts.idle_timeout = websocket::stream_base::none();
    timeouts.keep_alive_pings = false;
    _ws->set_option(timeouts);
    _ws->control_callback([this](websocket::frame_type, beast::string_view) { Heard(); });
    _ws->read_message_max(_server.settings.maxMessageBytes);
    _ws->text(true);
    // One frame per message (or batch) in one send: fragments of 4 KiB would each be a send.
    _ws->auto_fragment(false);
    _ws->set_option(websocket::stream_base::decorator(
        [](websocket::response_type& response) { response.set(http::field::server, "mavo-realtime"); }));
    auto self = shared_from_this();
    _ws->async_accept(request, [self](beast::error_code ec) { self->OnAccept(ec); });
    return;
  }
  if (request.method() == http::verb::get && request.target() == "/health")
    return Respond(http::status::ok, "ok\n");
  Respond(http::status::not_found, "not found\n");
}

void Connection::Respond(http::status status, std::string body) {
  _response.emplace(status, 11);
  _response->set(http::field::server, "mavo-realtime");
  _response->set(http::field::content_type, "text/plain");
  _response->keep_alive(false);
  _response->body() = std::move(body);
  _response->prepare_payload();
  auto self = shared_from_this();
  http::async_write(_stream, *_response, [self](beast::error_code, std::size_t) {
    beast::error_code ignored;
    self->_stream.socket().shutdown(tcp::socket::shutdown_send, ignored);
    self->_stream.close();
    self->Gone();
  });
}

void Connection::OnAccept(beast::error_code ec) {
  if (ec) return Fail(ec, "websocket accept");
  Heard();
  _open = true;
  _phase = Phase::AwaitHello;
  _buffer.clear();
  DoRead();
}

void Connection::DoRead() {
  auto self = shared_from_this();
  _ws->async_read(_buffer, [self](beast::error_code ec, std::size_t) { self->OnRead(ec); });
}

void Connection::OnRead(beast::error_code ec) {
  if (ec) return Fail(ec, "read");
  Heard();
  if (_phase == Phase::Closing || _phase == Phase::Gone) {
    _buffer.consume(_buffer.size());
    return DoRead();
  }
  if (!_ws->got_text()) {
    _buffer.consume(_buffer.size());
    return CloseWith(DisconnectCause::ServerClosed, "only text frames are accepted");
  }
  // The frame is decoded in place; the buffer is reused for the next one.
  const auto data = _buffer.data();
  HandleText(std::string_view(static_cast<const char*>(data.data()), data.size()));
  _buffer.consume(_buffer.size());
  DoRead();
}

bool Connection::TakeTokens(double cost) {
  auto now = std::chrono::steady_clock::now();
  double seconds = std::chrono::duration<double>(now - _lastRefill).count();
  _lastRefill = now;
  _tokens = std::min(_server.settings.rateBurst, _tokens + seconds * _server.settings.ratePerSecond);
  if (_tokens < cost) return false;
  _tokens -= cost;
  return true;
}

void Connection::HandleText(std::string_view text) {
  // Charged before decoding, by size, so that what a connection may make the server read is bounded.
  if (!TakeTokens(1.0 + static_cast<double>(text.size() / RequestCostBytes))) {
    if (_phase == Phase::AwaitHello) return CloseWith(DisconnectCause::AuthenticationFailed, "the first request must be hello");
    SendError(PeekSeq(text), ErrorCode::RateLimited, "too many requests; this one was dropped");
    if (++_strikes > kMaxStrikes) CloseWith(DisconnectCause::ServerClosed, "too many requests");
    return;
  }
  auto decoded = DecodeClientMessage(text, _server.settings.maxMessageBytes);
  if (_phase == Phase::AwaitHello) return HandleHello(std::move(decoded));
  if (!decoded.message) {
    Log::Info("realtime: bad request from ", _peer, ": ", decoded.error);
    SendError(decoded.seq, ErrorCode::InvalidRequest, decoded.error);
    if (++_strikes > kMaxStrikes) CloseWith(DisconnectCause::ServerClosed, "too many bad requests");
    return;
  }
  HandleMessage(std::move(*decoded.message));
}

void Connection::HandleHello(Decoded<ClientMessage> decoded) {
  // Nothing but a valid hello is answered before it: no pings, no errors.
  if (!decoded.message || decoded.message->op != ClientOp::Hello) {
    std::string why = "the first request must be hello";
    if (!decoded.message) why += " (" + decoded.error + ")";
    return CloseWith(DisconnectCause::AuthenticationFailed, why);
  }
  _helloDeadlineMs = kNever;
  ClientMessage hello = std::move(*decoded.message);
  _batch = hello.batch;
  _phase = Phase::Authenticating;
  _userId = hello.userId;
  auto self = shared_from_this();
  net::post(*_server.authPool, [self, hello = std::move(hello)]() mutable {
    CredentialVerdict verdict = self->_server.credentials->Verify(
        hello.userId, hello.credential, [&] { return self->_server.claims->Take(self->_address, SteadyMs()); });
    net::post(self->_executor, [self, verdict, hello = std::move(hello)]() mutable {
      self->OnVerified(verdict, std::move(hello));
    });
  });
}

void Connection::Heard() {
  _lastHeardMs.store(_server.NowMs(), std::memory_order_relaxed);
  _heardSteadyMs.store(SteadyMs(), std::memory_order_relaxed);
}

void Connection::Check(std::int64_t steadyNowMs) {
  std::int64_t deadline = _helloDeadlineMs.load(std::memory_order_relaxed);
  if (steadyNowMs >= deadline && _helloDeadlineMs.compare_exchange_strong(deadline, kNever)) {
    auto self = shared_from_this();
    net::post(_executor, [self] { self->OnHelloTimeout(); });
  }
  if (!_open.load(std::memory_order_relaxed)) return;
  std::int64_t heard = _heardSteadyMs.load(std::memory_order_relaxed);
  std::int64_t silence = steadyNowMs - heard;
  if (silence >= _server.settings.idleTimeoutMs) {
    if (_open.exchange(false)) {
      auto self = shared_from_this();
      net::post(_executor, [self] { self->OnIdleTimeout(); });
    }
  } else if (silence >= _server.settings.idleTimeoutMs / 2 && _pingedAfter.exchange(heard) != heard) {
    // Half the time gone: a live peer that has nothing to say answers a ping.
    auto self = shared_from_this();
    net::post(_executor, [self] { self->SendKeepAlive(); });
  }
}

void Connection::SendKeepAlive() {
  if (!_ws || _pinging || _phase == Phase::Http || _phase == Phase::Closing || _phase == Phase::Gone) return;
  _pinging = true;
  auto self = shared_from_this();
  _ws->async_ping({}, [self](beast::error_code) { self->_pinging = false; });
}

void Connection::OnIdleTimeout() {
  if (_phase == Phase::Gone) return;
  Log::Info("realtime: ", _peer, _userId.empty() ? "" : " (" + _userId + ")", " timed out");
  beast::error_code ignored;
  beast::get_lowest_layer(*_ws).socket().close(ignored);
}

void Connection::OnHelloTimeout() {
  Log::Info("realtime: ", _peer, " said no hello in time; closing it");
  if (_phase == Phase::AwaitHello) return CloseWith(DisconnectCause::AuthenticationFailed, "no hello in time");
  if (_phase != Phase::Http) return;
  // Still in the HTTP request or the WebSocket handshake: nothing to say goodbye on.
  beast::error_code ignored;
  if (_ws) beast::get_lowest_layer(*_ws).socket().close(ignored);
  else _stream.socket().close(ignored);
}

void Connection::HandleMessage(ClientMessage message) {
  if (message.op == ClientOp::Ping) {
    // Answered here, off the core: the keep-alive must not wait behind room traffic.
    ServerMessage pong;
    pong.op = ServerOp::Pong;
    pong.re = message.seq;
    pong.clientTime = message.clientTime;
    pong.serverTime = static_cast<double>(_server.NowMs()) / 1000.0;
    return SendNow(pong);
  }
  switch (_phase) {
    case Phase::Authenticating:
      if (_held.size() >= kMaxHeld) return CloseWith(DisconnectCause::ServerClosed, "too many requests before welcome");
      _held.push_back(std::move(message));
      return;
    case Phase::Ready: {
      auto self = shared_from_this();
      ToCore([self, message = std::move(message)] {
        if (self->_id) self->_server.core->Handle(self->_id, message);
      });
      return;
    }
    default: return;
  }
}

void Connection::OnVerified(CredentialVerdict verdict, ClientMessage hello) {
  if (_phase != Phase::Authenticating) return;
  if (verdict == CredentialVerdict::Refused) {
    Log::Info("realtime: refused ", _peer, " for user ", _userId, ": credential mismatch");
    return CloseWith(DisconnectCause::AuthenticationFailed, "the credential does not match this user id");
  }
  if (verdict == CredentialVerdict::Limited) {
    Log::Info("realtime: ", _peer, " may claim no more user ids for now (user ", _userId, ")");
    // The hello is refused, not the server going away: a client must not take it for a restart
    // and reconnect at once.
    return CloseWith(DisconnectCause::AuthenticationFailed, "too many new user ids from this address; try again later");
  }
  if (verdict == CredentialVerdict::Failed)
    return CloseWith(DisconnectCause::ServerClosed, "the credential store is not available");
  _phase = Phase::Ready;
  std::vector<ClientMessage> held = std::move(_held);
  auto self = shared_from_this();
  // The hello and the requests held meanwhile go to the core in the order they came.
  ToCore([self, hello = std::move(hello), held = std::move(held)] {
    if (self->_server.stopping) return;
    self->_id = self->_server.core->Add(self, hello);
    for (const ClientMessage& request : held) self->_server.core->Handle(self->_id, request);
  });
}

// ---- writing -------------------------------------------------------------------------------------

void Connection::Deliver(const std::shared_ptr<const ServerMessage>& message) {
  auto text = _server.EncodeShared(message);
  if (_server.OneThread()) return Enqueue(std::move(text));
  auto self = shared_from_this();
  net::post(_executor, [self, text = std::move(text)] { self->Enqueue(text); });
}

void Connection::Close(DisconnectCause cause, const std::string& reason) {
  _id = 0;  // the core has forgotten this connection
  auto self = shared_from_this();
  net::post(_executor, [self, cause, reason] { self->CloseWith(cause, reason); });
}

void Connection::Shutdown() {
  auto self = shared_from_this();
  net::post(_executor, [self] {
    if (self->_ws && (self->_phase != Phase::Http && self->_phase != Phase::Gone))
      return self->CloseWith(DisconnectCause::ServerClosed, "the server is shutting down");
    beast::error_code ignored;
    if (self->_ws) beast::get_lowest_layer(*self->_ws).socket().close(ignored);
    else self->_stream.socket().close(ignored);
  });
}

bool Connection::TooFarBehind(std::size_t adding) const {
  if (_queue.empty() && _sending.empty()) return false;
  const ServerSettings& settings = _server.settings;
  std::size_t messages = _queue.size() + _sending.size();
  std::size_t bytes = _queuedBytes + _sendingBytes;
  if (messages >= settings.maxOutgoingMessages || bytes + adding > settings.maxOutgoingBytes) return true;
  return _server.queuedBytes.load(std::memory_order_relaxed) + adding > settings.maxQueuedBytes &&
         bytes > settings.maxOutgoingBytes / 8;
}

void Connection::Enqueue(std::shared_ptr<const std::string> text) {
  if (_phase == Phase::Gone || _closeAfterWrites) return;
  if (TooFarBehind(text->size())) {
    // Never let one slow reader hold the room's messages or the server's memory: it is dropped.
    Log::Warning("realtime: ", _peer, " (", _userId, ") is too far behind (", _queue.size(), " messages, ",
                 _queuedBytes, " bytes); closing it");
    ClearQueue();
    beast::error_code ignored;
    beast::get_lowest_layer(*_ws).socket().close(ignored);
    return;
  }
  _queuedBytes += text->size();
  _server.queuedBytes.fetch_add(text->size(), std::memory_order_relaxed);
  _queue.push_back(std::move(text));
  if (_writing) return;
  if (!_batch) return DoWrite();
  // The write waits for the handlers already due, so that what they queue here shares its frame:
  // under load a send per message is most of the server's time.
  if (_flushPosted) return;
  _flushPosted = true;
  auto self = shared_from_this();
  net::post(_executor, [self] {
    self->_flushPosted = false;
    self->DoWrite();
  });
}

void Connection::Sent() {
  _server.queuedBytes.fetch_sub(_sendingBytes, std::memory_order_relaxed);
  _sendingBytes = 0;
  _sending.clear();
}

void Connection::ClearQueue() {
  _server.queuedBytes.fetch_sub(_queuedBytes, std::memory_order_relaxed);
  _queuedBytes = 0;
  _queue.clear();
}

void Connection::SendNow(const ServerMessage& message) { Enqueue(std::make_shared<const std::string>(Encode(message))); }

void Connection::SendError(std::int64_t re, int code, const std::string& message) {
  ServerMessage error;
  error.op = ServerOp::Error;
  error.re = re;
  error.code = code;
  error.message = message;
  SendNow(error);
}

void Connection::CloseWith(DisconnectCause cause, const std::string& reason) {
  if (_phase == Phase::Closing || _phase == Phase::Gone) return;
  ServerMessage closing;
  closing.op = ServerOp::Closing;
  closing.cause = cause;
  closing.message = reason;
  SendNow(closing);
  _phase = Phase::Closing;
  _closeAfterWrites = true;
  DoWrite();  // now: a batch flush may still be waiting
  if (!_writing) DoClose();
}

void Connection::DoWrite() {
  if (_writing || _queue.empty() || _phase == Phase::Gone) return;
  _writing = true;
  // What is written moves to _sending, which outlives the write (Gone() empties only the queue).
  std::size_t bytes = 0;
  do {
    bytes += _queue.front()->size();
    _sending.push_back(std::move(_queue.front()));
    _queue.pop_front();
  } while (_batch && !_queue.empty() && _sending.size() < kMaxBatchMessages &&
           bytes + 1 + _queue.front()->size() <= kMaxBatchBytes);
  _queuedBytes -= bytes;
  _sendingBytes = bytes;
  auto self = shared_from_this();
  auto done = [self](beast::error_code ec, std::size_t) {
    self->_writing = false;
    self->Sent();
    if (ec) return self->Fail(ec, "write");
    if (!self->_queue.empty()) return self->DoWrite();
    if (self->_closeAfterWrites) self->DoClose();
  };
  if (_sending.size() == 1) return _ws->async_write(net::buffer(*_sending.front()), std::move(done));
  // One frame: the messages separated by line feeds, which no encoded message holds.
  _gather.clear();
  for (const auto& text : _sending) {
    if (!_gather.empty()) _gather.emplace_back("\n", 1);
    _gather.push_back(net::buffer(*text));
  }
  _ws->async_write(std::span<const net::const_buffer>(_gather), std::move(done));
}

void Connection::DoClose() {
  auto self = shared_from_this();
  _ws->async_close(websocket::close_code::normal, [self](beast::error_code) { self->Gone(); });
}

void Connection::Fail(beast::error_code ec, const char* what) {
  // Normal ends of a connection are not worth a line (a bad descriptor: a read or write begun
  // just after this side closed the socket).
  bool normal = ec == net::error::operation_aborted || ec == websocket::error::closed || ec == net::error::eof ||
                ec == beast::error::timeout || ec == net::error::connection_reset || ec == http::error::end_of_stream ||
                ec == net::error::bad_descriptor;
  if (!normal) Log::Info("realtime: ", _peer, " ", what, ": ", ec.message());
  Gone();
}

void Connection::Gone() {
  if (_phase == Phase::Gone) return;
  _phase = Phase::Gone;
  ClearQueue();
  auto self = shared_from_this();
  ToCore([self] {
    if (self->_id) self->_server.core->Remove(self->_id);
    self->_id = 0;
    self->_server.Unregister(self.get());
  });
}

}  // namespace servers::realtime
