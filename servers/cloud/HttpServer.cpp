// The Beast side of mavo-cloud: accepting, HTTP keep-alive, the listener WebSocket, the sweep
// timer and the orderly stop.
#include "HttpServer.h"

#include <boost/asio/dispatch.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>
#include <boost/asio/thread_pool.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>
#include <unordered_map>

#include "platform/base/Log.h"

namespace servers::cloud {

namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
namespace net = boost::asio;
using tcp = net::ip::tcp;
using platform::Log;

class Connection;

// State shared by the acceptor, the timer, the connections and the worker tasks. They hold it by
// plain reference, so it must outlive whatever handlers are still queued.
struct HttpServer::Impl {
  Impl(HttpSettings s, CloudService& service) : settings(std::move(s)), service(service) {}
  HttpSettings settings;
  CloudService& service;
  // Before the I/O members: connections still held by pending handlers unregister on the way out.
  std::mutex registryMutex;
  std::condition_variable registryEmptied;
  // The pointers are weak, so pending handlers and not the registry keep a connection alive. The
  // raw address is the key because the weak pointer has already expired when the destructor
  // unregisters.
  std::unordered_map<Connection*, std::weak_ptr<Connection>> registry;
  // Optional so that Stop can destroy the context, with the handlers still queued in it, before
  // Impl itself goes.
  std::optional<net::io_context> ioc{std::in_place};
  std::optional<tcp::acceptor> acceptor;
  std::optional<net::steady_timer> sweepTimer;
  std::unique_ptr<net::thread_pool> workers;
  std::vector<std::thread> threads;
  std::uint16_t port = 0;
  bool started = false;
  // Set by the thread that calls Stop and read by handlers on the I/O threads.
  std::atomic<bool> stopping{false};

  void Register(const std::shared_ptr<Connection>& c);
  void Unregister(Connection* c);
};

namespace {
constexpr auto kHttpIdle = std::chrono::seconds(30);
// The longest time Stop waits for connections to end by themselves.
constexpr auto kGoodbyeTime = std::chrono::seconds(2);
}  // namespace

// One client socket, first speaking HTTP and, after Upgrade, the listener WebSocket. Requests go
// one at a time through ReadRequest, OnRequest and Reply, which starts the next read, so answers
// keep the order of requests. Stream, channel and queue are used on the strand in _executor, and
// other threads post to it. Pending handlers hold shared pointers, and the object goes with the
// last of them.
class Connection : public std::enable_shared_from_this<Connection> {
public:
  Connection(tcp::socket&& socket, HttpServer::Impl& server)
      : _server(server), _executor(socket.get_executor()), _stream(std::move(socket)) {
    beast::error_code ec;
    auto endpoint = _stream.socket().remote_endpoint(ec);
    _peer = ec ? "?" : endpoint.address().to_string();
  }
  ~Connection() {
    if (_channel) _channel->Close();
    _server.Unregister(this);
  }

  void Start() {
    // shared_from_this needs an existing shared owner, so this cannot be done in the constructor.
    net::dispatch(_executor, [self = shared_from_this()] { self->ReadRequest(); });
  }

  void Shutdown() {
    // Posted because Stop calls from its own thread. Once _closing is set, no further request is
    // read and Enqueue ignores new frames.
    net::post(_executor, [self = shared_from_this()] {
      self->_closing = true;
      if (self->_ws) {
        // Sends a close frame first; the pending read then ends with an error and calls Close.
        self->_ws->async_close(websocket::close_code::going_away, [self](beast::error_code) {});
      } else {
        beast::error_code ignored;
        self->_stream.socket().shutdown(tcp::socket::shutdown_both, ignored);
        self->_stream.close();
      }
    });
  }

private:
  void ReadRequest() {
    if (_closing) return;
    // A parser serves a single message, so each request gets a new one. _buffer is kept, as it may
    // already hold the start of the next request.
    _parser.emplace();
    _parser->header_limit(16 * 1024);
    _parser->body_limit(_server.service.Settings().maxBodyBytes);
    // The limit covers waiting for a request as well as reading it, so an idle kept-alive
    // connection ends after it too.
    _stream.expires_after(kHttpIdle);
    http::async_read(_stream, _buffer, *_parser,
                     [self = shared_from_this()](beast::error_code ec, std::size_t) { self->OnRequest(ec); });
  }

