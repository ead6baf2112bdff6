// mavo-realtime as a program against hostile clients: connections that never say hello, frames
// made to be costly to read, writes made to fill its memory, floods of new user ids. Each attack
// runs beside an honest client in a room of its own, whose round trips before and during the
// attack are written to the test's output. Only what cannot flake is asserted: the honest client's
// requests complete and it is not dropped; the attacker gets the refusal the bound promises.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <fstream>
#include <iostream>
#include <thread>

#include "ChildProcess.h"
#include "RawClient.h"
#include "support/TempDir.h"

namespace realtime_test {
namespace {

using Clock = std::chrono::steady_clock;

std::string CreateText(const std::string& room, std::int64_t seq, std::int64_t ttlMs = 0) {
  return R"({"op":"create","seq":)" + std::to_string(seq) + R"(,"room":")" + room +
         R"(","options":{"maxPlayers":4,"emptyTtlMs":)" + std::to_string(ttlMs) +
         R"(,"visible":true,"open":true,"lobbyKeys":[],"props":{}},"player":{}})";
}

std::string WriteText(std::int64_t seq, const std::string& key, std::size_t bytes) {
  return R"({"op":"setRoomProps","seq":)" + std::to_string(seq) + R"(,"props":{")" + key + R"(":")" +
         std::string(bytes, 'w') + "\"}}";
}

long RssKb(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
  return -1;
}

// A client that plays by the rules, in its own room: it says hello, creates the room and measures
// round trips through the room (a remote call to itself as master).
class HonestClient {
public:
  HonestClient(std::uint16_t port, const std::string& user) : _raw(port) {
    _ok = _raw.Ok() && _raw.Send(HelloText(user)) && _raw.ReadUntil("\"welcome\"") &&
          _raw.Send(CreateText("RO_honest_" + user, 2)) && _raw.ReadUntil("\"joined\"");
  }

  bool Ok() const { return _ok; }

  // Milliseconds, or none when the reply never came (the connection ended).
  std::optional<double> RoundTripMs() {
    std::string token = "rt" + std::to_string(++_seq);
    auto start = Clock::now();
    _ok = _ok && _raw.Send(R"({"op":"rpc","seq":)" + std::to_string(_seq) +
                           R"(,"channel":"test","method":"Echo","target":"master","args":[")" + token + "\"]}") &&
          _raw.ReadUntil("\"" + token + "\"");
    if (!_ok) return std::nullopt;
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
  }

private:
  RawClient _raw;
  bool _ok = false;
  std::int64_t _seq = 100;
};

struct RoundTrips {
  int samples = 0;
  double medianMs = 0;
  double maxMs = 0;
};

class HostileClients : public ::testing::Test {
protected:
  testing_support::TempDir dir;
  std::unique_ptr<ChildProcess> server;
  std::uint16_t port = 0;

  // The attacks left the program sound: it stops cleanly (under the sanitizers, with nothing to report).
  void TearDown() override {
    if (!server) return;
    server->Signal(SIGTERM);
    EXPECT_EQ(server->Wait(), 0) << server->output;
  }

  void StartServer(std::vector<std::string> flags) {
    std::vector<std::string> argv = {MAVO_REALTIME_PROGRAM, "--port", "0", "--db", (dir / "c.db").string()};
    argv.insert(argv.end(), flags.begin(), flags.end());
    server = std::make_unique<ChildProcess>(argv);
    ASSERT_TRUE(server->Started());
    auto text = server->WaitForLine("listening on 127.0.0.1:");
    ASSERT_TRUE(text) << server->output;
    port = static_cast<std::uint16_t>(std::stoi(*text));
  }

  // Round trips of the honest client while attack runs on a thread of its own; at most 100 of
  // them, the rest of the attack is waited for. Every one must complete.
  RoundTrips During(HonestClient& honest, const std::function<void()>& attack) {
    std::atomic<bool> done{false};
    std::thread attacker([&] {
      attack();
      done = true;
    });
    std::vector<double> samples;
    while (samples.size() < 100 && (samples.empty() || !done)) {
      auto ms = honest.RoundTripMs();
      EXPECT_TRUE(ms) << "the honest client lost its connection";
      if (!ms) break;
      samples.push_back(*ms);
    }
    attacker.join();
    return Summary(samples);
  }

  RoundTrips Before(HonestClient& honest) {
    std::vector<double> samples;
    for (int i = 0; i < 20; ++i) {
      auto ms = honest.RoundTripMs();
      EXPECT_TRUE(ms);
      if (ms) samples.push_back(*ms);
    }
    return Summary(samples);
  }

