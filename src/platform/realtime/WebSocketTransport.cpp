// The network client's transport: Boost.Beast WebSocket on an I/O thread of its own. The I/O
// thread owns the socket; the main thread only posts writes and drains the inbox.
#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <deque>
#include <thread>

#include "platform/base/Log.h"
#include "platform/realtime/NetworkClient.h"

namespace platform::realtime {
namespace {

namespace beast = boost::beast;
namespace websocket = beast::websocket;
namespace net = boost::asio;
using tcp = net::ip::tcp;
using Clock = std::chrono::steady_clock;

// Milliseconds on the steady clock, whose zero point is arbitrary: a reading means something only
// against another one from the same clock. Changes to the wall clock therefore disturb neither
// round trips nor the offset.
double SteadyMs() {
  return std::chrono::duration<double, std::milli>(Clock::now().time_since_epoch()).count();
}

// Resolve, connect and handshake follow one another; after that a read loop, a write queue and a
// keep-alive timer run side by side as handlers on the one I/O thread, so the state they share
// needs no lock. Failures and requested closes alike end in Finish, which reports Closed once.
class WebSocketTransport : public Transport {
public:
  explicit WebSocketTransport(NetworkSettings settings)
      : _settings(std::move(settings)), _ws(_ioc), _resolver(_ioc), _keepAlive(_ioc),
        _closeTimer(_ioc), _work(net::make_work_guard(_ioc)) {}

  ~WebSocketTransport() override {
    // Drop the connection at once; the server treats it as lost.
    net::post(_ioc, [this] {
      Abort();
      _ioc.stop();
    });
    // The guard would otherwise keep run() waiting for work. The join has to come before the
    // members are destroyed, because the handlers reach them through this.
    _work.reset();
    if (_thread.joinable()) _thread.join();
  }

  void Open(const ClientMessage& hello) override {
    // This reader splits frames, so the server may combine what it has queued for us.
    ClientMessage batched = hello;
    batched.batch = true;
    // Encoded before the thread starts, so the I/O thread can use _hello without a lock. Open may
    // run only once per object: assigning to a std::thread that is still joinable ends the
    // program.
    _hello = Encode(batched);
    _thread = std::thread([this] { _ioc.run(); });
    net::post(_ioc, [this] { DoResolve(); });
  }

  void Send(const ClientMessage& message) override {
    std::string text = Encode(message);
    if (text.size() > _settings.maxMessageBytes) {
      Log::Error("realtime: dropped a ", WireName(message.op), " of ", text.size(), " bytes: above the message limit");
      return;
    }
    {
      // Counted here and not in the posted handler, so that a Flush called right after Send
      // already waits for this message.
      std::lock_guard lock(_mutex);
      ++_pendingWrites;
    }
    net::post(_ioc, [this, text = std::move(text)]() mutable {
      // Until the handshake is done DoWrite returns at once, and the text waits in the queue.
      _writeQueue.push_back(std::move(text));
      DoWrite();
    });
  }

  void Close() override {
    net::post(_ioc, [this] {
      _closing = true;
      if (!_open) {
        Abort();
        Finish(DisconnectCause::ClientRequest, "");
        return;
      }
      // Everything queued goes out first, but never for longer than the bound.
      _closeTimer.expires_after(_settings.disconnectTimeout);
      _closeTimer.async_wait([this](beast::error_code ec) {
        // Cancelling the timer, as Finish does, also runs this handler, but with an error set.
        if (ec) return;
        Abort();
        Finish(DisconnectCause::ClientRequest, "the server did not answer the close");
      });
      // If a write is under way or waiting, the write handler calls DoClose instead, once the
      // queue is empty.
      if (!_writing && _writeQueue.empty()) DoClose();
    });
  }