  void OnRequest(beast::error_code ec) {
    if (ec == http::error::body_limit) {
      // The rest of the oversized body is still unread on the socket, so the connection cannot
      // carry another request.
      return Reply(413, R"({"error":{"code":"too-large","message":"the request is too large"}})", false, "application/json");
    }
    // Other read errors, such as a closed peer, a timeout or a malformed request, end the
    // connection without an answer.
    if (ec) return Close();
    http::request<http::string_body> request = _parser->release();
    if (websocket::is_upgrade(request)) {
      if (request.target() != "/listen") return Reply(404, "not found\n", false, "text/plain");
      return Upgrade(std::move(request));
    }
    bool keepAlive = request.keep_alive();
    if (request.target() == "/health") {
      if (request.method() != http::verb::get) return Reply(405, "method not allowed\n", keepAlive, "text/plain");
      return Reply(200, "ok\n", keepAlive, "text/plain");
    }
    // The '?' in the prefix keeps out longer paths such as "/auth/resetting".
    if (request.target() == "/auth/reset" || request.target().starts_with("/auth/reset?")) {
      const bool post = request.method() == http::verb::post;
      if (!post && request.method() != http::verb::get) return Reply(405, "method not allowed\n", keepAlive, "text/plain");
      // Hashing a new password is slow: beside the I/O threads, like the API.
      net::post(*_server.workers, [self = shared_from_this(), post, target = std::string(request.target()),
                                   body = std::move(request.body()), keepAlive] {
        // On a worker thread only _server and _peer are used; Reply touches the stream, so the
        // answer is posted back to the strand.
        ApiResponse response = self->_server.service.ResetPasswordPage(post, target, body, self->_peer);
        net::post(self->_executor, [self, response = std::move(response), keepAlive]() mutable {
          self->Reply(response.status, std::move(response.body), keepAlive, "text/html; charset=utf-8", true);
        });
      });
      return;
    }
    if (request.method() != http::verb::post)
      return Reply(405, R"({"error":{"code":"invalid-argument","message":"use POST"}})", keepAlive, "application/json");
    ApiRequest api;
    api.target = std::string(request.target());
    api.body = std::move(request.body());
    auto auth = request.find(http::field::authorization);
    if (auth != request.end()) {
      std::string_view value = auth->value();
      // The scheme is matched with its case, and its seven characters are cut off: "Bearer abc"
      // gives "abc". Another scheme leaves api.bearer untouched.
      if (value.rfind("Bearer ", 0) == 0) api.bearer = std::string(value.substr(7));
    }
    api.peer = _peer;
    // A document read is a few point reads: answered here, without two thread hand-overs.
    if (api.target == "/doc/get") {
      ApiResponse response = _server.service.Handle(api);
      return Reply(response.status, std::move(response.body), keepAlive, "application/json");
    }
    // Everything else (password hashing, functions, writes) runs beside the I/O threads; the
    // answer comes back to this strand.
    net::post(*_server.workers, [self = shared_from_this(), api = std::move(api), keepAlive] {
      ApiResponse response = self->_server.service.Handle(api);
      net::post(self->_executor, [self, response = std::move(response), keepAlive]() mutable {
        self->Reply(response.status, std::move(response.body), keepAlive, "application/json");
      });
    });
  }

  // page: a web page holding a secret link's token, which no cache or referrer may keep.
  void Reply(int status, std::string body, bool keepAlive, const char* type, bool page = false) {
    // async_write reads from the response until it completes, so the handler shares its ownership.
    auto response = std::make_shared<http::response<http::string_body>>(static_cast<http::status>(status), 11);
    response->set(http::field::server, "mavo-cloud");
    response->set(http::field::content_type, type);
    if (page) {
      response->set(http::field::cache_control, "no-store");
      response->set("Referrer-Policy", "no-referrer");
      response->set("X-Frame-Options", "DENY");
    }
    // A connection that is shutting down overrides the client's wish to keep it open.
    response->keep_alive(keepAlive && !_closing);
    response->body() = std::move(body);
    // Comes after the body is set, because it derives Content-Length from it.
    response->prepare_payload();
    http::async_write(_stream, *response, [self = shared_from_this(), response](beast::error_code ec, std::size_t) {
      if (ec || !response->keep_alive()) return self->Close();
      self->ReadRequest();
    });
  }

  // May run more than once: socket errors are ignored and the channel is closed just the first
  // time. After Upgrade the socket lives inside _ws and _stream has been moved from, hence the two
  // branches.
  void Close() {
    beast::error_code ignored;
    if (_ws) {
      beast::get_lowest_layer(*_ws).socket().shutdown(tcp::socket::shutdown_both, ignored);
      beast::get_lowest_layer(*_ws).close();
    } else {
      _stream.socket().shutdown(tcp::socket::shutdown_both, ignored);
      _stream.close();
    }
    if (_channel) {
      _channel->Close();
      _channel.reset();
    }
  }

  // ---- listener WebSocket ----------------------------------------------------------------------

