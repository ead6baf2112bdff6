#pragma once
// mavo-cloud's transport: HTTP/1.1 requests and the listener WebSocket ("/listen") on
// Boost.Beast, around a CloudService. No Beast in this header.
//
// Threads: I/O threads run the sockets, each connection on its own strand; the service's work
// (database, password hashing) runs on a worker pool beside them, so a slow request never
// stalls another connection. GET /health answers "ok".
#include <cstdint>
#include <memory>
#include <string>

#include "CloudService.h"

namespace servers::cloud {

struct HttpSettings {
  std::string bindAddress = "127.0.0.1";
  std::uint16_t port = 7421;  // 0: any free port (see Port())
  int ioThreads = 2;
  int workerThreads = 4;
  std::int64_t idleTimeoutMs = 30'000;   // a silent listener channel is dropped after this
  std::int64_t sweepIntervalMs = 5'000;  // expiry and deletion job
  std::size_t maxQueuedFrames = 4096;    // a listener that falls further behind is dropped
};

class HttpServer {
public:
  HttpServer(HttpSettings settings, CloudService& service);
  ~HttpServer();  // Stop()
  HttpServer(const HttpServer&) = delete;
  HttpServer& operator=(const HttpServer&) = delete;

  bool Start(std::string* error = nullptr);
  std::uint16_t Port() const;
  // Stops accepting, closes every connection, waits for the threads. Idempotent.
  void Stop();

  struct Impl;

private:
  std::unique_ptr<Impl> _impl;
};

}  // namespace servers::cloud