  void Flush() override {
    std::unique_lock lock(_mutex);
    // _finished ends the wait too, because texts still queued when the connection ends are never
    // counted down. After the timeout it returns in the same way, with writes perhaps still
    // pending.
    _flushed.wait_for(lock, _settings.flushTimeout, [this] { return _pendingWrites == 0 || _finished; });
  }

  void Poll(std::vector<TransportEvent>& out) override {
    std::lock_guard lock(_mutex);
    for (TransportEvent& event : _inbox) out.push_back(std::move(event));
    _inbox.clear();
  }

  // Server time in seconds, or 0 until the first clock sample has been taken.
  double NetworkTime() const override {
    std::lock_guard lock(_mutex);
    if (!_synchronised) return 0;
    double now = (SteadyMs() + _offsetMs) / 1000.0;
    // Smoothed corrections may move the estimate back a little; the reading never does.
    _lastReading = std::max(_lastReading, now);
    return _lastReading;
  }

private:
  // ---- I/O thread --------------------------------------------------------------------------------

  void Push(TransportEvent event) {
    {
      std::lock_guard lock(_mutex);
      _inbox.push_back(std::move(event));
    }
    // Notified after the lock is released, so the woken thread need not wait for this one to get
    // at the inbox.
    if (_settings.wake) _settings.wake->Notify();
  }

  // Several handlers can notice the end of one connection, such as an aborted read and the close
  // timer. The first call settles the cause and later ones return. _finishedOnThread is the I/O
  // thread's own flag; _finished is the copy that Flush reads under the mutex.
  void Finish(DisconnectCause cause, const std::string& reason) {
    if (_finishedOnThread) return;
    _finishedOnThread = true;
    _keepAlive.cancel();
    _closeTimer.cancel();
    TransportEvent event;
    event.kind = TransportEvent::Kind::Closed;
    event.cause = cause;
    event.reason = reason;
    {
      std::lock_guard lock(_mutex);
      _finished = true;
      _inbox.push_back(std::move(event));
    }
    _flushed.notify_all();
    if (_settings.wake) _settings.wake->Notify();
  }

  // Closes the TCP socket without a WebSocket close. Operations still pending complete with an
  // error and reach Fail, which _everOpen lets tell a lost connection from one that never opened.
  void Abort() {
    beast::error_code ignored;
    beast::get_lowest_layer(_ws).socket().close(ignored);
    _open = false;
  }

  void Fail(beast::error_code ec, const char* what) {
    if (_finishedOnThread) return;
    // The order matters: once a close was requested, a read that ends with the closed error counts
    // as the client's request and not as ServerClosed.
    DisconnectCause cause = !_open && !_everOpen ? DisconnectCause::ConnectFailed
                            : _closing           ? DisconnectCause::ClientRequest
                            : ec == websocket::error::closed ? DisconnectCause::ServerClosed
                                                             : DisconnectCause::ConnectionLost;
    Abort();
    Finish(cause, std::string(what) + ": " + ec.message());
  }

  void DoResolve() {
    beast::error_code ec;
    // A literal IP address parses here and needs no resolver; any other host text gives an error
    // and goes on to the lookup.
    net::ip::address address = net::ip::make_address(_settings.host, ec);
    if (!ec) {
      DoConnect({tcp::endpoint(address, _settings.port)});
      return;
    }
    _resolver.async_resolve(_settings.host, std::to_string(_settings.port),
                            [this](beast::error_code ec, tcp::resolver::results_type results) {
                              if (ec) return Fail(ec, "resolve");
                              DoConnect({results.begin(), results.end()});
                            });
  }

