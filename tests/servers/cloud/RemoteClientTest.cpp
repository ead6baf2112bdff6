// The shared client cases against a real mavo-cloud on loopback.
#include <gtest/gtest.h>

#include "ClientSuite.h"
#include "CloudProcess.h"
#include "platform/cloud/RemoteClient.h"
#include "platform/cloud/WireFormat.h"
#include "support/TempDir.h"

namespace cloud_test {
namespace {

// Members are built in declaration order and destroyed in reverse, so dir exists before process
// opens its database there and outlives the process. Swapping the two declarations would break
// both ends.
class RemoteEnv : public CloudEnv {
public:
  RemoteEnv() : dir(false), process((dir / "cloud.db").string()) {}
  std::unique_ptr<CloudClient> NewClient() override {
    RemoteSettings settings;
    settings.url = process.Url();
    return MakeRemoteClient(settings);
  }
  void PutDocument(const std::string& path, const Fields& fields) override {
    // An operator write through the ordinary API.
    HttpReply reply = RawHttp(process.port, "POST", "/doc/set", Json{{"path", path}, {"fields", ToWire(fields)}}.dump(),
                              kOperatorToken);
    // ASSERT_EQ returns from PutDocument only, so a refused write marks the test as failed but its
    // remaining lines still run.
    ASSERT_EQ(reply.status, 200) << reply.body;
  }
  testing_support::TempDir dir;
  CloudProcess process;
};

class RemoteClientTest : public ClientSuite {
protected:
  // One server serves the whole suite, so documents and accounts left by one test are still there
  // for the next. SetUp checks before each test that it is still running.
  static void SetUpTestSuite() { env = new RemoteEnv(); }
  static void TearDownTestSuite() {
    delete env;
    env = nullptr;
  }
  void SetUp() override { ASSERT_TRUE(env->process.Running()) << env->process.process->output; }
  CloudEnv& Env() override { return *env; }
  static RemoteEnv* env;
};
RemoteEnv* RemoteClientTest::env = nullptr;

CLOUD_CLIENT_SUITE(RemoteClientTest)

TEST(RemoteClientAddress, PlainHttpOnlyToLoopback) {
  struct Case {
    const char* url;
    bool allowed;
  };
  // The host must match as a whole: 127.0.0.1.evil begins like loopback and is refused. Ports 0
  // and 99999 lie outside 1 to 65535.
  const Case cases[] = {
      {"http://127.0.0.1:7421", true},     {"http://localhost:7421/", true},  {"http://[::1]:7421", true},
      {"http://127.1.2.3", true},          {"https://cloud.example", true},   {"https://cloud.example:8443", true},
      {"http://cloud.example:7421", false}, {"http://10.0.0.1:7421", false},  {"http://127.0.0.1.evil:80", false},
      {"ftp://127.0.0.1", false},          {"http://user@127.0.0.1", false},  {"http://127.0.0.1:0", false},
      {"http://127.0.0.1:99999", false},   {"http://127.0.0.1/api", false},   {"http://", false},
      {"127.0.0.1:7421", false},           {"https://bad host", false},
  };
  for (const Case& c : cases) {
    ServiceAddress address;
    EXPECT_EQ(ParseServiceAddress(c.url, address), c.allowed) << c.url;
  }
  RemoteSettings settings;
  settings.url = "http://cloud.example:7421";
  auto client = MakeRemoteClient(settings);
  EXPECT_EQ(client->GetReadiness(), Readiness::UnavailableBadAddress);
  // Result() is read without Wait, so on a refused address the call must come back already
  // finished.
  EXPECT_EQ(client->Get("Settings/VersionSettings")->Result().error, CloudError::NotReady);
}

TEST_F(RemoteClientTest, HttpsNeverFallsBackToPlainText) {
  RemoteSettings settings;
  settings.url = "https://127.0.0.1:" + std::to_string(env->process.port);  // a plain-text server
  auto client = MakeRemoteClient(settings);
  // The address itself is acceptable, so the client counts as available, and the mismatch shows
  // only when a request is made.
  ASSERT_EQ(client->GetReadiness(), Readiness::Available);
  EXPECT_EQ(Wait(client->Get("Settings/VersionSettings")).error, CloudError::Network);
}

TEST(RemoteClient, UnreachableServiceIsANetworkFailure) {
  RemoteSettings settings;
  settings.url = "http://127.0.0.1:1";  // nothing listens there
  auto client = MakeRemoteClient(settings);
  // Available means that the address was accepted, not that anything answered there.
  ASSERT_EQ(client->GetReadiness(), Readiness::Available);
  EXPECT_EQ(Wait(client->Get("Settings/VersionSettings")).error, CloudError::Network);
}

}  // namespace
}  // namespace cloud_test