  static RoundTrips Summary(std::vector<double> samples) {
    RoundTrips trips;
    trips.samples = static_cast<int>(samples.size());
    if (samples.empty()) return trips;
    std::sort(samples.begin(), samples.end());
    trips.medianMs = samples[samples.size() / 2];
    trips.maxMs = samples.back();
    return trips;
  }

  void Report(const std::string& attack, const RoundTrips& before, const RoundTrips& during) {
    std::printf("[ honest  ] %s: round trip before %.3f ms (max %.3f, %d samples), during %.3f ms (max %.3f, %d samples); "
                "server rss %ld KB\n",
                attack.c_str(), before.medianMs, before.maxMs, before.samples, during.medianMs, during.maxMs,
                during.samples, RssKb(server->Pid()));
    std::fflush(stdout);
  }
};

// What the server said last before the connection ended: its closing message, or "" if none came.
std::string ClosingOf(RawClient& raw) {
  std::string closing;
  while (auto text = raw.Read(std::chrono::seconds(20)))
    if (text->find("\"closing\"") != std::string::npos) closing = *text;
  return closing;
}

TEST_F(HostileClients, AConnectionThatSaysNoHelloIsClosed) {
  StartServer({"--hello-timeout-ms", "300"});
  HonestClient honest(port, "PL_honest");
  ASSERT_TRUE(honest.Ok());
  RoundTrips before = Before(honest);

  struct Case {
    std::string name;
    std::string first;  // "" sends nothing at all and only answers the server's pings
    std::string closing;
  } cases[] = {
      {"a ping first", R"({"op":"ping","seq":1,"t":1})", "first request must be hello"},
      {"a request first", R"({"op":"join","seq":1,"room":"RO_honest_PL_honest","player":{}})", "first request must be hello"},
      {"garbage first", "{", "first request must be hello"},
      {"nothing", "", "no hello in time"},
  };
  RoundTrips during = During(honest, [&] {
    for (const Case& test : cases) {
      RawClient raw(port);
      ASSERT_TRUE(raw.Ok());
      if (!test.first.empty()) raw.Send(test.first);
      std::string closing = ClosingOf(raw);
      EXPECT_NE(closing.find(test.closing), std::string::npos) << test.name << ": " << closing;
      EXPECT_EQ(closing.find("\"pong\""), std::string::npos);
    }
    // Many at once, holding files without a word: every one is closed.
    std::vector<std::unique_ptr<RawClient>> silent;
    for (int i = 0; i < 64; ++i) silent.push_back(std::make_unique<RawClient>(port));
    for (auto& raw : silent) EXPECT_NE(ClosingOf(*raw).find("no hello in time"), std::string::npos);
    // A bare TCP connection that never finishes its HTTP request is cut off too.
    boost::asio::io_context ioc;
    boost::asio::ip::tcp::socket socket(ioc);
    socket.connect({boost::asio::ip::make_address("127.0.0.1"), port});
    timeval limit{20, 0};
    setsockopt(socket.native_handle(), SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    char byte;
    boost::system::error_code ec;
    socket.read_some(boost::asio::buffer(&byte, 1), ec);
    EXPECT_EQ(ec, boost::asio::error::eof) << "the server closed it: " << ec.message();
  });
  Report("connections without hello", before, during);
  EXPECT_TRUE(honest.RoundTripMs()) << "the honest client is still there";
}

TEST_F(HostileClients, FramesCostlyToReadAreRefusedBeforeTheyCostMuch) {
  StartServer({"--claim-burst", "100"});
  HonestClient honest(port, "PL_honest");
  ASSERT_TRUE(honest.Ok());
  RoundTrips before = Before(honest);
  // ~130,000 nested arrays, just under the size limit, in a member nobody reads.
  const std::size_t depth = 130'000;
  const std::string deep = R"({"op":"ping","seq":5,"t":1,"x":)" + std::string(depth, '[') + std::string(depth, ']') + "}";
  std::atomic<int> refused{0};
  RoundTrips during = During(honest, [&] {
    std::vector<std::thread> attackers;
    for (int a = 0; a < 16; ++a) {
      attackers.emplace_back([&, a] {
        RawClient raw(port);
        if (!raw.Send(HelloText("PL_deep" + std::to_string(a))) || !raw.ReadUntil("\"welcome\""))
          return ADD_FAILURE() << "attacker " << a << " was not let in";
        for (int i = 0; i < 3; ++i) raw.Send(deep);
        std::string reply;
        if (raw.ReadUntil("\"re\":5", &reply) && reply.find("nesting too deep") != std::string::npos) ++refused;
        else ADD_FAILURE() << "attacker " << a << " got " << reply;
      });
    }
    for (auto& attacker : attackers) attacker.join();
  });
  Report("16 connections sending 255 KiB of nested arrays", before, during);
  EXPECT_EQ(refused, 16);
  EXPECT_TRUE(honest.RoundTripMs());
}

TEST_F(HostileClients, TheRateLimitChargesBySizeBeforeReading) {
  StartServer({"--rate", "1", "--burst", "10"});
  RawClient raw(port);
  ASSERT_TRUE(raw.Send(HelloText("PL_big")));
  ASSERT_TRUE(raw.ReadUntil("\"welcome\""));
  // 16 KiB cost 5 each against a burst of 10 (the hello took 1): the second is the last read.
  std::string padding(16 * 1024, 'p');
  for (int seq = 2; seq <= 4; ++seq)
    ASSERT_TRUE(raw.Send(R"({"op":"ping","seq":)" + std::to_string(seq) + R"(,"t":1,"pad":")" + padding + "\"}"));
  std::vector<std::string> replies;
  for (int i = 0; i < 3; ++i) replies.push_back(raw.Read().value_or("none"));
  EXPECT_THAT(replies[0], ::testing::HasSubstr("\"pong\""));
  EXPECT_THAT(replies[1], ::testing::HasSubstr("\"code\":8"));
  EXPECT_THAT(replies[1], ::testing::HasSubstr("\"re\":3")) << "the dropped request is still answered";
  EXPECT_THAT(replies[2], ::testing::HasSubstr("\"code\":8"));
}

