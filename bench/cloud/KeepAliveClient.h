/*
 * Opens a loopback socket on construction and keeps it for every Post until the destructor closes
 * it. Post sends one whole request, then collects bytes in a buffer until the reply's headers and
 * body are complete. Check Ok before the first Post. The socket and the buffer have no lock, so
 * threads must not share an instance.
 */
#pragma once
// A blocking HTTP/1.1 keep-alive connection to 127.0.0.1: one POST at a time, the reply read by
// its Content-Length. Enough for load figures; not a general client.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

class KeepAliveClient {
public:
  explicit KeepAliveClient(int port) {
    _fd = ::socket(AF_INET, SOCK_STREAM, 0);
    // Without TCP_NODELAY the system may hold back small packets, which would show up in the
    // measured latencies.
    int one = 1;
    ::setsockopt(_fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(_fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
      ::close(_fd);
      // Marks the failure for Ok and keeps the destructor from closing the descriptor again.
      _fd = -1;
    }
  }
  ~KeepAliveClient() {
    if (_fd >= 0) ::close(_fd);
  }
  bool Ok() const { return _fd >= 0; }

  // The status (0 on a broken connection); the body into *body when given.
  int Post(const std::string& target, const std::string& json, const std::string& bearer, std::string* body = nullptr) {
    std::string request = "POST " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\n" +
                          (bearer.empty() ? std::string() : "Authorization: Bearer " + bearer + "\r\n") +
                          "Content-Length: " + std::to_string(json.size()) + "\r\n\r\n" + json;
    for (std::size_t sent = 0; sent < request.size();) {
      // send may take only part of the request, hence the loop. MSG_NOSIGNAL turns a closed peer
      // into an error return instead of a SIGPIPE that ends the process.
      ssize_t n = ::send(_fd, request.data() + sent, request.size() - sent, MSG_NOSIGNAL);
      if (n <= 0) return 0;
      sent += static_cast<std::size_t>(n);
    }
    while (true) {
      auto end = _in.find("\r\n\r\n");
      if (end != std::string::npos) {
        auto length = _in.find("Content-Length: ");
        // A match beyond the blank line belongs to the body, so it counts as no header.
        if (length == std::string::npos || length > end) return 0;
        std::size_t size = std::strtoul(_in.c_str() + length + 16, nullptr, 10);
        if (_in.size() >= end + 4 + size) {
          // Skips the 9 characters of "HTTP/1.1 " to reach the status.
          int status = std::atoi(_in.c_str() + 9);
          if (body) *body = _in.substr(end + 4, size);
          // Removes just this reply; bytes after it stay for the next call.
          _in.erase(0, end + 4 + size);
          return status;
        }
      }
      char buffer[16384];
      ssize_t n = ::recv(_fd, buffer, sizeof buffer, 0);
      if (n <= 0) return 0;
      _in.append(buffer, static_cast<std::size_t>(n));
    }
  }

private:
  int _fd = -1;
  std::string _in;
};
