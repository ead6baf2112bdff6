/*
 * Starts the server program for a test, learns from its output which port it got, and talks to it
 * over raw sockets. The constructor sets the operator token in the environment, launches the child
 * and waits for its listening line. Running should be checked before Url or the port is used,
 * since the port stays 0 when that line does not come. RawHttp needs only a port number and keeps
 * no state between calls.
 */
#pragma once
// A mavo-cloud child process on a free loopback port, and plain HTTP requests to it.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "ChildProcess.h"

namespace cloud_test {

// Put into the environment before the child starts; a test can send the same value as the bearer.
inline constexpr const char* kOperatorToken = "operator-token-for-tests";

class CloudProcess {
public:
  // Extra flags after the defaults (--port 0 --hash minimum --db PATH).
  CloudProcess(const std::string& database, std::vector<std::string> extra = {}, int port = 0) {
    ::setenv("MAVO_CLOUD_OPERATOR_TOKEN", kOperatorToken, 1);
    std::vector<std::string> argv{MAVO_CLOUD_PROGRAM, "--port", std::to_string(port), "--hash", "minimum", "--db",
                                  database};
    argv.insert(argv.end(), extra.begin(), extra.end());
    process = std::make_unique<realtime_test::ChildProcess>(argv);
    // The parameter hides the member, hence this->. The parameter is only the port asked for,
    // where 0 lets the system choose; the member holds the port reported by the child.
    if (auto line = process->WaitForLine("listening on 127.0.0.1:")) this->port = std::atoi(line->c_str());
  }
  bool Running() const { return port > 0; }
  std::string Url() const { return "http://127.0.0.1:" + std::to_string(port); }

  std::unique_ptr<realtime_test::ChildProcess> process;
  int port = 0;
};

struct HttpReply {
  // Also stays 0 when the reply does not begin with "HTTP/1.1 ".
  int status = 0;
  std::string body;
};

// One request on a fresh connection; status 0 when the connection failed.
inline HttpReply RawHttp(int port, const std::string& method, const std::string& target, const std::string& body,
                         const std::string& bearer = "", const std::string& extraHeaders = "") {
  HttpReply reply;
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    ::close(fd);
    return reply;
  }
  // "Connection: close" matters to the receive loop below, which reads until the server ends the
  // connection. Each line in extraHeaders must bring its own \r\n, because the blank line that
  // ends the headers follows directly.
  std::string request = method + " " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n" +
                        "Content-Type: application/json\r\nContent-Length: " + std::to_string(body.size()) + "\r\n" +
                        (bearer.empty() ? "" : "Authorization: Bearer " + bearer + "\r\n") + extraHeaders + "\r\n" + body;
  for (std::size_t sent = 0; sent < request.size();) {
    // send may take only part of the data, so the loop continues from the offset. MSG_NOSIGNAL
    // turns a write to a closed connection into an error return; otherwise SIGPIPE could end the
    // test process.
    ssize_t n = ::send(fd, request.data() + sent, request.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) break;  // the server may answer (and close) before it has read everything
    sent += static_cast<std::size_t>(n);
  }
  std::string response;
  char buffer[8192];
  for (ssize_t n; (n = ::recv(fd, buffer, sizeof buffer, 0)) > 0;) response.append(buffer, static_cast<std::size_t>(n));
  ::close(fd);
  if (response.rfind("HTTP/1.1 ", 0) != 0) return reply;
  // "HTTP/1.1 " is nine characters long, so for "HTTP/1.1 200 OK" the number is read from "200 OK"
  // and parsing stops at the space.
  reply.status = std::atoi(response.c_str() + 9);
  // Without a blank line the status is still returned and the body stays empty.
  auto split = response.find("\r\n\r\n");
  if (split != std::string::npos) reply.body = response.substr(split + 4);
  return reply;
}

}  // namespace cloud_test