TEST_F(HostileClients, MemoryIsBoundedInBytes) {
  StartServer({"--claim-burst", "100", "--max-room-bytes", "65536", "--max-stored-bytes", "327680", "--max-rooms-per-user", "2",
               "--max-outgoing-bytes", "262144", "--rate", "100000", "--burst", "100000"});
  HonestClient honest(port, "PL_honest");
  ASSERT_TRUE(honest.Ok());
  RoundTrips before = Before(honest);
  long rssBefore = RssKb(server->Pid());
  RoundTrips during = During(honest, [&] {
    // One room: 40 KB values under new keys; the second one no longer fits.
    RawClient writer(port);
    ASSERT_TRUE(writer.Send(HelloText("PL_writer")) && writer.ReadUntil("\"welcome\""));
    ASSERT_TRUE(writer.Send(CreateText("RO_w0", 2, 600'000)) && writer.ReadUntil("\"joined\""));
    ASSERT_TRUE(writer.Send(WriteText(3, "k1", 40'000)) && writer.ReadUntil("\"roomProps\""));
    std::string refusal;
    ASSERT_TRUE(writer.Send(WriteText(4, "k2", 40'000)) && writer.ReadUntil("\"re\":4", &refusal));
    EXPECT_THAT(refusal, ::testing::HasSubstr("\"code\":11"));
    // Empty rooms left behind, 10 minutes each: two per user id.
    ASSERT_TRUE(writer.Send(R"({"op":"leave","seq":5})") && writer.ReadUntil("\"left\""));
    ASSERT_TRUE(writer.Send(CreateText("RO_w1", 6, 600'000)) && writer.ReadUntil("\"joined\""));
    ASSERT_TRUE(writer.Send(R"({"op":"leave","seq":7})") && writer.ReadUntil("\"left\""));
    ASSERT_TRUE(writer.Send(CreateText("RO_w2", 8, 600'000)) && writer.ReadUntil("\"re\":8", &refusal));
    EXPECT_THAT(refusal, ::testing::HasSubstr("\"joinFailed\""));
    EXPECT_THAT(refusal, ::testing::HasSubstr("\"code\":11"));
    // Other user ids fill rooms until the server's total is reached.
    bool full = false;
    std::vector<std::unique_ptr<RawClient>> fillers;
    for (int u = 0; u < 12 && !full; ++u) {
      auto& filler = fillers.emplace_back(std::make_unique<RawClient>(port));
      ASSERT_TRUE(filler->Send(HelloText("PL_fill" + std::to_string(u))) && filler->ReadUntil("\"welcome\""));
      ASSERT_TRUE(filler->Send(CreateText("RO_f" + std::to_string(u), 2, 600'000)) && filler->ReadUntil("\"re\":2", &refusal));
      if (refusal.find("joinFailed") == std::string::npos) {
        ASSERT_TRUE(filler->Send(WriteText(3, "k", 50'000)));
        ASSERT_TRUE(filler->ReadUntil("\"roomProps\"", &refusal));
        if (refusal.find("corrective") == std::string::npos) continue;
        ASSERT_TRUE(filler->ReadUntil("\"re\":3", &refusal));
      }
      EXPECT_THAT(refusal, ::testing::HasSubstr("room storage is full"));
      full = true;
    }
    EXPECT_TRUE(full);
    // A member that never reads, in a room whose master writes 30 KB again and again: dropped
    // once its backlog passes its bytes, while the master goes on.
    // The server's bytes are spent: the writer takes its first room back and frees its value.
    RawClient sleeper(port);
    ASSERT_TRUE(writer.Send(R"({"op":"join","seq":9,"room":"RO_w0","player":{}})") && writer.ReadUntil("\"joined\""));
    ASSERT_TRUE(writer.Send(R"({"op":"setRoomProps","seq":10,"props":{"k1":null}})") && writer.ReadUntil("\"roomProps\""));
    ASSERT_TRUE(sleeper.Send(HelloText("PL_sleeper")) && sleeper.ReadUntil("\"welcome\""));
    ASSERT_TRUE(sleeper.Send(R"({"op":"join","seq":2,"room":"RO_w0","player":{}})") && sleeper.ReadUntil("\"joined\""));
    ASSERT_TRUE(writer.ReadUntil("\"entered\""));
    bool dropped = false;
    for (int i = 0; i < 400 && !dropped; ++i) {
      ASSERT_TRUE(writer.Send(WriteText(11 + i, "k1", 30'000)));
      std::string event;
      ASSERT_TRUE(writer.ReadUntil("\"ev\"", &event)) << "the writer itself is never held up";
      dropped = event.find("\"playerLeft\"") != std::string::npos;
    }
    EXPECT_TRUE(dropped) << "the sleeper was never dropped";
  });
  Report("200 KB of writes, empty rooms, a slow reader", before, during);
  std::printf("[ memory  ] server rss before the attack %ld KB, after %ld KB\n", rssBefore, RssKb(server->Pid()));
  EXPECT_TRUE(honest.RoundTripMs());
}

TEST_F(HostileClients, NewUserIdsAreLimitedPerAddressAndKnownOnesStillLogIn) {
  // Twelve claims at once: two for the honest clients, ten for the flood.
  StartServer({"--claim-burst", "12", "--claims-per-hour", "1"});
  { HonestClient first(port, "PL_honest"); ASSERT_TRUE(first.Ok()); }  // claimed before the attack
  HonestClient honest(port, "PL_honest_b");
  ASSERT_TRUE(honest.Ok());
  RoundTrips before = Before(honest);
  int welcomed = 0, limited = 0;
  double loginMs = -1;
  RoundTrips during = During(honest, [&] {
    std::vector<std::unique_ptr<RawClient>> claimers;
    for (int i = 0; i < 100; ++i) {
      auto& raw = claimers.emplace_back(std::make_unique<RawClient>(port));
      raw->Send(HelloText("PL_new" + std::to_string(i)));
    }
    // A known user id logs in while the claims are handled.
    auto start = Clock::now();
    RawClient known(port);
    known.Send(HelloText("PL_honest"));
    EXPECT_TRUE(known.ReadUntil("\"welcome\"")) << "the known user id was let in";
    loginMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    for (auto& raw : claimers) {
      std::string first = raw->Read(std::chrono::seconds(20)).value_or("");
      if (first.find("\"welcome\"") != std::string::npos) ++welcomed;
      if (first.find("too many new user ids") != std::string::npos) {
        ++limited;
        // Refused, not a server going away that the client would reconnect to at once.
        EXPECT_NE(first.find("\"cause\":\"AuthenticationFailed\""), std::string::npos) << first;
      }
    }
  });
  Report("100 hellos with new user ids", before, during);
  std::printf("[ login   ] a known user id logged in in %.3f ms during the claims\n", loginMs);
  EXPECT_EQ(welcomed, 10);
  EXPECT_EQ(limited, 90);
  EXPECT_TRUE(honest.RoundTripMs());
}

}  // namespace
}  // namespace realtime_test