  void DoConnect(std::vector<tcp::endpoint> endpoints) {
    beast::get_lowest_layer(_ws).expires_after(_settings.connectTimeout);
    beast::get_lowest_layer(_ws).async_connect(endpoints, [this](beast::error_code ec, const tcp::endpoint&) {
      if (ec) return Fail(ec, "connect");
      // The deadline set for connecting would otherwise stay armed on the stream and cut the live
      // connection; from here the WebSocket timeouts below take over.
      beast::get_lowest_layer(_ws).expires_never();
      beast::get_lowest_layer(_ws).socket().set_option(tcp::no_delay(true), ec);
      websocket::stream_base::timeout timeouts{};
      timeouts.handshake_timeout = _settings.connectTimeout;
      timeouts.idle_timeout = websocket::stream_base::none();  // our own keep-alive decides
      timeouts.keep_alive_pings = false;
      _ws.set_option(timeouts);
      _ws.read_message_max(_settings.maxMessageBytes);
      _ws.text(true);
      _ws.async_handshake(_settings.host + ":" + std::to_string(_settings.port), "/", [this](beast::error_code ec) {
        if (ec) return Fail(ec, "handshake");
        _open = true;
        _everOpen = true;
        _lastReceived = Clock::now();
        TransportEvent opened;
        opened.kind = TransportEvent::Kind::Opened;
        Push(std::move(opened));
        {
          std::lock_guard lock(_mutex);
          // The write handler counts down once for every text, so the hello must be counted too,
          // or the unsigned count would wrap below zero and Flush would wait for nothing.
          ++_pendingWrites;
        }
        // No write can be under way here, since DoWrite does nothing until _open is set, so the
        // front of the queue is free to change.
        _writeQueue.push_front(std::move(_hello));  // the handshake goes before anything queued
        DoWrite();
        DoRead();
        ArmKeepAlive();
      });
    });
  }

  void DoRead() {
    _ws.async_read(_readBuffer, [this](beast::error_code ec, std::size_t) {
      if (ec) return Fail(ec, "read");
      _lastReceived = Clock::now();
      // A flat_buffer keeps its bytes in one contiguous block, which is why a single view can
      // cover the whole frame.
      const auto data = _readBuffer.data();
      SplitFrame(std::string_view(static_cast<const char*>(data.data()), data.size()),
                 [this](std::string_view text) { OnMessage(text); });
      // Emptied only after the frame has been handled, because the view passed to SplitFrame
      // points into this buffer.
      _readBuffer.consume(_readBuffer.size());
      DoRead();
    });
  }

  void OnMessage(std::string_view text) {
    auto decoded = DecodeServerMessage(text, _settings.maxMessageBytes);
    if (!decoded.message) {
      Log::Warning("realtime: ignored a bad server message: ", decoded.error);
    } else if (decoded.message->op == ServerOp::Pong) {
      TakeClockSample(*decoded.message);
    } else {
      // A clock sample right after the handshake, so the clock is set before any join completes.
      if (decoded.message->op == ServerOp::Welcome) SendPing();
      TransportEvent event;
      event.kind = TransportEvent::Kind::Message;
      event.message = std::make_shared<const ServerMessage>(std::move(*decoded.message));
      Push(std::move(event));
    }
  }

  void DoWrite() {
    // Beast allows one async_write at a time on a stream. The text stays at the front of the queue
    // until its handler pops it, since net::buffer only refers to it; push_back on a deque does
    // not move it.
    if (!_open || _writing || _writeQueue.empty()) return;
    _writing = true;
    _ws.async_write(net::buffer(_writeQueue.front()), [this](beast::error_code ec, std::size_t) {
      _writing = false;
      _writeQueue.pop_front();
      {
        std::lock_guard lock(_mutex);
        --_pendingWrites;
      }
      _flushed.notify_all();
      if (ec) return Fail(ec, "write");
      if (!_writeQueue.empty()) return DoWrite();
      if (_closing) DoClose();
    });
  }

  void DoClose() {
    // Reached from both Close and the write handler, so the flag keeps a second async_close from
    // starting.
    if (_closeStarted || !_open) return;
    _closeStarted = true;
    _ws.async_close(websocket::close_code::normal, [this](beast::error_code) {
      Abort();
      Finish(DisconnectCause::ClientRequest, "");
    });
  }

