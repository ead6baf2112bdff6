#include "platform/realtime/CredentialStore.h"

#include <sodium.h>
#include <sqlite3.h>

#include "platform/base/Log.h"

namespace platform::realtime {
namespace {

// Finalises a statement on every path out of a function.
struct Statement {
  sqlite3_stmt* handle = nullptr;
  ~Statement() { sqlite3_finalize(handle); }
};

}  // namespace

PasswordHashLimits PasswordHashLimits::Interactive() {
  return {crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE};
}

PasswordHashLimits PasswordHashLimits::Minimum() {
  return {crypto_pwhash_OPSLIMIT_MIN, crypto_pwhash_MEMLIMIT_MIN};
}

const char* ToString(CredentialVerdict verdict) {
  switch (verdict) {
    case CredentialVerdict::Accepted: return "accepted";
    case CredentialVerdict::Claimed: return "claimed";
    case CredentialVerdict::Refused: return "refused";
    case CredentialVerdict::Failed: return "failed";
  }
  return "?";
}

std::unique_ptr<CredentialStore> CredentialStore::Open(const std::string& path, PasswordHashLimits limits,
                                                       std::string* error) {
  auto fail = [&](std::string why) -> std::unique_ptr<CredentialStore> {
    if (error) *error = std::move(why);
    return nullptr;
  };
  if (sodium_init() < 0) return fail("libsodium could not start");
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                      nullptr) != SQLITE_OK) {
    std::string why = "cannot open credential store " + path + ": " + (db ? sqlite3_errmsg(db) : "out of memory");
    sqlite3_close(db);
    return fail(why);
  }
  sqlite3_busy_timeout(db, 5000);
  const char* schema =
      "PRAGMA journal_mode=WAL;"
      "CREATE TABLE IF NOT EXISTS credentials ("
      "  user_id TEXT PRIMARY KEY NOT NULL,"
      "  hash TEXT NOT NULL,"
      "  created_at INTEGER NOT NULL DEFAULT (strftime('%s','now')));";
  char* message = nullptr;
  if (sqlite3_exec(db, schema, nullptr, nullptr, &message) != SQLITE_OK) {
    std::string why = "cannot prepare credential store " + path + ": " + (message ? message : "?");
    sqlite3_free(message);
    sqlite3_close(db);
    return fail(why);
  }
  return std::unique_ptr<CredentialStore>(new CredentialStore(db, limits));
}

CredentialStore::~CredentialStore() { sqlite3_close(_db); }

bool CredentialStore::Lookup(const std::string& userId, std::string& hash, bool& found) {
  std::lock_guard lock(_mutex);
  Statement statement;
  if (sqlite3_prepare_v2(_db, "SELECT hash FROM credentials WHERE user_id = ?1", -1, &statement.handle, nullptr) !=
      SQLITE_OK)
    return false;
  sqlite3_bind_text(statement.handle, 1, userId.data(), static_cast<int>(userId.size()), SQLITE_TRANSIENT);
  int step = sqlite3_step(statement.handle);
  found = step == SQLITE_ROW;
  if (found) hash = reinterpret_cast<const char*>(sqlite3_column_text(statement.handle, 0));
  return step == SQLITE_ROW || step == SQLITE_DONE;
}

bool CredentialStore::Insert(const std::string& userId, const std::string& hash, bool& inserted) {
  std::lock_guard lock(_mutex);
  Statement statement;
  if (sqlite3_prepare_v2(_db, "INSERT OR IGNORE INTO credentials (user_id, hash) VALUES (?1, ?2)", -1,
                         &statement.handle, nullptr) != SQLITE_OK)
    return false;
  sqlite3_bind_text(statement.handle, 1, userId.data(), static_cast<int>(userId.size()), SQLITE_TRANSIENT);
  sqlite3_bind_text(statement.handle, 2, hash.data(), static_cast<int>(hash.size()), SQLITE_TRANSIENT);
  if (sqlite3_step(statement.handle) != SQLITE_DONE) return false;
  inserted = sqlite3_changes(_db) == 1;
  return true;
}

CredentialVerdict CredentialStore::Verify(const std::string& userId, const std::string& credential) {
  std::string stored;
  bool found = false;
  if (!Lookup(userId, stored, found)) {
    Log::Error("realtime: credential store lookup failed: ", sqlite3_errmsg(_db));
    return CredentialVerdict::Failed;
  }
  if (!found) {
    char hash[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(hash, credential.data(), credential.size(), _limits.opsLimit, _limits.memLimit) != 0) {
      Log::Error("realtime: hashing a credential failed (out of memory?)");
      return CredentialVerdict::Failed;
    }
    bool inserted = false;
    if (!Insert(userId, hash, inserted)) {
      Log::Error("realtime: credential store insert failed: ", sqlite3_errmsg(_db));
      return CredentialVerdict::Failed;
    }
    if (inserted) return CredentialVerdict::Claimed;
    // Another connection claimed the id between our lookup and insert: check against its claim.
    if (!Lookup(userId, stored, found) || !found) return CredentialVerdict::Failed;
  }
  if (crypto_pwhash_str_verify(stored.c_str(), credential.data(), credential.size()) == 0)
    return CredentialVerdict::Accepted;
  return CredentialVerdict::Refused;
}

}  // namespace platform::realtime
