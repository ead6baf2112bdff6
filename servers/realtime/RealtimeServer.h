#pragma once
// mavo-realtime as a library: the WebSocket room server around RoomCore. No Beast in this header.
//
// Threads: the I/O threads run the connections (each on its own strand: reading, decoding,
// validation, rate limits, pings, writing); the room core runs on one strand of its own, so every
// room has one total order and matchmaking and eviction, which span rooms, need no locks. The core
// does only bookkeeping (microseconds per request); the credential check (Argon2id, slow by
// design) runs on a small pool beside them.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/realtime/CredentialStore.h"
#include "platform/realtime/Protocol.h"
#include "platform/realtime/RoomCore.h"

namespace servers::realtime {

using platform::realtime::PasswordHashLimits;
using platform::realtime::RoomInfo;

struct ServerSettings {
  std::string bindAddress = "127.0.0.1";
  std::uint16_t port = 7420;  // 0: any free port (see Port())
  int threads = 4;            // I/O threads
  int authThreads = 2;        // credential checks
  std::size_t maxMessageBytes = platform::realtime::Limits::DefaultMaxMessageBytes;
  double ratePerSecond = 100;  // sustained requests per connection
  double rateBurst = 200;      // requests above the rate tolerated in a burst
  std::int64_t idleTimeoutMs = 10'000;      // a silent connection is dropped after this
  std::size_t maxOutgoingMessages = 4096;   // a connection that falls further behind is dropped
  std::int64_t maxEmptyRoomTtlMs = 10 * 60 * 1000;
  std::int64_t masterSilenceMs = 2000;
  std::string credentialDb = "mavo-realtime.db";  // ":memory:" keeps nothing across restarts
  PasswordHashLimits hashLimits = PasswordHashLimits::Interactive();
  std::function<std::int64_t()> clock;  // epoch milliseconds; the system clock when empty
};

class RealtimeServer {
public:
  explicit RealtimeServer(ServerSettings settings);
  ~RealtimeServer();  // Stop()
  RealtimeServer(const RealtimeServer&) = delete;
  RealtimeServer& operator=(const RealtimeServer&) = delete;

  // Opens the credential store, binds and starts the threads. False with *error when it cannot.
  bool Start(std::string* error = nullptr);
  std::uint16_t Port() const;  // the bound port, after Start
  // Tells every connection the server is closing (cause ServerClosed), waits a little for the
  // goodbyes, then stops the threads. Idempotent.
  void Stop();

  // Inspection and test hooks; they run on the core strand and wait for it (not from a handler).
  std::vector<RoomInfo> Rooms();
  std::optional<RoomInfo> FindRoom(const std::string& name);
  std::size_t ConnectionCount();  // authenticated connections
  void Tick();                    // expire empty rooms now (a timer also does it)

  struct Impl;

private:
  std::unique_ptr<Impl> _impl;
};

}  // namespace servers::realtime
