// Load figures of mavo-cloud (not run by CTest):
//   --mode functions --port P [--connections N] [--seconds S]
//       server-function calls per second and their latency, closed loop: each connection is a
//       signed-in user calling a mix of read and write functions.
//   --mode listener --port P [--write-port Q] [--samples N]
//       a listener's delay from a write to its notification; the write goes through the process
//       on Q (default P), so two processes on one PostgreSQL measure the cross-process delay.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "KeepAliveClient.h"
#include "platform/cloud/RemoteClient.h"
#include "platform/json/Json.h"

namespace {

using platform::Json;
using Clock = std::chrono::steady_clock;

// A writePort of 0 stands for "same as port", which Listener resolves.
struct Options {
  std::string mode = "functions";
  int port = 7421, writePort = 0, connections = 16, seconds = 5, samples = 300;
};

// The uid comes from sign-up and serves to look up the objectId, which the function calls and
// inbox paths use. The token goes with each request as the bearer.
struct User {
  std::string uid, token, objectId;
};

// Signs up a new user, then asks for the user's data to learn the objectId. The process id in the
// name keeps a second run against the same server from meeting names that are already taken.
User MakeUser(int port, const std::string& tag) {
  KeepAliveClient c(port);
  User u;
  std::string body;
  c.Post("/auth/signup", Json{{"email", tag + "-" + std::to_string(::getpid()) + "@load.mavo"}, {"password", "password"}}.dump(), "", &body);
  Json up = Json::parse(body, nullptr, false);
  u.uid = up.value("userId", "");
  u.token = up.value("token", "");
  c.Post("/fn/GetUserDatas", Json{{"data", {{"anonymousUserID", u.uid}}}}.dump(), u.token, &body);
  // The reply's "result" is a string that itself holds JSON, so it takes two parses: one for the
  // envelope, one for the content.
  Json result = Json::parse(Json::parse(body, nullptr, false).value("result", "{}"), nullptr, false);
  u.objectId = result["AnonymousUserData"].value("objectId", "");
  return u;
}

// Sorts the caller's vector in place, then picks by rank: of 300 values, 0.5 takes index 150 and
// 0.99 index 297. The clamp keeps p = 1 inside the vector, and an empty one gives 0.
double Percentile(std::vector<double>& v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, static_cast<std::size_t>(p * static_cast<double>(v.size())))];
}

// Signs up the users first, then runs one thread per connection for the given time and reports on
// all their calls together. Sign-up is therefore not part of the figures.
int Functions(const Options& o) {
  std::vector<User> users;
  for (int i = 0; i < o.connections; ++i) users.push_back(MakeUser(o.port, "fn" + std::to_string(i)));
  std::atomic<bool> stop{false};
  // One vector per thread, all created before the threads start, so each thread appends to its own
  // without a lock. They are read only after the join.
  std::vector<std::vector<double>> latencies(o.connections);
  std::atomic<long> failures{0};
  std::vector<std::thread> threads;
  for (int i = 0; i < o.connections; ++i)
    threads.emplace_back([&, i] {
      KeepAliveClient c(o.port);
      const User& u = users[i];
      // The next user in the ring; the last one is paired with the first, and a single connection
      // is paired with itself.
      const User& peer = users[(i + 1) % users.size()];
      // A mix like a player's: listings and lookups, the daily-bonus check, a score update.
      std::vector<std::pair<std::string, std::string>> calls = {
          {"/fn/GetCompetitionListings", Json{{"data", {{"bundleID", "b"}, {"competitionVersion", 2.0}}}}.dump()},
          {"/fn/GetMyDailyBonus", Json{{"data", {{"privateDataID", u.objectId}, {"doTake", false}}}}.dump()},
          {"/fn/GetMyPvPData", Json{{"data", {{"userID", u.objectId}}}}.dump()},
          {"/fn/CreatePvPData", Json{{"data", {{"Player1ID", u.objectId}, {"Player2ID", peer.objectId}}}}.dump()},
          {"/fn/GetAndSetPeriodicHighScores",
           Json{{"data", {{"privateDataID", u.objectId}, {"scoreDelta", 5.0}, {"doGetAllHighScores", false}}}}.dump()},
          {"/fn/FindMyPrivateGames", Json{{"data", {{"myID", u.objectId}}}}.dump()},
      };
      std::size_t k = 0;
      while (!stop) {
        // Each thread walks the six calls in the same order and starts again after the last: k = 6
        // is call 0.
        auto& [target, body] = calls[k++ % calls.size()];
        auto start = Clock::now();
        // A failed call is counted and its time is still recorded, so the call total and
        // percentiles include failures.
        if (c.Post(target, body, u.token) != 200) ++failures;
        latencies[i].push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
      }
    });
  std::this_thread::sleep_for(std::chrono::seconds(o.seconds));
  // Threads look at the flag between calls, so each one finishes the call it is in before the join
  // returns.
  stop = true;
  for (auto& t : threads) t.join();
  // Percentiles need the merged samples; averaging the threads' own percentiles would give a
  // different figure.
  std::vector<double> all;
  for (auto& v : latencies) all.insert(all.end(), v.begin(), v.end());
  std::printf("functions: %d connections, %zu calls in %d s = %.0f calls/s, p50 %.2f ms, p99 %.2f ms, failures %ld\n",
              o.connections, all.size(), o.seconds, static_cast<double>(all.size()) / o.seconds, Percentile(all, 0.5),
              Percentile(all, 0.99), failures.load());
  return 0;
}

