// The PostgreSQL store against a real PostgreSQL 15 server: the shared client cases on it, and
// two mavo-cloud processes sharing one database, where a listener on one sees a write (and a push)
// made through the other.
#include <gtest/gtest.h>

#include "ClientSuite.h"
#include "CloudProcess.h"
#include "PostgresServer.h"
#include "platform/cloud/EmbeddedClient.h"
#include "platform/cloud/RemoteClient.h"

namespace cloud_test {
namespace {

// One server for the whole run, because initdb and the start are slow. It stays null until a test
// asks for it.
PostgresServer* server = nullptr;

// Its TearDown runs once, after the last test, and stops the server. Deleting is harmless when no
// test started one, as the pointer is then null.
class PostgresEnvironment : public ::testing::Environment {
public:
  void TearDown() override {
    delete server;
    server = nullptr;
  }
};
// The variable exists only to make this call run during static initialisation, before the tests
// start. GoogleTest takes ownership of the environment and deletes it.
const auto* registered = ::testing::AddGlobalTestEnvironment(new PostgresEnvironment());

// Starts the server on first use, so a run that filters these tests out does not pay for it. There
// is no lock: call it from the test thread only.
PostgresServer& Server() {
  if (!server) server = new PostgresServer();
  return *server;
}

// Skipped only where the server is not installed; one that is installed must start.
#define REQUIRE_POSTGRES()                                                        \
  if (!Server().installed) GTEST_SKIP() << "no PostgreSQL server: " << Server().why; \
  ASSERT_TRUE(Server().running) << Server().why

// Runs the service inside the test process, on the shared server's database. A constructor cannot
// use ASSERT, so a failed open is only recorded here, and SetUp stops the test when service is
// null.
class PostgresEnv : public CloudEnv {
public:
  PostgresEnv() {
    servers::cloud::ServiceSettings settings;
    settings.database = Server().url;
    settings.passwordCost = servers::cloud::PasswordCost::Minimum();
    std::string error;
    service = EmbeddedService::Open(settings, &error);
    EXPECT_TRUE(service) << error;
  }
  std::unique_ptr<CloudClient> NewClient() override { return service->CreateClient(); }
  void PutDocument(const std::string& path, const Fields& fields) override { service->PutDocument(path, fields); }
  std::shared_ptr<EmbeddedService> service;
};

class PostgresStoreTest : public ClientSuite {
protected:
  void SetUp() override {
    // The macro returns from SetUp on a skip or failure, and GoogleTest then does not run the test
    // body, so Env never dereferences an empty env.
    REQUIRE_POSTGRES();
    env = std::make_unique<PostgresEnv>();
    ASSERT_TRUE(env->service);
  }
  CloudEnv& Env() override { return *env; }
  std::unique_ptr<PostgresEnv> env;
};

CLOUD_CLIENT_SUITE(PostgresStoreTest)

TEST(PostgresTwoProcesses, ListenerOnOneSeesWritesAndPushesMadeThroughTheOther) {
  REQUIRE_POSTGRES();
  CloudProcess first(Server().url);
  CloudProcess second(Server().url);
  ASSERT_TRUE(first.Running()) << first.process->output;
  ASSERT_TRUE(second.Running()) << second.process->output;

  // Reaches one of the two processes over the network. It keeps a reference, so the process must
  // outlive it. PutDocument does nothing, because here every write has to go through a client.
  struct Remote : CloudEnv {
    explicit Remote(const CloudProcess& p) : process(p) {}
    std::unique_ptr<CloudClient> NewClient() override {
      RemoteSettings settings;
      settings.url = process.Url();
      return MakeRemoteClient(settings);
    }
    void PutDocument(const std::string&, const Fields&) override {}
    const CloudProcess& process;
  } one(first), two(second);

  TestUser owner = MakeUser(one, "owner");
  TestUser sender = MakeUser(two, "sender");
  std::vector<DocumentSnapshot> seen;
  std::string inbox = "UserMessages/" + owner.objectId;
  owner.client->Listen(inbox, [&](const DocumentSnapshot& s) { seen.push_back(s); });
  // Waits for the first snapshot, which reports that the document does not exist yet. Without this
  // wait the write could come first, and seen[0] and seen[1] would no longer mean before and
  // after.
  ASSERT_TRUE(PumpUntil(*owner.client, [&] { return !seen.empty(); }));
  EXPECT_FALSE(seen[0].exists);

  Fields message{{"messageType", "FriendRemoved"}, {"message", sender.objectId}, {"senderID", sender.objectId}};
  ASSERT_TRUE(Wait(sender.client->Set(inbox, message)).Ok());
  ASSERT_TRUE(PumpUntil(*owner.client, [&] { return seen.size() >= 2; }));
  EXPECT_TRUE(seen[1].exists);
  EXPECT_EQ(seen[1].fields.Find("senderID")->AsText(), sender.objectId);

  // A push registered on the first process, sent by a function call on the second.
  std::string token;
  std::vector<PushMessage> pushes;
  owner.client->SetPushCallbacks([&](const std::string& t) { token = t; },
                                 [&](const PushMessage& m) { pushes.push_back(m); });
  ASSERT_TRUE(PumpUntil(*owner.client, [&] { return !token.empty(); }));
  ASSERT_TRUE(Wait(owner.client->Set("PushTokens/" + owner.objectId, {{"p", token}})).Ok());
  // A round trip on the owner's channel shows its push registration has landed.
  std::vector<DocumentSnapshot> probe;
  owner.client->Listen("UserOnlineState/" + sender.objectId, [&](const DocumentSnapshot& s) { probe.push_back(s); });
  ASSERT_TRUE(PumpUntil(*owner.client, [&] { return !probe.empty(); }));
  // The room name includes the sender's id, which keeps it apart from other rooms in the shared
  // database. The owner is the invited player, so the push must travel from the second process to
  // the first.
  sender.CallJson("RegisterPrivateGame", {{"players", Value::List{sender.objectId, owner.objectId}},
                                          {"inviterID", sender.objectId},
                                          {"roomName", "RO_pg_" + sender.objectId},
                                          {"playerName", ""},
                                          {"bundleID", "mavo"},
                                          {"gameValueIndex", 0},
                                          {"turnTimeIndex", 0}});
  ASSERT_TRUE(PumpUntil(*owner.client, [&] { return !pushes.empty(); }));
  EXPECT_EQ(pushes[0].from, sender.objectId);
}

}  // namespace
}  // namespace cloud_test
