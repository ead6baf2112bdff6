// The shared client cases against the embedded service, and what only the embedded client has.
#include <gtest/gtest.h>

#include "ClientSuite.h"
#include "support/TempDir.h"
#include "platform/cloud/EmbeddedClient.h"

namespace cloud_test {
namespace {

// Keeps the database in memory and uses the minimum password cost, since the cases sign up many
// users. The clients it hands out belong to one service, so they see each other's accounts and
// documents.
class EmbeddedEnv : public CloudEnv {
public:
  EmbeddedEnv() {
    servers::cloud::ServiceSettings settings;
    settings.database = ":memory:";
    settings.passwordCost = servers::cloud::PasswordCost::Minimum();
    service = EmbeddedService::Open(settings);
  }
  std::unique_ptr<CloudClient> NewClient() override { return service->CreateClient(); }
  void PutDocument(const std::string& path, const Fields& fields) override { service->PutDocument(path, fields); }
  std::shared_ptr<EmbeddedService> service;
};

class EmbeddedClientTest : public ClientSuite {
protected:
  CloudEnv& Env() override { return env; }
  // Held as a member, so a case starts with an empty service of its own.
  EmbeddedEnv env;
};

CLOUD_CLIENT_SUITE(EmbeddedClientTest)

TEST(EmbeddedClient, KeepsItsDocumentsInTheFileAcrossRuns) {
  testing_support::TempDir dir;
  std::string path = (dir / "backend.db").string();
  std::string email = UniqueEmail("file");
  std::string uid;
  {
    auto client = MakeEmbeddedClient(path);
    ASSERT_EQ(client->GetReadiness(), Readiness::Available);
    CloudResult up = Wait(client->SignUp(email, "device-password"));
    ASSERT_TRUE(up.Ok()) << up.message;
    uid = up.userId;
  }
  // The first client was destroyed at the end of the block above, so the account must come from
  // the file.
  auto client = MakeEmbeddedClient(path);
  CloudResult in = Wait(client->SignIn(email, "device-password"));
  ASSERT_TRUE(in.Ok()) << in.message;
  EXPECT_EQ(in.userId, uid);
}

TEST(EmbeddedClient, UnopenableStoreIsNotReadyAndOperationsFinishAtOnce) {
  testing_support::TempDir dir;
  // The parent folder does not exist. A client is still returned, and the failure shows in its
  // readiness and results.
  auto client = MakeEmbeddedClient((dir / "missing-folder" / "backend.db").string());
  EXPECT_EQ(client->GetReadiness(), Readiness::UnavailableStore);
  CloudHandle handle = client->Get("Settings/VersionSettings");
  // Checked without waiting, because the handle must already be finished when Get returns.
  ASSERT_TRUE(handle->Done());
  EXPECT_EQ(handle->Result().error, CloudError::NotReady);
  std::vector<DocumentSnapshot> seen;
  client->Listen("Settings/VersionSettings", [&](const DocumentSnapshot& s) { seen.push_back(s); });
  // One Service() call must deliver the error, and exactly once.
  client->Service();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].error, CloudError::NotReady);
}

}  // namespace
}  // namespace cloud_test