// Measures one write at a time: send it, wait for its notification, record the delay. The listener
// is connected to port and the writers to writePort, so the two may be different processes.
int Listener(const Options& o) {
  using namespace platform::cloud;
  int writePort = o.writePort ? o.writePort : o.port;
  // Senders take turns: each may send 30 messages a minute.
  std::vector<User> senders;
  // Rounds up to 25 messages per sender, which stays below the limit of 30: 300 samples need 12
  // senders, 301 need 13.
  for (int i = 0; i < (o.samples + 24) / 25; ++i) senders.push_back(MakeUser(writePort, "sender" + std::to_string(i)));
  RemoteSettings settings;
  settings.url = "http://127.0.0.1:" + std::to_string(o.port);
  auto client = MakeRemoteClient(settings);
  auto up = client->SignUp("listener-" + std::to_string(::getpid()) + "@load.mavo", "password");
  // The sign-up has to finish first, because the next call passes the current user id.
  up->WaitForTests(std::chrono::seconds(10));
  auto data = client->Call("GetUserDatas", {{"anonymousUserID", client->CurrentUserId()}});
  data->WaitForTests(std::chrono::seconds(10));
  std::string objectId = Json::parse(data->Result().json, nullptr, false)["AnonymousUserData"].value("objectId", "");
  std::string inbox = "UserMessages/" + objectId;
  std::atomic<int> seen{0};
  // The callback only counts; the content of a snapshot is not compared with what was written.
  client->Listen(inbox, [&](const DocumentSnapshot&) { ++seen; });
  // Calls Service over and over without sleeping, so no sleep interval is added to the measured
  // delay. Gives up after 10 seconds and returns false.
  auto wait = [&](int count) {
    auto deadline = Clock::now() + std::chrono::seconds(10);
    while (seen < count && Clock::now() < deadline) client->Service();
    return seen >= count;
  };
  // The first snapshot comes from starting to listen, not from a write. Taking it out of the way
  // here lets each later increase stand for a write.
  if (!wait(1)) {
    std::printf("listener: no first snapshot\n");
    return 1;
  }
  std::vector<std::unique_ptr<KeepAliveClient>> writers;
  // The connections are opened before the samples, so connecting is not part of any delay.
  for (std::size_t i = 0; i < senders.size(); ++i) writers.push_back(std::make_unique<KeepAliveClient>(writePort));
  std::vector<double> delays;
  for (int i = 0; i < o.samples; ++i) {
    const User& sender = senders[i % senders.size()];
    // All writes go to the same document, so the sample number makes each one differ from the one
    // before.
    std::string body = Json{{"path", inbox},
                            {"fields", {{"messageType", "PrivateGameInvite"}, {"message", std::to_string(i)}, {"senderID", sender.objectId}}}}
                           .dump();
    // Read before the write, so that the notification is counted from a known state: with 1 seen
    // so far, the wait is for 2.
    int before = seen;
    // The clock starts before the request is sent, so the delay includes the write's own round
    // trip.
    auto start = Clock::now();
    // A refused write ends the sampling but still reports the samples taken so far, while a
    // missing notification ends the run with 1.
    if (writers[i % senders.size()]->Post("/doc/set", body, sender.token) != 200) {
      std::printf("listener: write refused after %d samples\n", i);
      break;
    }
    if (!wait(before + 1)) {
      std::printf("listener: a notification did not arrive\n");
      return 1;
    }
    delays.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
  }
  std::printf("listener (%s): %zu samples, write -> notification p50 %.2f ms, p99 %.2f ms\n",
              writePort == o.port ? "same process" : "across processes", delays.size(), Percentile(delays, 0.5),
              Percentile(delays, 0.99));
  return 0;
}

}  // namespace

// Arguments are read as pairs of flag and value. An unknown flag is skipped with its value, a last
// flag without a value is ignored, and a mode other than "listener" runs Functions.
int main(int argc, char** argv) {
  Options o;
  for (int i = 1; i + 1 < argc; i += 2) {
    std::string flag = argv[i], value = argv[i + 1];
    if (flag == "--mode") o.mode = value;
    else if (flag == "--port") o.port = std::stoi(value);
    else if (flag == "--write-port") o.writePort = std::stoi(value);
    else if (flag == "--connections") o.connections = std::stoi(value);
    else if (flag == "--seconds") o.seconds = std::stoi(value);
    else if (flag == "--samples") o.samples = std::stoi(value);
  }
  return o.mode == "listener" ? Listener(o) : Functions(o);
}
