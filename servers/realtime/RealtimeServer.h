#pragma once
// mavo-realtime as a library: the WebSocket room server around RoomCore. No Beast in this header.
//
// Threads: the I/O threads run the connections (each on its own strand: reading, decoding,
// validation, rate limits, pings, writing); the room core runs on one strand of its own, so every
// room has one total order and matchmaking and eviction, which span rooms, need no locks. The core
// does only bookkeeping (microseconds per request); the credential check (SQLite, and for rows
// of earlier versions Argon2id) runs on a small pool beside them.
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

using platform::realtime::RoomInfo;

inline constexpr std::size_t RequestCostBytes = 4096;

struct ServerSettings {
  std::string bindAddress = "127.0.0.1";
  std::uint16_t port = 7420;  // 0: any free port (see Port())
  int threads = 4;            // I/O threads
  int authThreads = 2;        // credential checks
  std::size_t maxMessageBytes = platform::realtime::Limits::DefaultMaxMessageBytes;
  // Requests per connection: each costs one, plus one per full RequestCostBytes of its text.
  double ratePerSecond = 100;  // sustained
  double rateBurst = 200;      // tolerated above the rate in a burst
  std::int64_t helloTimeoutMs = 5'000;      // a connection that has not said hello by then is closed
  std::int64_t idleTimeoutMs = 10'000;      // a silent connection is dropped after this
  // A connection whose backlog of messages not yet written grows beyond these is dropped (a
  // message into an empty backlog always goes), and so is one with more than an eighth of its
  // share queued while all backlogs together are beyond maxQueuedBytes.
  std::size_t maxOutgoingMessages = 4096;
  std::size_t maxOutgoingBytes = std::size_t{4} << 20;
  std::size_t maxQueuedBytes = std::size_t{512} << 20;
  // What rooms may store (see CoreSettings).
  std::size_t maxRoomBytes = std::size_t{1} << 20;
  std::size_t maxRoomsPerUser = 8;
  std::size_t maxStoredBytes = std::size_t{256} << 20;
  std::int64_t maxEmptyRoomTtlMs = 10 * 60 * 1000;
  std::int64_t masterSilenceMs = 2000;
  std::string credentialDb = "mavo-realtime.db";  // ":memory:" keeps nothing across restarts
  std::string credentialKey;  // the key of the stored hashes; empty: credentialDb + ".key"
  double claimBurst = 10;      // new user ids one address may claim at once
  double claimsPerHour = 60;   // and then over time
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
