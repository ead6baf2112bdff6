/*
 * Runs client scenarios in one process against a LoopbackServer. NewClient asks the server for a
 * client and keeps it with its Recorder, and each Step pumps the server before servicing the
 * clients that are still alive. Waiting is bounded by a count of steps instead of wall time.
 */
#pragma once
// The conformance environment over the in-process loopback server: fully deterministic.
#include <deque>
#include <functional>

#include "RealtimeTestSupport.h"
#include "platform/realtime/LoopbackServer.h"

namespace realtime_test {

inline LoopbackSettings TestLoopbackSettings() {
  LoopbackSettings settings;
  // MaxEmptyRoomTtlMs() repeats this value, so the two must change together.
  settings.core.maxEmptyRoomTtlMs = 60'000;
  return settings;
}

class LoopbackEnv : public Env {
public:
  explicit LoopbackEnv(const std::function<void(LoopbackSettings&)>& adjust = nullptr) : server(Settings(adjust)) {}

  LoopbackServer server;

  TestClient& NewClient(const std::string& userId, const std::string& credential = "") override {
    std::unique_ptr<ProtocolClient> client = server.CreateClient();
    client->SetAuthUserId(userId);
    client->SetAppVersion("1");
    if (!credential.empty()) client->SetCredential(credential);
    TestClient& added = _clients.emplace_back();
    added.log = std::make_unique<Recorder>(*client);
    // Moving the unique_ptr leaves the client object in place, so the Recorder built on it above
    // stays attached.
    added.client = std::move(client);
    added.userId = userId;
    return added;
  }
  void Kill(TestClient& client) override {
    // The Recorder was built on the client, so it goes first. The emptied entry stays and Step()
    // skips it.
    client.log.reset();
    client.client.reset();
  }
  void Step() override {
    server.Pump();
    for (TestClient& client : _clients)
      if (client.client) client.client->Service();
  }
  void AdvanceServerClock(std::int64_t ms) override { server.Advance(ms); }
  std::optional<RoomInfo> InspectRoom(const std::string& name) override { return server.FindRoom(name); }
  std::int64_t MaxEmptyRoomTtlMs() const override { return 60'000; }

  ~LoopbackEnv() override { _clients.clear(); }

protected:
  bool KeepWaiting(int step, std::chrono::steady_clock::time_point) const override { return step < 100; }

private:
  static LoopbackSettings Settings(const std::function<void(LoopbackSettings&)>& adjust) {
    LoopbackSettings settings = TestLoopbackSettings();
    if (adjust) adjust(settings);
    return settings;
  }

  // A deque keeps references valid while entries are appended, and tests hold on to the
  // TestClient& from NewClient().
  std::deque<TestClient> _clients;
};

}  // namespace realtime_test
