#pragma once
// The network client: a WebSocket connection to mavo-realtime. An I/O thread per connection does
// the socket work, keep-alive pings, the clock estimate and time-outs, and only fills the queue
// that Service() drains on the main thread.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>

#include "platform/realtime/Protocol.h"
#include "platform/realtime/ProtocolClient.h"

namespace platform::realtime {

// Lets a thread sleep until some client has something for Service() (tools and tests).
class WakeSignal {
public:
  void Notify();
  // Waits until a Notify() after the one counted in *seen, or the time-out; updates *seen.
  bool WaitFor(std::uint64_t* seen, std::chrono::milliseconds timeout);

private:
  std::mutex _mutex;
  std::condition_variable _changed;
  std::uint64_t _count = 0;
};

struct NetworkSettings {
  std::string host = "127.0.0.1";
  std::uint16_t port = 7420;
  std::chrono::milliseconds connectTimeout{10'000};
  std::chrono::milliseconds keepAliveInterval{1'000};
  std::chrono::milliseconds timeout{10'000};           // silence after which the connection is given up
  std::chrono::milliseconds disconnectTimeout{2'000};  // Disconnect() closes locally after this
  std::chrono::milliseconds flushTimeout{1'000};       // the longest Flush() waits
  std::size_t maxMessageBytes = Limits::DefaultMaxMessageBytes;
  std::filesystem::path credentialPath;  // empty: DefaultCredentialPath() (the data folder)
  std::shared_ptr<WakeSignal> wake;      // notified whenever something arrives, when set
};

class NetworkClient : public ProtocolClient {
public:
  explicit NetworkClient(NetworkSettings settings);
  const NetworkSettings& Settings() const { return _settings; }

private:
  NetworkSettings _settings;
};

std::unique_ptr<NetworkClient> MakeNetworkClient(NetworkSettings settings = {});

// The WebSocket transport on its own, for tools that speak the protocol without the client.
std::unique_ptr<Transport> MakeWebSocketTransport(const NetworkSettings& settings);

}  // namespace platform::realtime
