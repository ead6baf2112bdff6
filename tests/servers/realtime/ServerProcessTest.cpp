// mavo-realtime as a program (flags, signals, a frozen or killed process) and a client that is
// not ours (the Python websockets library) talking to our C++ client through it.
#include <filesystem>

#include "ChildProcess.h"
#include "ConformanceSuite.h"
#include "NetworkEnv.h"

namespace realtime_test {
namespace {

// Each test gets its own temporary folder, so no credential store carries over from one server to
// the next. The wake signal is shared with the clients made here, and seen is kept in the fixture
// because WaitFor takes it by pointer on each pass of Until.
class ServerProcess : public ::testing::Test {
protected:
  testing_support::TempDir dir;
  std::shared_ptr<WakeSignal> wake = std::make_shared<WakeSignal>();
  std::uint64_t seen = 0;

  // Port 0 lets the system choose a free port, so the real one has to be read from the line the
  // server prints; stoi takes the digits after the prefix. Without that line the port is 0 and the
  // test goes on, since ASSERT macros cannot be used in a function that returns a value.
  std::unique_ptr<ChildProcess> StartServer(std::uint16_t* port) {
    auto child = std::make_unique<ChildProcess>(std::vector<std::string>{
        MAVO_REALTIME_PROGRAM, "--port", "0", "--db", (dir / "c.db").string()});
    EXPECT_TRUE(child->Started());
    auto text = child->WaitForLine("listening on 127.0.0.1:");
    EXPECT_TRUE(text) << child->output;
    *port = text ? static_cast<std::uint16_t>(std::stoi(*text)) : 0;
    return child;
  }

  // Returns once the client is inside RO_1, so a test can act on the server straight away. The
  // caller's settings are kept except for port and wake, which are overwritten: Until sleeps on
  // this wake signal, and the client has to share it.
  std::unique_ptr<NetworkClient> ClientInARoom(std::uint16_t port, NetworkSettings settings = {}) {
    settings.port = port;
    settings.wake = wake;
    auto client = MakeNetworkClient(settings);
    client->SetAuthUserId("PL_c");
    client->SetCredential("process-test-secret-0123");
    client->Connect();
    Until(*client, [&] { return client->IsConnectedAndReady(); });
    client->CreateRoom("RO_1", TableOptions());
    Until(*client, [&] { return client->InRoom(); });
    return client;
  }

