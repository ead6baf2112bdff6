// mavo-realtime at its edge: hostile or broken input gets an error reply or loses its own
// connection, never disturbs a room; silent connections time out; the health endpoint answers.
#include <boost/beast/http.hpp>

#include "ConformanceSuite.h"
#include "NetworkEnv.h"
#include "RawClient.h"
#include "platform/realtime/Protocol.h"

namespace realtime_test {
namespace {

// Tests here use the fixture's server, or build a second NetworkEnv of their own when they need
// other limits or time-outs.
class ServerEdge : public Conformance<NetworkEnv> {
protected:
  // A raw connection that has said hello.
  std::unique_ptr<RawClient> Raw(const std::string& user) {
    // Failures are recorded with EXPECT because ASSERT can't be used in a function that returns a
    // value. Waiting for the welcome means the caller's next request comes from an authenticated
    // connection.
    auto raw = std::make_unique<RawClient>(env.server->Port());
    EXPECT_TRUE(raw->Ok());
    raw->Send(HelloText(user));
    EXPECT_TRUE(raw->ReadUntil("\"welcome\""));
    return raw;
  }
};

TEST_F(ServerEdge, BadRequestsGetAnErrorAndTheRoomCarriesOn) {
  TestClient& h = Host("PL_h", "RO_1");
  auto raw = Raw("PL_raw");
  ASSERT_TRUE(raw->Send(R"({"op":"join","seq":2,"room":"RO_1","player":{"i":"raw"}})"));
  ASSERT_TRUE(raw->ReadUntil("\"joined\""));
  env.WaitUntil([&] { return h.log->Has("PlayerEntered"); }, "raw member seen");
  // Clears the join events, so that the check after the loop would show anything the bad requests
  // had caused in the room.
  h.log->Take();

  // The cases share one connection, so each reply also shows that the previous error left it open.
  // "{" can't be parsed and is matched by its error text; the unknown op is matched by "re":3, the
  // seq it was sent with.
  struct Case {
    std::string text;
    std::string reply;  // a fragment of the error reply
  } cases[] = {
      {"{", "not a JSON object"},
      {R"({"op":"teleport","seq":3})", R"("re":3)"},
      {R"({"op":"setRoomProps","seq":4,"props":{"a":7}})", "must be texts"},
      {R"({"op":"rpc","seq":5,"channel":"room","method":"MakeMove","target":"everyone","args":[]})", "target"},
      {R"({"op":"setMaster","seq":6,"actor":99})", "no such member"},
      {R"({"op":"hello","seq":7,"version":"1","user":"PL_h","credential":"network-secret:PL_h"})", "already authenticated"},
      {R"({"op":"setRoomProps","seq":8,"props":{"gs":"forged"}})", "corrective"},
  };
  for (const Case& test : cases) {
    ASSERT_TRUE(raw->Send(test.text));
    std::string reply;
    ASSERT_TRUE(raw->ReadUntil(test.reply, &reply)) << test.text;
  }
  // A forged sender field is ignored: the server stamps the connection's own member.
  ASSERT_TRUE(raw->Send(R"({"op":"rpc","seq":9,"channel":"room","method":"MakeMove","target":"master","args":["x"],"actor":1,"sender":1})"));
  env.WaitUntil([&] { return h.log->Has("Rpc"); }, "rpc");
  // The request claimed actor 1, the host's number, yet the call arrives as coming from a2, the
  // raw member.
  EXPECT_THAT(h.log->Take(), ElementsAre("Rpc room/MakeMove from a2 (x)"));
  EXPECT_EQ(env.InspectRoom("RO_1")->members.size(), 2u);
  // Empty properties show that neither setRoomProps case, the number 7 nor "forged", was stored.
  EXPECT_EQ(Dump(env.InspectRoom("RO_1")->properties), "");
}

TEST_F(ServerEdge, AConnectionBreakingTheRulesLosesOnlyItself) {
  TestClient& h = Host("PL_h", "RO_1");
  // Each case gets a fresh connection, since the one before it should have been closed.
  struct Case {
    std::string name;
    std::function<void(RawClient&)> abuse;
    std::string closing;  // fragment of the Closing message, "" when Beast closes it
  } cases[] = {
      {"no hello first", [](RawClient& r) { r.Send(R"({"op":"leave","seq":1})"); }, "first request must be hello"},
      {"binary frame", [](RawClient& r) { r.Send(HelloText("PL_bin")); r.Send("{}", true); }, "only text frames"},
      {"oversized", [](RawClient& r) { r.Send(std::string(300 * 1024, 'x')); }, ""},
      {"wrong credential", [](RawClient& r) { r.Send(HelloText("PL_h", "not-the-secret-of-PL_h")); }, "does not match"},
  };
  for (const Case& test : cases) {
    RawClient raw(env.server->Port());
    ASSERT_TRUE(raw.Ok());
    test.abuse(raw);
    std::string closing;
    bool sawClosing = false;
    // Reads everything up to the end of the connection, because other messages, such as the
    // welcome in the binary case, may come before the closing one.
    while (auto text = raw.Read()) {
      if (text->find("\"closing\"") != std::string::npos) {
        closing = *text;
        sawClosing = true;
      }
    }
    if (!test.closing.empty()) {
      EXPECT_TRUE(sawClosing) << test.name;
      EXPECT_NE(closing.find(test.closing), std::string::npos) << test.name << ": " << closing;
    }
  }
  Barrier({&h});
  EXPECT_TRUE(h->InRoom());
  // An empty log means the host noticed none of it, not even the attempt to log in under its own
  // id PL_h.
  EXPECT_THAT(h.log->lines, IsEmpty());
}

TEST_F(ServerEdge, TheRateLimitRefusesAFloodAndThenClosesIt) {
  // A burst of 10 and 5 a second: sixty pings sent at once exceed the burst by 50, which would
  // take ten seconds to earn.
  NetworkEnv limited([](ServerSettings& s) {
    s.ratePerSecond = 5;
    s.rateBurst = 10;
  });
  RawClient raw(limited.server->Port());
  raw.Send(HelloText("PL_flood"));
  // Send results are ignored because the server may close the connection partway, and the
  // remaining writes then fail.
  for (int i = 0; i < 60; ++i) raw.Send(R"({"op":"ping","seq":2,"t":1})");
  int limitedReplies = 0;
  bool closed = false;
  while (auto text = raw.Read()) {
    if (text->find("\"code\":8") != std::string::npos) ++limitedReplies;
    // The quote inside the fragment ties the match to the end of a JSON string, so text that goes
    // on after "requests" doesn't count.
    if (text->find("too many requests\"") != std::string::npos) closed = true;
  }
  EXPECT_GT(limitedReplies, 0);
  EXPECT_TRUE(closed);
}

// A member that reads nothing while the room talks: more than the kernel's buffers hold waits in
// the server's queue, and comes in order; combined into frames only if its hello asked for that.
TEST_F(ServerEdge, WhatWaitsForASlowReaderComesInOrderAndSharesFramesOnlyIfAsked) {
  constexpr int kCalls = 1500;  // 6 MB: beyond what a loopback send buffer grows to
  const std::string padding(4000, 'p');
  // Every limit that could end the test early is raised. The slow reader answers no pings while it
  // isn't reading, hence ten minutes of idle time, and the 64 MB queue leaves ample room for about
  // 6 MB of calls per member.
  NetworkEnv roomy([](ServerSettings& s) {
    s.ratePerSecond = 1e6;
    s.rateBurst = 1e6;
    s.idleTimeoutMs = 600'000;
    s.maxOutgoingBytes = std::size_t{64} << 20;
  });
  for (bool batch : {false, true}) {
    SCOPED_TRACE(batch ? "batch" : "one message a frame");
    // Both rounds use the same server, so room and user names differ between them.
    const std::string room = batch ? "RO_batch" : "RO_single";
    RawClient talker(roomy.server->Port());
    talker.Send(HelloText("PL_talker_" + room));
    talker.Send(R"({"op":"create","seq":2,"room":")" + room +
                R"(","options":{"maxPlayers":4,"emptyTtlMs":0,"visible":false,"open":true,"lobbyKeys":[],"props":{}},"player":{}})");
    ASSERT_TRUE(talker.ReadUntil("\"joined\""));
    RawClient slow(roomy.server->Port(), 4096);
    ASSERT_TRUE(slow.Ok());
    slow.Send(HelloText("PL_slow_" + room, "", batch));
    slow.Send(R"({"op":"join","seq":2,"room":")" + room + R"(","player":{}})");
    ASSERT_TRUE(slow.ReadUntil("\"joined\""));
    // Without this wait the first calls could be sent before the slow reader is known to be in the
    // room.
    ASSERT_TRUE(talker.ReadUntil("\"entered\""));
    // Seq 1 and 2 went to hello and create, so call 1 has seq 3. Each argument starts with its
    // call number and a space, which the checks below look for.
    for (int i = 1; i <= kCalls; ++i)
      ASSERT_TRUE(talker.Send(R"({"op":"rpc","seq":)" + std::to_string(i + 2) +
                              R"(,"channel":"room","method":"Say","target":"all","args":[")" + std::to_string(i) + " " +
                              padding + "\"]}"));
    // The talker hears its own last call, so the server has handled them all.
    ASSERT_TRUE(talker.ReadUntil("\"" + std::to_string(kCalls) + " "));
    // next is the call number expected now; it rises only on a match, so a lost, repeated or
    // swapped call stops the loop.
    int next = 1, frames = 0, largest = 0;
    bool whole = true;
    while (next <= kCalls && whole) {
      auto frame = slow.Read();
      ASSERT_TRUE(frame) << "closed after " << next - 1 << " calls";
      ++frames;
      int inFrame = 0;
      // One frame may hold several messages. A return inside this lambda leaves only the current
      // message, so whole is what ends the outer loop.
      SplitFrame(*frame, [&](std::string_view text) {
        ++inFrame;
        auto decoded = DecodeServerMessage(text);
        if (!decoded.message) {
          ADD_FAILURE() << decoded.error;
          whole = false;
          return;
        }
        // Other messages are passed over here but have already been counted in inFrame.
        if (decoded.message->op != ServerOp::Rpc) return;
        const auto& args = decoded.message->args;
        // rfind with position 0 tests for a prefix. The space matters: "1 " doesn't match the
        // start of "12 ppp", while a bare "1" would.
        if (args.size() != 1 || !std::holds_alternative<std::string>(args[0]) ||
            std::get<std::string>(args[0]).rfind(std::to_string(next) + " ", 0) != 0) {
          ADD_FAILURE() << "call " << next << " missing or out of order";
          whole = false;
          return;
        }
        ++next;
      });
      largest = std::max(largest, inFrame);
    }
    std::printf("  %s: %d calls in %d frames, at most %d in one\n", batch ? "batch" : "single", next - 1, frames, largest);
    // Batching needs just one frame with several messages to be proved; without it a single shared
    // frame is a failure.
    if (batch) EXPECT_GT(largest, 1);
    else EXPECT_EQ(largest, 1);
  }
}

