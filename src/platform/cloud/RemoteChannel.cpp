// The remote client's listener channel: Boost.Beast WebSocket (ws to loopback, wss elsewhere).
#include "platform/cloud/RemoteChannel.h"

#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>

#include <deque>
#include <optional>
#include <thread>

#include "platform/base/Log.h"

namespace platform::cloud {

namespace {

namespace beast = boost::beast;
namespace websocket = beast::websocket;
namespace net = boost::asio;
namespace ssl = net::ssl;
using tcp = net::ip::tcp;

using PlainSocket = websocket::stream<beast::tcp_stream>;
using SecureSocket = websocket::stream<beast::ssl_stream<beast::tcp_stream>>;

// Owns an io_context and the one thread that runs it. The resolver, timer, socket and flags are
// touched only by handlers on that thread, so they need no lock; calls from other threads come in
// through net::post. One attempt runs Connect, Open, Handshake and then the Read loop, and a
// failed step goes to Retry, which starts over with a new socket.
template <typename Socket> class Channel : public RemoteChannel {
public:
  // Selects the TLS steps at compile time, so the plain variant has no handshake code at all.
  static constexpr bool kSecure = std::is_same_v<Socket, SecureSocket>;

  // The work guard keeps run() from returning when no operation is pending. The thread starts in
  // the body, after every member has been built, and Connect is already queued by then.
  Channel(ServiceAddress address, RemoteSettings settings, std::function<void(std::string)> onFrame,
          std::function<void(bool)> onState)
      : _address(std::move(address)), _settings(std::move(settings)), _onFrame(std::move(onFrame)),
        _onState(std::move(onState)), _resolver(_ioc), _timer(_ioc), _work(net::make_work_guard(_ioc)),
        _delay(_settings.reconnectDelay) {
    if constexpr (kSecure) {
      // Certificates are checked against the system's default authorities; the host name check is
      // added per connection in Open.
      _tls.set_default_verify_paths();
      _tls.set_verify_mode(ssl::verify_peer);
    }
    net::post(_ioc, [this] { Connect(); });
    _thread = std::thread([this] { _ioc.run(); });
  }

  // Closing the socket is not enough to end the thread: Beast keeps its own handshake timer
  // armed after a failed handshake, and a resolve or connect that had already finished would
  // open a new socket. So no handler runs after this one: the loop stops, and what is still
  // pending is dropped unrun with the io_context.
  ~Channel() override {
    net::post(_ioc, [this] {
      _stopping = true;
      _timer.cancel();
      _resolver.cancel();
      if (_ws) {
        beast::error_code ignored;
        beast::get_lowest_layer(*_ws).socket().close(ignored);
      }
      _work.reset();
      _ioc.stop();
    });
    // Joining before the members go away means no handler can see a destroyed member. The
    // callbacks run on this thread, so the channel must not be destroyed from inside one of them:
    // a thread cannot join itself.
    _thread.join();
  }

  // Can be called from any thread, since the work is posted. Whether the channel is up is decided
  // when the posted handler runs, not at the call, and a frame that finds it down is dropped
  // without notice.
  void Send(std::string frame) override {
    net::post(_ioc, [this, frame = std::move(frame)]() mutable {
      if (!_up) return;
      _queue.push_back(std::move(frame));
      // A WebSocket stream allows one async_write at a time. When a write is under way, its
      // completion handler picks up the new frame.
      if (!_writing) WriteNext();
    });
  }

private:
  void Connect() {
    if (_stopping) return;
    _resolver.async_resolve(_address.host, std::to_string(_address.port),
                            [this](beast::error_code ec, tcp::resolver::results_type results) {
                              if (ec) return Retry("resolve", ec);
                              Open(results);
                            });
  }

  // emplace destroys the socket of the previous attempt and builds a new one, because a WebSocket
  // stream cannot be reused after a failed or closed connection.
  void Open(const tcp::resolver::results_type& results) {
    if constexpr (kSecure) {
      _ws.emplace(_ioc, _tls);
    } else {
      _ws.emplace(_ioc);
    }
    auto& lowest = beast::get_lowest_layer(*_ws);
    // This deadline covers the TCP connect and also the TLS handshake that follows on the same
    // stream. Handshake switches it off.
    lowest.expires_after(_settings.connectTimeout);
    lowest.async_connect(results, [this](beast::error_code ec, const tcp::endpoint&) {
      if (ec) return Retry("connect", ec);
      beast::error_code ignored;
      // Sends small frames at once instead of letting TCP gather them. The channel also works
      // without it, so a failure is ignored.
      beast::get_lowest_layer(*_ws).socket().set_option(tcp::no_delay(true), ignored);
      if constexpr (kSecure) {
        auto& tls = _ws->next_layer();
        // Names the host in the TLS greeting, so that a server with several certificates can pick
        // the right one. It must be set before the handshake.
        if (!SSL_set_tlsext_host_name(tls.native_handle(), _address.host.c_str()))
          return Retry("tls", beast::error_code(static_cast<int>(::ERR_get_error()), net::error::get_ssl_category()));
        // verify_peer alone accepts a valid certificate for any host; this also requires it to
        // match the host being connected to.
        tls.set_verify_callback(ssl::host_name_verification(_address.host));
        tls.async_handshake(ssl::stream_base::client, [this](beast::error_code ec) {
          if (ec) return Retry("tls handshake", ec);
          Handshake();
        });
      } else {
        Handshake();
      }
    });
  }

  void Handshake() {
    // The WebSocket layer has timeouts of its own, and the TCP stream's timer must be off before
    // they take over, or the old connect deadline would cut a healthy connection.
    beast::get_lowest_layer(*_ws).expires_never();
    websocket::stream_base::timeout timeouts = websocket::stream_base::timeout::suggested(beast::role_type::client);
    _ws->set_option(timeouts);
    _ws->read_message_max(_settings.maxReplyBytes);
    _ws->text(true);
    _ws->async_handshake(_address.host, "/listen", [this](beast::error_code ec) {
      if (ec) return Retry("handshake", ec);
      _up = true;
      _delay = _settings.reconnectDelay;
      // Frames sent from within this callback are posted, so they run after this handler, when _up
      // is already true.
      _onState(true);
      Read();
    });
  }

  void Read() {
    // One read is pending at a time, and the next starts only after _onFrame returns, so frames
    // arrive in order and a slow callback delays the ones behind it.
    _ws->async_read(_buffer, [this](beast::error_code ec, std::size_t) {
      if (ec) return Retry("read", ec);
      std::string text = beast::buffers_to_string(_buffer.data());
      _buffer.consume(_buffer.size());
      _onFrame(std::move(text));
      Read();
    });
  }

  void WriteNext() {
    if (_queue.empty() || !_up) {
      _writing = false;
      return;
    }
    _writing = true;
    // The buffer only refers to the string, so the frame is popped after the write completes.
    // Adding to the back of a deque leaves the front element where it is.
    _ws->async_write(net::buffer(_queue.front()), [this](beast::error_code ec, std::size_t) {
      if (ec) return Retry("write", ec);
      _queue.pop_front();
      WriteNext();
    });
  }

  // Every failure ends here: down, then a new try after the delay.
  void Retry(const char* what, beast::error_code ec) {
    // Remembered because _onState(false) is due only after an earlier _onState(true). Repeated
    // failed attempts stay at debug level and do not reach the callback.
    bool wasUp = _up;
    _up = false;
    _writing = false;
    // Waiting frames are not carried over to the next connection; whatever still matters has to be
    // sent again after _onState(true).
    _queue.clear();
    if (_ws) {
      beast::error_code ignored;
      beast::get_lowest_layer(*_ws).socket().close(ignored);
    }
    if (_stopping) return;
    if (wasUp) {
      Log::Warning("cloud: the listener channel dropped (", what, ": ", ec.message(), ")");
      _onState(false);
    } else {
      Log::Debug("cloud: listener channel ", what, ": ", ec.message());
    }
    _timer.expires_after(_delay);
    // With the default settings the waits are 500, 1000, 2000, 4000, 8000 and then 10000 ms. A
    // completed handshake sets the delay back to the start.
    _delay = std::min(_delay * 2, _settings.maxReconnectDelay);
    _timer.async_wait([this](beast::error_code ec) {
      if (ec || _stopping) return;
      // A fresh socket: the old one may still have handlers draining.
      net::post(_ioc, [this] { Connect(); });
    });
  }

  ServiceAddress _address;
  RemoteSettings _settings;
  std::function<void(std::string)> _onFrame;
  std::function<void(bool)> _onState;
  // Declared before the resolver, timer, guard and socket that use it, so it is destroyed after
  // them. The same holds for _tls and _ws.
  net::io_context _ioc;
  ssl::context _tls{ssl::context::tls_client};
  tcp::resolver _resolver;
  net::steady_timer _timer;
  net::executor_work_guard<net::io_context::executor_type> _work;
  std::optional<Socket> _ws;
  beast::flat_buffer _buffer;
  std::deque<std::string> _queue;
  bool _writing = false;
  bool _up = false;
  bool _stopping = false;
  std::chrono::milliseconds _delay;
  std::thread _thread;
};

}  // namespace

// Picks the socket type once, from the address. The result is already connecting when it returns,
// so the callbacks may run on the I/O thread before the caller has stored the pointer.
std::unique_ptr<RemoteChannel> MakeRemoteChannel(const ServiceAddress& address, const RemoteSettings& settings,
                                                 std::function<void(std::string)> onFrame,
                                                 std::function<void(bool)> onState) {
  if (address.secure)
    return std::make_unique<Channel<SecureSocket>>(address, settings, std::move(onFrame), std::move(onState));
  return std::make_unique<Channel<PlainSocket>>(address, settings, std::move(onFrame), std::move(onState));
}

}  // namespace platform::cloud
