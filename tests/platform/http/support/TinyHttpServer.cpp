/*
 * Serves scripted responses over real sockets, with one thread accepting and one more per
 * connection. The constructor binds and starts accepting; each connection thread reads one
 * request, looks its path up in the routes, then answers or misbehaves as scripted and closes.
 * Routes, recorded paths, open client sockets and connection threads are shared under one mutex.
 * Shutdown relies on a strict order: stop accepting, wake the clients, then join their threads.
 */
#include "TinyHttpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace testing_support {

TinyHttpServer::TinyHttpServer() {
  _listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 lets the system pick a free one; getsockname below reads back which it was.
  address.sin_port = 0;
  if (_listener < 0 || ::bind(_listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(_listener, 16) != 0)
    throw std::runtime_error("cannot listen on 127.0.0.1");
  socklen_t length = sizeof address;
  ::getsockname(_listener, reinterpret_cast<sockaddr*>(&address), &length);
  _port = ntohs(address.sin_port);
  // Started last, because the loop uses the listener as soon as it runs.
  _acceptThread = std::thread([this] { AcceptLoop(); });
}

// Shutting the listener down wakes the blocked accept. Once that thread is joined, no further
// client or connection can be added, so the lists are complete.
TinyHttpServer::~TinyHttpServer() {
  _stopping = true;
  ::shutdown(_listener, SHUT_RDWR);
  _acceptThread.join();
  ::close(_listener);
  {
    std::lock_guard lock(_mutex);
    for (int client : _clients) ::shutdown(client, SHUT_RDWR);
  }
  // Joined without the mutex: a finishing Serve needs it to remove its client, and holding it here
  // would deadlock.
  for (auto& connection : _connections) connection.join();
}

void TinyHttpServer::Route(const std::string& path, ScriptedResponse response) {
  std::lock_guard lock(_mutex);
  _routes[path] = std::move(response);
}

std::string TinyHttpServer::Url(const std::string& path) const {
  return "http://127.0.0.1:" + std::to_string(_port) + path;
}

std::vector<std::string> TinyHttpServer::RequestedPaths() const {
  std::lock_guard lock(_mutex);
  return _requested;
}

void TinyHttpServer::AcceptLoop() {
  while (!_stopping) {
    int client = ::accept4(_listener, nullptr, nullptr, SOCK_CLOEXEC);
    if (client < 0) return;
    std::lock_guard lock(_mutex);
    _clients.push_back(client);
    _connections.emplace_back([this, client] { Serve(client); });
  }
}

namespace {

void SendAll(int socket, const std::string& data) {
  std::size_t sent = 0;
  while (sent < data.size()) {
    // MSG_NOSIGNAL makes a send to a closed peer return an error instead of raising SIGPIPE, which
    // would end the test process. The loop covers partial sends.
    ssize_t n = ::send(socket, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) return;
    sent += static_cast<std::size_t>(n);
  }
}

const char* Reason(int status) {
  switch (status) {
    case 200: return "OK";
    case 302: return "Found";
    case 404: return "Not Found";
    case 500: return "Internal Server Error";
    default: return "Status";
  }
}

}  // namespace

void TinyHttpServer::Serve(int client) {
  std::string request;
  char buffer[4096];
  while (request.find("\r\n\r\n") == std::string::npos) {
    ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
    if (n <= 0) {
      ::close(client);
      return;
    }
    request.append(buffer, static_cast<std::size_t>(n));
  }
  // For "GET /text HTTP/1.1" start is 4, and the path runs up to the next space, giving "/text".
  const std::size_t start = request.find(' ') + 1;
  std::string path = request.substr(start, request.find(' ', start) - start);
  ScriptedResponse response;
  {
    // The response is copied out so that the lock is not held while sending or hanging.
    std::lock_guard lock(_mutex);
    _requested.push_back(path);
    auto it = _routes.find(path);
    // A path routed without its query answers whatever query comes with it.
    if (it == _routes.end()) it = _routes.find(path.substr(0, path.find('?')));
    if (it != _routes.end())
      response = it->second;
    else
      response = {ScriptedResponse::Kind::Normal, 404, "no such path", {}};
  }
  switch (response.kind) {
    case ScriptedResponse::Kind::Hang: {
      // Wait for the server to stop or the client to give up.
      pollfd wait{client, POLLIN, 0};
      // Poll has no time limit; the peer closing, or the destructor shutting this socket down,
      // makes recv return 0 and ends the wait.
      while (!_stopping && ::poll(&wait, 1, -1) > 0 && ::recv(client, buffer, sizeof buffer, 0) > 0) {
      }
      break;
    }
    case ScriptedResponse::Kind::Close:
      break;
    case ScriptedResponse::Kind::Normal:
    case ScriptedResponse::Kind::Truncated: {
      // For Truncated, a 4-byte body such as "half" is announced as 104 bytes, so the client sees
      // the connection end too early.
      const std::size_t announced =
          response.body.size() + (response.kind == ScriptedResponse::Kind::Truncated ? 100 : 0);
      std::string head = "HTTP/1.1 " + std::to_string(response.status) + " " + Reason(response.status) + "\r\n";
      for (const auto& [name, value] : response.headers) head += name + ": " + value + "\r\n";
      head += "Content-Length: " + std::to_string(announced) + "\r\nConnection: close\r\n\r\n";
      SendAll(client, head + response.body);
      break;
    }
  }
  ::shutdown(client, SHUT_RDWR);
  // Removing and closing happen under one lock, so the destructor cannot shut down a descriptor
  // number that has already been closed here and reused.
  std::lock_guard lock(_mutex);
  std::erase(_clients, client);
  ::close(client);
}

}  // namespace testing_support