TEST_F(ServerEdge, AMemberThatStopsAnsweringTimesOutAndHandsOver) {
  // A short idle limit of 400 ms keeps the wait for the time-out brief.
  NetworkEnv quick([](ServerSettings& s) { s.idleTimeoutMs = 400; });
  TestClient& h = quick.NewClient("PL_h");
  h->Connect();
  quick.WaitUntil([&] { return h->IsConnectedAndReady(); }, "connected");
  h->CreateRoom("RO_1", TableOptions());
  quick.WaitUntil([&] { return h->InRoom(); }, "created");
  RawClient raw(quick.server->Port());
  raw.Send(HelloText("PL_silent"));
  raw.Send(R"({"op":"join","seq":2,"room":"RO_1","player":{}})");
  ASSERT_TRUE(raw.ReadUntil("\"joined\""));
  quick.WaitUntil([&] { return h.log->Has("PlayerEntered"); }, "the silent member entered");
  // Makes the silent member master, so its time-out has to hand the role back as well as remove
  // it. The host is actor 1 and the raw member actor 2.
  ASSERT_TRUE(h->SetMasterClient(*h->CurrentRoom()->FindPlayer(2)));
  // From here the raw member reads and writes nothing, not even the server's pings.
  quick.WaitUntil([&] { return h.log->Has("PlayerLeft"); }, "time-out");
  // The whole history since connecting: the role returns to a1 before a2 is reported as gone, and
  // both lines already list a1 alone.
  EXPECT_THAT(h.log->lines, ElementsAre("Connected", "ConnectedToMatchmaking", "JoinedRoom RO_1 [a1*] {}",
                                        "PlayerEntered a2 {}", "MasterSwitched a2 [a1 a2*]",
                                        "MasterSwitched a1 [a1*]", "PlayerLeft a2 {} [a1*]"));
}

