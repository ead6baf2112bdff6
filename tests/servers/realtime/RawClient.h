#pragma once
// A bare WebSocket client for tests that must send what our client never would (malformed or
// hostile input) or stop answering. Each call runs its own small event loop with a time limit.
#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>

#include <chrono>
#include <optional>
#include <string>

namespace realtime_test {

class RawClient {
public:
  // receiveBuffer > 0: a small receive buffer, so that the server's writes wait while this reads nothing.
  explicit RawClient(std::uint16_t port, int receiveBuffer = 0) : _ws(_ioc) {
    namespace net = boost::asio;
    boost::beast::error_code ec;
    if (receiveBuffer > 0) {
      auto& socket = boost::beast::get_lowest_layer(_ws).socket();
      socket.open(net::ip::tcp::v4(), ec);
      if (!ec) socket.set_option(net::socket_base::receive_buffer_size(receiveBuffer), ec);
    }
    if (!ec) boost::beast::get_lowest_layer(_ws).connect(
        net::ip::tcp::endpoint(net::ip::make_address("127.0.0.1"), port), ec);
    // Without it a large frame's last segment waits for the server's delayed acknowledgement.
    if (!ec) boost::beast::get_lowest_layer(_ws).socket().set_option(net::ip::tcp::no_delay(true), ec);
    if (!ec) _ws.handshake("127.0.0.1", "/", ec);
    _ok = !ec;
    _ws.text(true);
  }

  bool Ok() const { return _ok; }

  bool Send(const std::string& text, bool binary = false) {
    boost::beast::error_code ec;
    _ws.binary(binary);
    _ws.write(boost::asio::buffer(text), ec);
    _ws.text(true);
    return !ec;
  }

  // The next text message; none when the connection closed (or nothing came within the limit).
  std::optional<std::string> Read(std::chrono::milliseconds limit = std::chrono::seconds(10)) {
    StartRead();
    _ioc.restart();
    _ioc.run_for(limit);
    if (!_read.done) {
      Abort();
      _ioc.restart();
      _ioc.run_for(std::chrono::seconds(1));
    }
    _read.pending = false;
    return std::move(_read.text);
  }

  // Waits, reading, until the server has sent this many WebSocket pings (each answered at once).
  // False when a message or the end of the connection came first; a message is kept for Read.
  bool AwaitPings(int count, std::chrono::milliseconds limit = std::chrono::seconds(20)) {
    int seen = 0;
    _ws.control_callback([&](boost::beast::websocket::frame_type kind, boost::beast::string_view) {
      if (kind == boost::beast::websocket::frame_type::ping) ++seen;
    });
    StartRead();
    _ioc.restart();
    auto deadline = std::chrono::steady_clock::now() + limit;
    while (!_read.done && seen < count && std::chrono::steady_clock::now() < deadline)
      _ioc.run_one_for(std::chrono::milliseconds(50));
    _ws.control_callback();
    return seen >= count && !_read.done;
  }
  // Reads until a message containing fragment arrives; false when the connection ends first.
  bool ReadUntil(const std::string& fragment, std::string* found = nullptr) {
    while (auto text = Read()) {
      if (text->find(fragment) != std::string::npos) {
        if (found) *found = *text;
        return true;
      }
    }
    return false;
  }

  void Abort() {
    boost::beast::error_code ignored;
    boost::beast::get_lowest_layer(_ws).socket().close(ignored);
  }

private:
  // One read at a time; AwaitPings may leave one waiting for the next Read.
  void StartRead() {
    if (_read.pending) return;
    _read = {};
    _read.pending = true;
    _ws.async_read(_buffer, [this](boost::beast::error_code ec, std::size_t) {
      _read.done = true;
      if (ec) return;
      _read.text = boost::beast::buffers_to_string(_buffer.data());
      _buffer.consume(_buffer.size());
    });
  }

  struct PendingRead {
    bool pending = false;
    bool done = false;
    std::optional<std::string> text;
  } _read;
  boost::asio::io_context _ioc;
  boost::beast::websocket::stream<boost::beast::tcp_stream> _ws;
  boost::beast::flat_buffer _buffer;
  bool _ok = false;
};

inline std::string HelloText(const std::string& user, const std::string& credential = "", bool batch = false) {
  return R"({"op":"hello","seq":1,"version":"1","user":")" + user + R"(","credential":")" +
         (credential.empty() ? "network-secret:" + user : credential) + (batch ? R"(","batch":true})" : R"("})");
}

}  // namespace realtime_test
