/*
 * Runs a server inside the test process and gives tests clients that connect to it over loopback.
 * The constructor starts the server on a port chosen by the system, and ClientSettings passes that
 * port and one shared wake signal to each new client. Clients make progress when Step services
 * them, so callbacks run on the test's own thread. Server time is the system clock plus an offset
 * that the tests can raise.
 */
#pragma once
// The conformance environment over a real mavo-realtime server (in-process, free loopback port)
// and the network client. Waits sleep on the clients' wake signal, never for a fixed time.
#include <atomic>
#include <deque>

#include "RealtimeTestSupport.h"
#include "support/TempDir.h"
#include "platform/realtime/NetworkClient.h"
#include "servers/realtime/RealtimeServer.h"

namespace realtime_test {

using servers::realtime::RealtimeServer;
using servers::realtime::ServerSettings;

// The server's epoch clock, which tests may move forward.
struct OffsetClock {
  // Shared, because the server keeps a function made from this clock: the lambda's copy of the
  // pointer sees later changes and keeps the counter alive.
  std::shared_ptr<std::atomic<std::int64_t>> offsetMs = std::make_shared<std::atomic<std::int64_t>>(0);
  std::function<std::int64_t()> Function() const {
    return [offset = offsetMs] {
      auto now = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch());
      return now.count() + offset->load();
    };
  }
};

inline ServerSettings TestServerSettings(const testing_support::TempDir& dir, const OffsetClock& clock) {
  ServerSettings settings;
  settings.port = 0;
  settings.credentialDb = (dir / "credentials.db").string();
  // Must stay equal to what MaxEmptyRoomTtlMs returns below.
  settings.maxEmptyRoomTtlMs = 60'000;
  settings.claimBurst = 10'000;  // every test client comes from one address
  settings.clock = clock.Function();
  return settings;
}

class NetworkEnv : public Env {
public:
  testing_support::TempDir dir;
  OffsetClock clock;
  std::shared_ptr<WakeSignal> wake = std::make_shared<WakeSignal>();
  std::unique_ptr<RealtimeServer> server;

  // The adjust function runs after the defaults and before the server is built, so it can override
  // any setting. A failed start is recorded, but the constructor still completes.
  explicit NetworkEnv(std::function<void(ServerSettings&)> adjust = nullptr) {
    ServerSettings settings = TestServerSettings(dir, clock);
    if (adjust) adjust(settings);
    server = std::make_unique<RealtimeServer>(settings);
    std::string error;
    if (!server->Start(&error)) ADD_FAILURE() << "server did not start: " << error;
  }
  ~NetworkEnv() override {
    // Clients go before the server they talk to; dir, declared before server, is destroyed after
    // both.
    _clients.clear();
    server.reset();
  }

  NetworkSettings ClientSettings() const {
    NetworkSettings settings;
    settings.port = server->Port();
    settings.wake = wake;
    return settings;
  }

  TestClient& Adopt(std::unique_ptr<NetworkClient> client, const std::string& userId, const std::string& credential) {
    client->SetAuthUserId(userId);
    client->SetAppVersion("1");
    client->SetCredential(credential.empty() ? "network-secret:" + userId : credential);
    TestClient& added = _clients.emplace_back();
    // The recorder is built on the client object itself. Moving the unique_ptr on the next line
    // leaves that object where it is.
    added.log = std::make_unique<Recorder>(*client);
    added.client = std::move(client);
    added.userId = userId;
    return added;
  }

  TestClient& NewClient(const std::string& userId, const std::string& credential = "") override {
    return Adopt(MakeNetworkClient(ClientSettings()), userId, credential);
  }
  void Kill(TestClient& client) override {
    // The recorder goes first because it was built on the client. The entry stays in the deque
    // with a null client, which Step skips.
    client.log.reset();
    client.client.reset();
  }
  void Step() override {
    wake->WaitFor(&_seen, std::chrono::milliseconds(50));
    // Nothing called from Service may add a client, as emplace_back invalidates the deque's
    // iterators.
    for (TestClient& client : _clients)
      if (client.client) client.client->Service();
  }
  // The offset moves before Tick, so that tick already works with the new time.
  void AdvanceServerClock(std::int64_t ms) override {
    *clock.offsetMs += ms;
    server->Tick();
  }
  std::optional<RoomInfo> InspectRoom(const std::string& name) override { return server->FindRoom(name); }
  std::int64_t MaxEmptyRoomTtlMs() const override { return 60'000; }

protected:
  // Measured on the steady clock, so AdvanceServerClock doesn't use up the 20 seconds.
  bool KeepWaiting(int, std::chrono::steady_clock::time_point start) const override {
    return std::chrono::steady_clock::now() - start < std::chrono::seconds(20);
  }

private:
  // A deque, because tests hold TestClient references while more clients are appended; a vector
  // would move the entries.
  std::deque<TestClient> _clients;
  std::uint64_t _seen = 0;
};

}  // namespace realtime_test