  void Upgrade(http::request<http::string_body> request) {
    // The WebSocket keeps its own timeouts; the timer set in ReadRequest would otherwise cut the
    // channel after thirty seconds.
    _stream.expires_never();
    _ws.emplace(std::move(_stream));
    websocket::stream_base::timeout timeouts{};
    timeouts.handshake_timeout = std::chrono::seconds(10);
    timeouts.idle_timeout = std::chrono::milliseconds(_server.settings.idleTimeoutMs);
    // A ping goes out after half the idle time, about 15 s at 30,000 ms, so a quiet client that
    // still answers is not dropped.
    timeouts.keep_alive_pings = true;
    _ws->set_option(timeouts);
    _ws->read_message_max(16 * 1024);
    _ws->text(true);
    _ws->set_option(websocket::stream_base::decorator(
        [](websocket::response_type& response) { response.set(http::field::server, "mavo-cloud"); }));
    _ws->async_accept(request, [self = shared_from_this()](beast::error_code ec) {
      if (ec) return self->Close();
      // This connection owns the channel, so a shared pointer in the channel's callback would form
      // a cycle and neither would be freed.
      std::weak_ptr<Connection> weak = self;
      self->_channel = self->_server.service.OpenChannel(
          [weak](std::string frame) {
            if (auto c = weak.lock()) c->Enqueue(std::move(frame));
          },
          self->_peer);
      self->_buffer.clear();
      self->ReadFrame();
    });
  }

  void ReadFrame() {
    _ws->async_read(_buffer, [self = shared_from_this()](beast::error_code ec, std::size_t) {
      if (ec) return self->Close();
      std::string text = beast::buffers_to_string(self->_buffer.data());
      self->_buffer.consume(self->_buffer.size());
      if (!self->_ws->got_text()) return self->Close();
      // Subscriptions read the store: off the I/O thread, in arrival order per connection.
      auto channel = self->_channel;
      // The task holds its own pointer to the channel, because Close may reset _channel before it
      // runs.
      net::post(self->_frameStrand, [channel, text = std::move(text)] {
        if (channel) channel->HandleFrame(text);
      });
      self->ReadFrame();
    });
  }

  // From any thread (the service's), one frame at a time per channel.
  void Enqueue(std::string frame) {
    net::post(_executor, [self = shared_from_this(), frame = std::move(frame)]() mutable {
      if (!self->_ws || self->_closing) return;
      // The count includes the frame being written. The whole connection is dropped, since leaving
      // out single frames would let the client miss changes unnoticed.
      if (self->_queue.size() >= self->_server.settings.maxQueuedFrames) {
        Log::Warning("cloud: a listener fell too far behind and was dropped");
        return self->Close();
      }
      self->_queue.push_back(std::move(frame));
      if (!self->_writing) self->WriteNext();
    });
  }

  void WriteNext() {
    if (_queue.empty()) {
      _writing = false;
      return;
    }
    _writing = true;
    // The buffer only refers to the front string, so it stays queued until the write ends;
    // push_back on a deque does not move it. Beast allows one write at a time, which _writing
    // ensures.
    _ws->async_write(net::buffer(_queue.front()), [self = shared_from_this()](beast::error_code ec, std::size_t) {
      if (ec) return self->Close();
      self->_queue.pop_front();
      self->WriteNext();
    });
  }

