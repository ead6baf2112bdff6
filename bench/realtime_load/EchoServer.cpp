// A bare Boost.Beast WebSocket echo server on one thread: the yardstick for mavo-realtime's
// memory per connection and message throughput. Usage: realtime_echo_server [port]
// Prints "echo listening on 127.0.0.1:PORT" and runs until killed.
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/strand.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>

#include <cstdlib>
#include <iostream>
#include <memory>

namespace beast = boost::beast;
namespace websocket = beast::websocket;
namespace net = boost::asio;
using tcp = net::ip::tcp;

// Accepts loopback connections and sends each message back to its sender. Accept hands every new
// socket to an EchoSession and arms itself again; the session then alternates one read with one
// write. No list of sessions exists: the shared pointer captured by the pending handler keeps a
// session alive, so a handler that returns on an error lets it be destroyed and its socket closed.
class EchoSession : public std::enable_shared_from_this<EchoSession> {
public:
  explicit EchoSession(tcp::socket&& socket) : _ws(std::move(socket)) {}

  void Start() {
    _ws.set_option(websocket::stream_base::timeout::suggested(beast::role_type::server));
    _ws.async_accept([self = shared_from_this()](beast::error_code ec) {
      if (!ec) self->DoRead();
    });
  }

private:
  void DoRead() {
    _ws.async_read(_buffer, [self = shared_from_this()](beast::error_code ec, std::size_t) {
      if (ec) return;
      // The reply takes the frame type of the message just read, text or binary.
      self->_ws.text(self->_ws.got_text());
      self->_ws.async_write(self->_buffer.data(), [self](beast::error_code ec, std::size_t) {
        if (ec) return;
        // The write sends straight from the read buffer, so it may be emptied only now; left full,
        // the next message would be appended to this one.
        self->_buffer.consume(self->_buffer.size());
        self->DoRead();
      });
    });
  }

  websocket::stream<beast::tcp_stream> _ws;
  beast::flat_buffer _buffer;
};

void Accept(tcp::acceptor& acceptor, net::io_context& ioc) {
  acceptor.async_accept(ioc, [&](beast::error_code ec, tcp::socket socket) {
    if (!ec) std::make_shared<EchoSession>(std::move(socket))->Start();
    Accept(acceptor, ioc);
  });
}

int main(int argc, char** argv) {
  net::io_context ioc(1);
  tcp::acceptor acceptor(ioc);
  // Without an argument the port is 0 and the system picks a free one, which is why the line
  // printed below asks the acceptor.
  tcp::endpoint endpoint(net::ip::make_address("127.0.0.1"), static_cast<unsigned short>(argc > 1 ? std::atoi(argv[1]) : 0));
  acceptor.open(endpoint.protocol());
  acceptor.set_option(net::socket_base::reuse_address(true));
  acceptor.bind(endpoint);
  acceptor.listen(net::socket_base::max_listen_connections);
  std::cout << "echo listening on 127.0.0.1:" << acceptor.local_endpoint().port() << std::endl;
  Accept(acceptor, ioc);
  ioc.run();
}
