// Identity: the client's stored secret and the server's trust-on-first-use store of its hashes.
#include <gtest/gtest.h>

#include <filesystem>

#include "support/TempDir.h"
#include "platform/base/FileIO.h"
#include "platform/realtime/Credential.h"
#include "platform/realtime/CredentialStore.h"

namespace platform::realtime {
namespace {

TEST(Credential, IsMadeOnceKeptPrivateAndReplacedWhenDamaged) {
  testing_support::TempDir dir;
  auto path = DefaultCredentialPath();
  EXPECT_EQ(path.parent_path(), dir.Path());
  auto first = LoadOrCreateCredential(path);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->size(), 64u);
  EXPECT_EQ(LoadOrCreateCredential(path), first) << "stable across runs";
  auto perms = std::filesystem::status(path).permissions();
  EXPECT_EQ(perms & std::filesystem::perms::group_read, std::filesystem::perms::none);
  EXPECT_EQ(perms & std::filesystem::perms::others_read, std::filesystem::perms::none);

  for (const char* damage : {"", "short", "zz00000000000000000000000000000000000000000000000000000000000000"}) {
    ASSERT_TRUE(WriteFileAtomic(path, damage));
    auto replaced = LoadOrCreateCredential(path);
    ASSERT_TRUE(replaced) << damage;
    EXPECT_EQ(replaced->size(), 64u);
    EXPECT_NE(*replaced, damage);
    EXPECT_EQ(LoadOrCreateCredential(path), replaced);
  }
}

TEST(CredentialStore, TheFirstClaimOwnsTheIdAcrossRestarts) {
  testing_support::TempDir dir;
  std::string path = (dir / "credentials.db").string();
  const std::string secret = "0123456789abcdef0123";
  const std::string other = "fedcba9876543210fedc";
  const std::string quoted = "PL_'; DROP TABLE credentials; --";
  {
    auto store = CredentialStore::Open(path, PasswordHashLimits::Minimum());
    ASSERT_TRUE(store);
    EXPECT_EQ(store->Verify("PL_a", secret), CredentialVerdict::Claimed);
    EXPECT_EQ(store->Verify("PL_a", secret), CredentialVerdict::Accepted);
    EXPECT_EQ(store->Verify("PL_a", other), CredentialVerdict::Refused);
    EXPECT_EQ(store->Verify(quoted, other), CredentialVerdict::Claimed);
    EXPECT_EQ(store->Verify("PL_b", other), CredentialVerdict::Claimed) << "one secret may claim many ids";
  }
  auto reopened = CredentialStore::Open(path, PasswordHashLimits::Minimum());
  ASSERT_TRUE(reopened);
  EXPECT_EQ(reopened->Verify("PL_a", other), CredentialVerdict::Refused);
  EXPECT_EQ(reopened->Verify("PL_a", secret), CredentialVerdict::Accepted);
  EXPECT_EQ(reopened->Verify(quoted, other), CredentialVerdict::Accepted);
  reopened.reset();
  // Only hashes are stored.
  std::string bytes;
  for (const auto& entry : std::filesystem::directory_iterator(dir.Path()))
    bytes += ReadWholeFile(entry.path()).value_or("");
  EXPECT_EQ(bytes.find(secret), std::string::npos);
  EXPECT_NE(bytes.find("$argon2id$"), std::string::npos);
}

TEST(CredentialStore, AnUnusablePathIsAClearError) {
  testing_support::TempDir dir;
  std::string error;
  EXPECT_FALSE(CredentialStore::Open((dir / "missing" / "deeper" / "c.db").string(), PasswordHashLimits::Minimum(), &error));
  EXPECT_NE(error.find("cannot open credential store"), std::string::npos) << error;
}

}  // namespace
}  // namespace platform::realtime