  HttpServer::Impl& _server;
  // Must be declared before _stream: it is read from the socket before _stream takes the socket
  // over.
  net::any_io_executor _executor;
  // Built on the worker pool, which therefore has to exist before the first connection does.
  net::strand<net::thread_pool::executor_type> _frameStrand{_server.workers->get_executor()};
  beast::tcp_stream _stream;
  std::optional<websocket::stream<beast::tcp_stream>> _ws;
  beast::flat_buffer _buffer;
  std::optional<http::request_parser<http::string_body>> _parser;
  std::string _peer;
  std::shared_ptr<Channel> _channel;
  std::deque<std::string> _queue;
  bool _writing = false;
  bool _closing = false;
};

void HttpServer::Impl::Register(const std::shared_ptr<Connection>& c) {
  std::lock_guard lock(registryMutex);
  registry[c.get()] = c;
}

void HttpServer::Impl::Unregister(Connection* c) {
  std::lock_guard lock(registryMutex);
  registry.erase(c);
  // Wakes Stop, which waits for the last connection to go.
  if (registry.empty()) registryEmptied.notify_all();
}

namespace {

void Accept(HttpServer::Impl& impl) {
  // Each socket gets its own strand, so the handlers of one connection do not run in parallel even
  // with several I/O threads.
  impl.acceptor->async_accept(net::make_strand(*impl.ioc), [&impl](beast::error_code ec, tcp::socket socket) {
    if (ec == net::error::operation_aborted || impl.stopping) return;
    if (ec) {
      // Other errors concern a single attempt, so they are logged and accepting goes on.
      Log::Warning("cloud: accept: ", ec.message());
    } else {
      beast::error_code ignored;
      socket.set_option(tcp::no_delay(true), ignored);
      auto connection = std::make_shared<Connection>(std::move(socket), impl);
      impl.Register(connection);
      connection->Start();
    }
    Accept(impl);
  });
}

void ArmSweep(HttpServer::Impl& impl) {
  impl.sweepTimer->expires_after(std::chrono::milliseconds(impl.settings.sweepIntervalMs));
  impl.sweepTimer->async_wait([&impl](beast::error_code ec) {
    if (ec || impl.stopping) return;
    // The sweep runs on a worker, and the timer is armed again without waiting for it to finish.
    net::post(*impl.workers, [&impl] { impl.service.Sweep(); });
    ArmSweep(impl);
  });
}

}  // namespace

HttpServer::HttpServer(HttpSettings settings, CloudService& service)
    : _impl(std::make_unique<Impl>(std::move(settings), service)) {}

HttpServer::~HttpServer() { Stop(); }

bool HttpServer::Start(std::string* error) {
  Impl& impl = *_impl;
  auto fail = [&](std::string why) {
    Log::Error("cloud: ", why);
    if (error) *error = why;
    return false;
  };
  // Stop leaves started set, so a stopped server cannot be started again. A Start that fails
  // leaves it unset and can be repeated, as the acceptor is then built anew.
  if (impl.started) return fail("already started");
  beast::error_code ec;
  auto address = net::ip::make_address(impl.settings.bindAddress, ec);
  if (ec) return fail("bad bind address " + impl.settings.bindAddress);
  tcp::endpoint endpoint(address, impl.settings.port);
  impl.acceptor.emplace(*impl.ioc);
  impl.acceptor->open(endpoint.protocol(), ec);
  // Each step runs only if the one before succeeded, so ec still holds the first failure for the
  // message.
  if (!ec) impl.acceptor->set_option(net::socket_base::reuse_address(true), ec);
  if (!ec) impl.acceptor->bind(endpoint, ec);
  if (!ec) impl.acceptor->listen(net::socket_base::max_listen_connections, ec);
  if (ec)
    return fail("cannot listen on " + impl.settings.bindAddress + ":" + std::to_string(impl.settings.port) + ": " +
                ec.message());
  // With port 0 the system picks the port, so the real one is read back for Port() and the log.
  impl.port = impl.acceptor->local_endpoint().port();
  impl.workers = std::make_unique<net::thread_pool>(std::max(1, impl.settings.workerThreads));
  impl.sweepTimer.emplace(*impl.ioc);
  // Both are pending before the threads start, because run() returns as soon as the context has no
  // work.
  Accept(impl);
  ArmSweep(impl);
  impl.started = true;
  for (int i = 0; i < std::max(1, impl.settings.ioThreads); ++i) impl.threads.emplace_back([&impl] { impl.ioc->run(); });
  Log::Info("mavo-cloud listening on ", impl.settings.bindAddress, ":", impl.port, " (", impl.service.GetStore().Kind(),
            " store)");
  return true;
}

std::uint16_t HttpServer::Port() const { return _impl->port; }

// Must not be called on an I/O or worker thread, since both are joined here. A second call returns
// at once, without waiting for the first to finish.
void HttpServer::Stop() {
  Impl& impl = *_impl;
  if (!impl.started || impl.stopping.exchange(true)) return;
  // Closing the acceptor and cancelling the timer end the two handler chains that renew
  // themselves.
  net::post(*impl.ioc, [&impl] {
    beast::error_code ignored;
    impl.acceptor->close(ignored);
    impl.sweepTimer->cancel();
  });
  std::vector<std::shared_ptr<Connection>> connections;
  {
    // The shared pointers are copied out under the lock and released after it: if one were the
    // last, ~Connection would take the same mutex through Unregister.
    std::lock_guard lock(impl.registryMutex);
    for (auto& [raw, weak] : impl.registry)
      if (auto c = weak.lock()) connections.push_back(c);
  }
  for (auto& c : connections) c->Shutdown();
  // While held here, these pointers would keep the registry from becoming empty.
  connections.clear();
  // Requests already with the workers finish and are answered; then the threads stop.
  impl.workers->join();
  {
    std::unique_lock lock(impl.registryMutex);
    // The I/O threads must still be running, since they carry out the closes. After kGoodbyeTime
    // the stop goes on even with connections left.
    impl.registryEmptied.wait_for(lock, kGoodbyeTime, [&] { return impl.registry.empty(); });
  }
  impl.ioc->stop();
  for (auto& thread : impl.threads) thread.join();
  impl.threads.clear();
  // Handlers still queued hold connections; they go now, while the service they close their
  // channels on is certainly alive.
  impl.workers.reset();
  impl.acceptor.reset();
  impl.sweepTimer.reset();
  impl.ioc.reset();
}

}  // namespace servers::cloud
