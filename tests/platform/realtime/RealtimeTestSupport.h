#pragma once
// Shared by the realtime tests: a callback recorder and the environment the conformance suite
// runs in (loopback server here, mavo-realtime in tests/servers/realtime).
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/realtime/RealtimeClient.h"
#include "platform/realtime/RoomCore.h"

namespace realtime_test {

using namespace platform::realtime;

inline std::string Dump(const PropertyTable& table) {
  std::ostringstream out;
  bool first = true;
  for (const auto& [key, value] : table) {
    out << (first ? "" : " ") << key << "=" << value;
    first = false;
  }
  return out.str();
}

inline std::string Dump(const PropertyChanges& changes) {
  std::ostringstream out;
  bool first = true;
  for (const auto& [key, value] : changes) {
    out << (first ? "" : " ") << key << "=" << (value ? *value : "null");
    first = false;
  }
  return changes.empty() ? "{}" : out.str();
}

inline std::string Dump(const RpcArgs& args) {
  std::ostringstream out;
  for (std::size_t i = 0; i < args.size(); ++i) {
    out << (i ? "," : "");
    if (const auto* text = std::get_if<std::string>(&args[i])) out << *text;
    else out << (std::get<bool>(args[i]) ? "true" : "false");
  }
  return out.str();
}

// "a1* a2 a3": members in list order, the master starred.
inline std::string DumpMembers(const Room& room) {
  std::ostringstream out;
  bool first = true;
  for (const Player* player : room.Players()) {
    out << (first ? "" : " ") << "a" << player->ActorNumber() << (player->IsMasterClient() ? "*" : "");
    first = false;
  }
  return out.str();
}

// Records every callback as one line, with what the client's cache shows at that moment.
class Recorder : public RealtimeCallbacks {
public:
  explicit Recorder(RealtimeClient& client) : _client(client) { client.AddCallbackTarget(this); }
  ~Recorder() override { _client.RemoveCallbackTarget(this); }

  std::vector<std::string> lines;
  std::vector<std::string> Take() { return std::exchange(lines, {}); }
  std::size_t Count(const std::string& prefix) const {
    std::size_t count = 0;
    for (const auto& line : lines) count += line.rfind(prefix, 0) == 0;
    return count;
  }
  bool Has(const std::string& prefix) const { return Count(prefix) > 0; }

  void OnConnected() override { lines.push_back("Connected"); }
  void OnConnectedToMatchmaking() override { lines.push_back("ConnectedToMatchmaking"); }
  void OnDisconnected(DisconnectCause cause) override { lines.push_back(std::string("Disconnected ") + ToString(cause)); }
  void OnJoinedRoom() override {
    const Room* room = _client.CurrentRoom();
    lines.push_back("JoinedRoom " + (room ? room->Name() + " [" + DumpMembers(*room) + "] {" + Dump(room->Properties()) + "}" : "?"));
  }
  void OnCreateRoomFailed(int code, const std::string&) override { lines.push_back("CreateRoomFailed " + std::to_string(code)); }
  void OnJoinRoomFailed(int code, const std::string&) override { lines.push_back("JoinRoomFailed " + std::to_string(code)); }
  void OnJoinRandomFailed(int code, const std::string&) override { lines.push_back("JoinRandomFailed " + std::to_string(code)); }
  void OnLeftRoom() override { lines.push_back("LeftRoom"); }
  void OnPlayerEnteredRoom(const Player& player) override {
    lines.push_back("PlayerEntered a" + std::to_string(player.ActorNumber()) + " {" + Dump(player.Properties()) + "}");
  }
  void OnPlayerLeftRoom(const Player& player) override {
    const Room* room = _client.CurrentRoom();
    lines.push_back("PlayerLeft a" + std::to_string(player.ActorNumber()) + " {" + Dump(player.Properties()) + "} [" +
                    (room ? DumpMembers(*room) : "") + "]");
  }
  void OnMasterClientSwitched(const Player& master) override {
    const Room* room = _client.CurrentRoom();
    std::string others;
    // What the new master's hand-over would read: every member's "pl".
    if (room)
      for (const Player* player : room->Players()) {
        auto pl = player->Properties().find("pl");
        if (pl != player->Properties().end()) others += " a" + std::to_string(player->ActorNumber()) + ".pl=" + pl->second;
      }
    lines.push_back("MasterSwitched a" + std::to_string(master.ActorNumber()) + " [" + (room ? DumpMembers(*room) : "") +
                    "]" + others);
  }
  void OnRoomPropertiesUpdate(const PropertyChanges& changed) override {
    const Room* room = _client.CurrentRoom();
    lines.push_back("RoomProps " + Dump(changed) + " -> {" + (room ? Dump(room->Properties()) : "") + "}");
  }
  bool OnRpc(const RpcCall& call) override {
    if (call.method == "Unknown") return false;
    lines.push_back("Rpc " + call.channel + "/" + call.method + " from a" + std::to_string(call.sender.ActorNumber()) + " (" +
                    Dump(call.args) + ")");
    return true;
  }

private:
  RealtimeClient& _client;
};

// One client of an environment, with its recorder.
struct TestClient {
  std::unique_ptr<RealtimeClient> client;
  std::unique_ptr<Recorder> log;
  std::string userId;
  RealtimeClient* operator->() { return client.get(); }
  RealtimeClient& operator*() { return *client; }
  Room& room() { return *client->CurrentRoom(); }
};

// Where the conformance suite runs: a server plus the clients made for one test.
class Env {
public:
  virtual ~Env() = default;
  // A new client with app version "1" and the given user id. A credential of "" derives one from
  // the user id, so two clients of one user id prove the same identity.
  virtual TestClient& NewClient(const std::string& userId, const std::string& credential = "") = 0;
  // Destroys a client at once (its connection drops without a goodbye).
  virtual void Kill(TestClient& client) = 0;
  // One frame: the server handles what arrived, every client's Service() runs.
  virtual void Step() = 0;
  // Moves the server's clock (time-to-live, silence).
  virtual void AdvanceServerClock(std::int64_t ms) = 0;
  virtual std::optional<RoomInfo> InspectRoom(const std::string& name) = 0;
  virtual std::int64_t MaxEmptyRoomTtlMs() const = 0;

  // Steps until the condition holds; fails the test (returning false) when it never does.
  bool WaitUntil(const std::function<bool()>& condition, const std::string& what) {
    auto start = std::chrono::steady_clock::now();
    for (int step = 0; KeepWaiting(step, start); ++step) {
      if (condition()) return true;
      Step();
    }
    if (condition()) return true;
    ADD_FAILURE() << "timed out waiting for " << what;
    return false;
  }

protected:
  // Deterministic environments count steps; networked ones allow a generous real-time limit.
  virtual bool KeepWaiting(int step, std::chrono::steady_clock::time_point start) const = 0;
};

}  // namespace realtime_test