  // Services the client after each wait of at most 100 ms, whether or not a wake came, so timers
  // in the client also get their turn. The ASSERT leaves only this function: after a 20 s failure
  // the calling test still runs on.
  void Until(RealtimeClient& client, const std::function<bool()>& condition) {
    auto start = std::chrono::steady_clock::now();
    while (!condition() && std::chrono::steady_clock::now() - start < std::chrono::seconds(20)) {
      wake->WaitFor(&seen, std::chrono::milliseconds(100));
      client.Service();
    }
    ASSERT_TRUE(condition());
  }
};

TEST_F(ServerProcess, ItsClientsSeeTheCauseOfEveryKindOfEnd) {
  struct Case {
    int signal;
    const char* callbacks;
    // A process ended by a signal is expected as 128 plus the signal number, the shell's
    // convention: SIGKILL is 9, giving 137.
    int exitStatus;
  } cases[] = {
      {SIGTERM, "LeftRoom,Disconnected ServerClosed", 0},
      {SIGINT, "LeftRoom,Disconnected ServerClosed", 0},
      {SIGKILL, "LeftRoom,Disconnected ConnectionLost", 128 + SIGKILL},
  };
  for (const Case& test : cases) {
    std::uint16_t port = 0;
    auto server = StartServer(&port);
    auto client = ClientInARoom(port);
    // The recorder is attached only after the room is joined, so the log holds just the callbacks
    // of the ending and can be compared as a whole.
    Recorder log(*client);
    server->Signal(test.signal);
    Until(*client, [&] { return client->State() == ClientState::Disconnected; });
    std::string joined;
    for (const auto& line : log.lines) joined += (joined.empty() ? "" : ",") + line;
    EXPECT_EQ(joined, test.callbacks) << "signal " << test.signal;
    EXPECT_EQ(server->Wait(), test.exitStatus) << server->output;
    // SIGKILL cannot be caught, so a killed server has no chance to print its last line; only the
    // orderly exits are checked for it.
    if (test.exitStatus == 0) {
      EXPECT_NE(server->output.find("stopped"), std::string::npos) << server->output;
    }
  }
}

TEST_F(ServerProcess, AServerThatStopsAnsweringTimesTheClientOut) {
  std::uint16_t port = 0;
  auto server = StartServer(&port);
  NetworkSettings settings;
  settings.keepAliveInterval = std::chrono::milliseconds(50);
  settings.timeout = std::chrono::milliseconds(400);
  auto client = ClientInARoom(port, settings);
  Recorder log(*client);
  // SIGSTOP freezes the process while the kernel keeps its sockets open. The client therefore sees
  // no closed connection, and only its own 400 ms timeout can end the wait, which is why the cause
  // is ClientTimeout and not ConnectionLost.
  server->Signal(SIGSTOP);
  Until(*client, [&] { return client->State() == ClientState::Disconnected; });
  EXPECT_THAT(log.lines, ElementsAre("LeftRoom", "Disconnected ClientTimeout"));
  // A stopped process does not act on a SIGTERM until it is continued, so it is woken before the
  // fixture's objects go away.
  server->Signal(SIGCONT);
}

TEST_F(ServerProcess, BadFlagsAreRefusedWithAReason) {
  struct Case {
    std::vector<std::string> flags;
    const char* reason;
  } cases[] = {
      {{"--port", "http"}, "bad value for --port"},
      {{"--port", "70000"}, "bad value for --port"},
      {{"--bogus", "1"}, "unknown flag --bogus"},
      {{"--port"}, "--port needs a value"},
      {{"--claim-burst", "-1"}, "bad value for --claim-burst"},
      {{"--hello-timeout-ms", "0"}, "bad value for --hello-timeout-ms"},
      {{"--bind", "not-an-address", "--port", "0"}, "bad bind address"},
      {{"--port", "0", "--db", "/proc/no/such/folder/c.db"}, "cannot open credential store"},
  };
  for (const Case& test : cases) {
    // A store that nothing may leave behind in the working folder, unless the case names its own.
    std::vector<std::string> argv = {MAVO_REALTIME_PROGRAM, "--db", (dir / "unused.db").string()};
    // The case's flags come after the default --db. The last case thus passes --db twice and
    // expects the complaint about its own path, so the later value has to win.
    argv.insert(argv.end(), test.flags.begin(), test.flags.end());
    ChildProcess child(argv);
    EXPECT_NE(child.Wait(), 0) << test.reason;
    EXPECT_NE(child.output.find(test.reason), std::string::npos) << child.output;
  }
}

TEST(Interop, APythonWebsocketsClientPlaysWithOurClient) {
  NetworkEnv env;
  TestClient& host = env.NewClient("PL_host");
  host->LocalPlayer().SetProperties({{"i", "PL_host"}});
  host->Connect();
  env.WaitUntil([&] { return host->IsConnectedAndReady(); }, "host connected");
  host->CreateRoom("RO_interop", TableOptions(4, 0, {{"s", "1"}}));
  env.WaitUntil([&] { return host->InRoom(); }, "room created");

  std::string script = (testing_support::SourceDir() / "tests/servers/realtime/interop_client.py").string();
  ASSERT_TRUE(std::filesystem::exists(script)) << "no " << script;
  ChildProcess python({"/usr/bin/python3", script, std::to_string(env.server->Port()), "RO_interop"});
  ASSERT_TRUE(python.Started());
  // When the move never comes, the script is waited for first, so that the failure message holds
  // all of its output.
  if (!env.WaitUntil([&] { return host.log->Has("Rpc room/MakeMove"); }, "the foreign client's move")) {
    python.Wait();
    FAIL() << python.output;
  }
  EXPECT_TRUE(host.log->Has("PlayerEntered a2 {i=PL_py}"));
  EXPECT_TRUE(host.log->Has("Rpc room/MakeMove from a2 ({\"c\":5},true)"));
  // These properties may arrive later than the player's entry, so they are waited for and not read
  // at once.
  ASSERT_TRUE(env.WaitUntil([&] { return host.room().FindPlayer(2) && host.room().FindPlayer(2)->Properties().count("pl"); },
                            "its player properties"));
  EXPECT_EQ(host.room().FindPlayer(2)->UserId(), "PL_py");
  host.room().SetProperties({{"turn", "py"}});
  host->Rpc("room", "YourGameDataIsCorrect", RpcTarget::All, {std::string("PL_py")});
  env.WaitUntil([&] { return host.log->Has("Rpc room/Done"); }, "the foreign client finished");
  EXPECT_EQ(python.Wait(), 0) << python.output;
  EXPECT_NE(python.output.find("interop ok"), std::string::npos) << python.output;
  EXPECT_EQ(Dump(host.room().Properties()), "s=1 turn=py") << "its refused write never reached the room";
}

}  // namespace
}  // namespace realtime_test
