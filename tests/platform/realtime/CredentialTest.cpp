// Identity: the client's stored secret and the server's trust-on-first-use store of its hashes.
#include <gtest/gtest.h>

#include <sodium.h>
#include <sqlite3.h>

#include <filesystem>

#include "support/TempDir.h"
#include "platform/base/FileIO.h"
#include "platform/realtime/Credential.h"
#include "platform/realtime/CredentialStore.h"

namespace platform::realtime {
namespace {

// Checks that a client keeps one secret on disk and that the server ties an id to the first secret
// shown for it. The store tests open a SQLite database beside a key file and judge Verify by its
// verdict: Claimed for a new id, Accepted or Refused for a known one, Limited when the caller's
// callback turns down the cost. State lives in those two files, so a store is closed before it is
// reopened or its files are read or replaced.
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

  // Three kinds of damage: no text, too few characters, and long text whose first letters are not
  // hex digits. Each must lead to a fresh secret, not to a failure or to the damaged text being
  // handed back.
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
  std::string key = (dir / "credentials.key").string();
  const std::string secret = "0123456789abcdef0123";
  const std::string other = "fedcba9876543210fedc";
  // An id that would end an SQL string if it were pasted into a statement. It must be stored as
  // plain text: the later Accepted and the count of 3 both need the table to be still there.
  const std::string quoted = "PL_'; DROP TABLE credentials; --";
  {
    auto store = CredentialStore::Open(path, key);
    ASSERT_TRUE(store);
    EXPECT_EQ(store->Verify("PL_a", secret), CredentialVerdict::Claimed);
    EXPECT_EQ(store->Verify("PL_a", secret), CredentialVerdict::Accepted);
    EXPECT_EQ(store->Verify("PL_a", other), CredentialVerdict::Refused);
    EXPECT_EQ(store->Verify(quoted, other), CredentialVerdict::Claimed);
    EXPECT_EQ(store->Verify("PL_b", other), CredentialVerdict::Claimed) << "one secret may claim many ids";
  }
  auto reopened = CredentialStore::Open(path, key);
  ASSERT_TRUE(reopened);
  EXPECT_EQ(reopened->Verify("PL_a", other), CredentialVerdict::Refused);
  EXPECT_EQ(reopened->Verify("PL_a", secret), CredentialVerdict::Accepted);
  EXPECT_EQ(reopened->Verify(quoted, other), CredentialVerdict::Accepted);
  EXPECT_EQ(reopened->Count(), 3u);
  // Closes the store before the directory is read, so the scan sees the files it leaves behind.
  reopened.reset();
  // Only hashes are stored, and the key only in its own owner-only file.
  std::string bytes;
  for (const auto& entry : std::filesystem::directory_iterator(dir.Path()))
    bytes += ReadWholeFile(entry.path()).value_or("");
  EXPECT_EQ(bytes.find(secret), std::string::npos);
  EXPECT_EQ(bytes.find(other), std::string::npos);
  auto perms = std::filesystem::status(key).permissions();
  EXPECT_EQ(perms & (std::filesystem::perms::group_all | std::filesystem::perms::others_all), std::filesystem::perms::none);
}

// Once rows depend on the key, losing it must make Open fail. With a silently made replacement the
// owner's correct secret would no longer match, and PL_a would be Refused.
TEST(CredentialStore, StoredIdsAreNeverCheckedWithoutTheirKey) {
  testing_support::TempDir dir;
  std::string path = (dir / "c.db").string();
  std::string key = (dir / "c.key").string();
  // The opened store is a temporary, destroyed at the end of this statement, so the database is
  // closed before the key file is changed.
  ASSERT_EQ(CredentialStore::Open(path, key)->Verify("PL_a", "0123456789abcdef0123"), CredentialVerdict::Claimed);
  std::optional<std::string> original = ReadWholeFile(key);
  ASSERT_TRUE(original);
  struct Case {
    const char* name;
    std::string keyText;  // none: the file is missing
    bool missing;
  } cases[] = {
      {"missing", "", true},
      {"damaged", "not hex at all", false},
      {"short", original->substr(0, 20), false},
  };
  for (const Case& test : cases) {
    if (test.missing) std::filesystem::remove(key);
    else ASSERT_TRUE(WriteFileAtomic(key, test.keyText));
    std::string error;
    EXPECT_FALSE(CredentialStore::Open(path, key, &error)) << test.name << ": a new key would lock PL_a out";
    EXPECT_NE(error.find("cannot be checked without it"), std::string::npos) << error;
  }
  // With the right key back, Accepted shows that the three failed opens did not spoil the row.
  ASSERT_TRUE(WriteFileAtomic(key, *original));
  EXPECT_EQ(CredentialStore::Open(path, key)->Verify("PL_a", "0123456789abcdef0123"), CredentialVerdict::Accepted);
  // A store with no keyed rows yet simply gets a key.
  std::string fresh = (dir / "fresh.key").string();
  EXPECT_TRUE(CredentialStore::Open((dir / "fresh.db").string(), fresh));
  EXPECT_TRUE(ReadWholeFile(fresh));
}

// Covers the move from old rows to keyed ones. A right secret is matched against the old hash
// once, and that success rewrites the row, so later checks are cheap. A wrong secret costs a slow
// check too but rewrites nothing.
TEST(CredentialStore, AnIdClaimedUnderTheOldSlowHashStillVerifiesAndIsRehashed) {
  testing_support::TempDir dir;
  std::string path = (dir / "c.db").string();
  std::string key = (dir / "c.key").string();
  const std::string secret = "an-old-installation-secret";
  {
    // The rows an earlier version wrote: Argon2id hashes in the same table.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    char hash[crypto_pwhash_STRBYTES];
    ASSERT_EQ(crypto_pwhash_str(hash, secret.data(), secret.size(), crypto_pwhash_OPSLIMIT_MIN, crypto_pwhash_MEMLIMIT_MIN), 0);
    // The hash can be pasted between quotes because libsodium returns it as zero-terminated ASCII
    // text without a quote character. Of the two rows, one gets rehashed and the other stays old
    // for the limit check.
    std::string sql = "CREATE TABLE credentials (user_id TEXT PRIMARY KEY NOT NULL, hash TEXT NOT NULL,"
                      " created_at INTEGER NOT NULL DEFAULT (strftime('%s','now')));"
                      "INSERT INTO credentials (user_id, hash) VALUES ('PL_old', '" + std::string(hash) + "'),"
                      " ('PL_older', '" + std::string(hash) + "');";
    ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
  }
  // No key file exists yet, but the rows present are not keyed, so Open succeeds, unlike in the
  // test above where keyed rows had lost their key.
  auto store = CredentialStore::Open(path, key);
  ASSERT_TRUE(store);
  int slowChecks = 0;
  auto count = [&] { return ++slowChecks, true; };
  EXPECT_EQ(store->Verify("PL_old", "not-the-old-secret-at-all", count), CredentialVerdict::Refused);
  EXPECT_EQ(store->Verify("PL_old", secret, count), CredentialVerdict::Accepted);
  EXPECT_EQ(slowChecks, 2);
  EXPECT_EQ(store->Verify("PL_old", secret, count), CredentialVerdict::Accepted);
  EXPECT_EQ(store->Verify("PL_old", "not-the-old-secret-at-all", count), CredentialVerdict::Refused);
  EXPECT_EQ(slowChecks, 2) << "rehashed: no slow check any more";
  // A caller that may afford no slow check now is told so, and the row stays as it was.
  EXPECT_EQ(store->Verify("PL_older", secret, [] { return false; }), CredentialVerdict::Limited);
  store.reset();
  EXPECT_EQ(CredentialStore::Open(path, key)->Verify("PL_older", secret), CredentialVerdict::Accepted);
}

// The callback is asked before a new id is stored, not when a known one is checked. PL_b is new,
// so the callback is asked once, says no, and no row is written. The two later checks of PL_a do
// not reach it, so asked stays at 1.
TEST(CredentialStore, ANewIdIsClaimedOnlyWhenTheCallerAffordsIt) {
  auto store = CredentialStore::Open(":memory:", "");
  ASSERT_TRUE(store);
  EXPECT_EQ(store->Verify("PL_a", "0123456789abcdef0123", [] { return true; }), CredentialVerdict::Claimed);
  int asked = 0;
  auto never = [&] { return ++asked, false; };
  EXPECT_EQ(store->Verify("PL_b", "0123456789abcdef0123", never), CredentialVerdict::Limited);
  EXPECT_EQ(store->Verify("PL_a", "0123456789abcdef0123", never), CredentialVerdict::Accepted);
  EXPECT_EQ(store->Verify("PL_a", "another-secret-entirely", never), CredentialVerdict::Refused);
  EXPECT_EQ(asked, 1) << "a known id costs no budget";
  EXPECT_EQ(store->Count(), 1u);
}

TEST(CredentialStore, AnUnusablePathIsAClearError) {
  testing_support::TempDir dir;
  std::string error;
  // SQLite creates a missing file but not missing directories, so this open fails. The key path
  // lies in a directory that exists, which leaves the database path as the cause.
  EXPECT_FALSE(CredentialStore::Open((dir / "missing" / "deeper" / "c.db").string(), (dir / "c.key").string(), &error));
  EXPECT_NE(error.find("cannot open credential store"), std::string::npos) << error;
}

}  // namespace
}  // namespace platform::realtime