  void SendPing() {
    ClientMessage ping;
    ping.op = ClientOp::Ping;
    ping.clientTime = SteadyMs();
    {
      std::lock_guard lock(_mutex);
      ++_pendingWrites;
    }
    _writeQueue.push_back(Encode(ping));
    DoWrite();
  }

  void ArmKeepAlive() {
    _keepAlive.expires_after(_settings.keepAliveInterval);
    _keepAlive.async_wait([this](beast::error_code ec) {
      // A handler that was already due when Finish cancelled the timer arrives without an error,
      // hence the second check.
      if (ec || _finishedOnThread) return;
      // Silence is checked once per interval, so it is noticed at the first tick past the limit:
      // with an interval of 5 s and a timeout of 12 s, at 15 s. Any received frame counts as an
      // answer, not just a pong.
      if (Clock::now() - _lastReceived > _settings.timeout) {
        Abort();
        return Finish(DisconnectCause::ClientTimeout, "no answer from the server");
      }
      if (!_closing) SendPing();
      ArmKeepAlive();
    });
  }

  // Keeps the sample with the shortest round trip of the last few; moves a quarter of the way
  // towards it each time, or jumps when it is far off (the first sample, a server restart).
  void TakeClockSample(const ServerMessage& pong) {
    double now = SteadyMs();
    double roundTrip = now - pong.clientTime;
    if (roundTrip < 0 || roundTrip > 60'000) return;
    // Assumes the server read its clock halfway through the round trip. A ping sent at 1000 ms and
    // answered at 1080 with server time 50.0 s gives 50000 + 40 - 1080 = 48960, so the reading at
    // that moment is 50.04 s.
    double offset = pong.serverTime * 1000.0 + roundTrip / 2 - now;
    _samples.push_back({roundTrip, offset});
    if (_samples.size() > 8) _samples.pop_front();
    auto best = std::min_element(_samples.begin(), _samples.end(),
                                 [](const Sample& a, const Sample& b) { return a.roundTrip < b.roundTrip; });
    std::lock_guard lock(_mutex);
    // With an offset of 48960 and a best sample of 49000, the estimate moves by 10 to 48970; a gap
    // above one second is taken over whole.
    if (!_synchronised || std::abs(best->offset - _offsetMs) > 1000.0) _offsetMs = best->offset;
    else _offsetMs += (best->offset - _offsetMs) / 4;
    _synchronised = true;
  }

  struct Sample {
    double roundTrip;
    double offset;
  };

  NetworkSettings _settings;
  // Declared before the stream, resolver, timers and guard, which are built on it and so must be
  // destroyed before it.
  net::io_context _ioc;
  websocket::stream<beast::tcp_stream> _ws;
  tcp::resolver _resolver;
  net::steady_timer _keepAlive;
  net::steady_timer _closeTimer;
  net::executor_work_guard<net::io_context::executor_type> _work;
  std::thread _thread;

  // I/O thread only.
  std::string _hello;
  beast::flat_buffer _readBuffer;
  std::deque<std::string> _writeQueue;
  bool _writing = false;
  bool _open = false;
  bool _everOpen = false;
  bool _closing = false;
  bool _closeStarted = false;
  bool _finishedOnThread = false;
  Clock::time_point _lastReceived;
  std::deque<Sample> _samples;

  // Shared with the main thread.
  mutable std::mutex _mutex;
  std::condition_variable _flushed;
  std::vector<TransportEvent> _inbox;
  std::size_t _pendingWrites = 0;
  bool _finished = false;
  bool _synchronised = false;
  double _offsetMs = 0;
  mutable double _lastReading = 0;
};

}  // namespace

// Neither the thread nor the connection starts until Open is called.
std::unique_ptr<Transport> MakeWebSocketTransport(const NetworkSettings& settings) {
  return std::make_unique<WebSocketTransport>(settings);
}

}  // namespace platform::realtime