TEST_F(ServerEdge, ASilentMemberThatAnswersPingsStays) {
  NetworkEnv quick([](ServerSettings& s) { s.idleTimeoutMs = 400; });
  TestClient& h = quick.NewClient("PL_h");
  h->Connect();
  quick.WaitUntil([&] { return h->IsConnectedAndReady(); }, "connected");
  h->CreateRoom("RO_1", TableOptions());
  quick.WaitUntil([&] { return h->InRoom(); }, "created");
  // RawClient runs its event loop only inside its own calls, and Beast answers pings during a
  // read. AwaitPings keeps a read open, which is the difference from the test above.
  RawClient raw(quick.server->Port());
  raw.Send(HelloText("PL_quiet"));
  raw.Send(R"({"op":"join","seq":2,"room":"RO_1","player":{}})");
  ASSERT_TRUE(raw.ReadUntil("\"joined\""));
  // It sends nothing of its own; the server's keep-alive pings, answered, are what keep it.
  ASSERT_TRUE(raw.AwaitPings(4)) << "pinged for well over the idle time-out";
  // Delivery of this call shows that the server still counts the raw client as a member; the
  // host's log then confirms that no departure was announced.
  ASSERT_TRUE(h->Rpc("room", "Hello", RpcTarget::All, {std::string("still there?")}));
  EXPECT_TRUE(raw.ReadUntil("still there?"));
  EXPECT_FALSE(h.log->Has("PlayerLeft"));
}

TEST_F(ServerEdge, TheHealthEndpointAnswersOnTheSamePort) {
  namespace http = boost::beast::http;
  for (const auto& [target, status] : {std::pair<std::string, int>{"/health", 200}, {"/other", 404}}) {
    // A new connection for each target, so the second request doesn't depend on the server keeping
    // the first one open.
    boost::asio::io_context ioc;
    boost::beast::tcp_stream stream(ioc);
    // These calls take no error code, so a failure to connect, write or read throws, and the test
    // framework reports it.
    stream.connect(boost::asio::ip::tcp::endpoint(boost::asio::ip::make_address("127.0.0.1"), env.server->Port()));
    // The 11 is Beast's notation for HTTP/1.1, which requires the host field set below.
    http::request<http::empty_body> request(http::verb::get, target, 11);
    request.set(http::field::host, "127.0.0.1");
    http::write(stream, request);
    boost::beast::flat_buffer buffer;
    http::response<http::string_body> response;
    http::read(stream, buffer, response);
    EXPECT_EQ(response.result_int(), status) << target;
    if (status == 200) {
      EXPECT_EQ(response.body(), "ok\n");
    }
  }
}

}  // namespace
}  // namespace realtime_test
