/*
 * Decides whether a credential may use a user id, keeping one hash for each id in SQLite. Open()
 * prepares the database first and the key second, because whether a new key may be made depends on
 * the rows already stored. Verify() then looks the id up, inserts a keyed hash for an unknown id,
 * or checks the stored hash by the form its prefix shows. The database helpers each take the mutex
 * for one statement, so Verify() as a whole is not atomic and relies on the primary key to settle
 * two claims for the same id.
 */
#include "platform/realtime/CredentialStore.h"

#include <fcntl.h>
#include <sodium.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <optional>

#include "platform/base/FileIO.h"
#include "platform/base/Log.h"

namespace platform::realtime {
namespace {

constexpr char kKeyedPrefix[] = "hmac-sha256$";
// Without the closing zero byte: 13 - 1 = 12 characters, the offset at which the hex digits of a
// keyed row begin.
constexpr std::size_t kKeyedPrefixBytes = sizeof kKeyedPrefix - 1;
constexpr char kArgon2Prefix[] = "$argon2";

// Finalises a statement on every path out of a function.
struct Statement {
  sqlite3_stmt* handle = nullptr;
  // Finalising a null handle does nothing, so this also holds when the prepare failed.
  ~Statement() { sqlite3_finalize(handle); }
};

// Searching backwards from position 0 can match only at the start, so the rest of the text is not
// scanned.
bool StartsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

// Writes a secret owner-only from its first byte: a temporary file made 0600, flushed, renamed.
bool WriteSecretFile(const std::filesystem::path& path, const std::string& bytes) {
  // The temporary file lies in the same folder as the target, so the rename stays on one file
  // system and replaces the target in one step.
  std::filesystem::path temp = path;
  temp += ".tmp";
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  // The mode given to open() applies only when the file is created, so fchmod() also covers a
  // temporary file left by an earlier run. A short write counts as a failure.
  bool ok = ::fchmod(fd, 0600) == 0 && ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size()) &&
            ::fsync(fd) == 0;
  // close() stands first so that the descriptor is closed even when an earlier step failed.
  ok = ::close(fd) == 0 && ok;
  if (ok) ok = std::rename(temp.c_str(), path.c_str()) == 0;
  if (!ok) std::remove(temp.c_str());
  return ok;
}

// True when the store holds any row that only its key can check.
bool HasKeyedRows(sqlite3* db) {
  Statement statement;
  if (sqlite3_prepare_v2(db, "SELECT 1 FROM credentials WHERE hash LIKE 'hmac-sha256$%' LIMIT 1", -1, &statement.handle,
                         nullptr) != SQLITE_OK)
    return true;  // cannot tell: the safe answer
  // A found row and a failed step both give true; only a completed search without a match allows a
  // new key.
  return sqlite3_step(statement.handle) != SQLITE_DONE;
}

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
    case CredentialVerdict::Limited: return "limited";
    case CredentialVerdict::Failed: return "failed";
  }
  return "?";
}

// Takes over the open database, which the destructor closes, and copies the key, so the caller can
// wipe its own buffer.
CredentialStore::CredentialStore(sqlite3* db, const unsigned char* key) : _db(db) {
  std::copy(key, key + sizeof _key, _key);
}

std::unique_ptr<CredentialStore> CredentialStore::Open(const std::string& path, const std::string& keyPath,
                                                       std::string* error) {
  auto fail = [&](std::string why) -> std::unique_ptr<CredentialStore> {
    if (error) *error = std::move(why);
    return nullptr;
  };
  if (sodium_init() < 0) return fail("libsodium could not start");
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                      nullptr) != SQLITE_OK) {
    // The message belongs to the handle, so it is copied before the close. SQLite can hand back a
    // handle even when opening fails, and it must still be closed.
    std::string why = "cannot open credential store " + path + ": " + (db ? sqlite3_errmsg(db) : "out of memory");
    sqlite3_close(db);
    return fail(why);
  }
  // Waits up to 5 seconds for a lock held by another connection before a statement fails as busy.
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

  unsigned char key[crypto_auth_hmacsha256_KEYBYTES];
  // Ties the array size written in the header to the size libsodium expects, since the constructor
  // copies that many bytes.
  static_assert(sizeof key == sizeof(CredentialStore::_key));
  // From here on, a failure must also wipe the key buffer and close the database, which no object
  // owns yet.
  auto closeAndFail = [&](std::string why) {
    sodium_memzero(key, sizeof key);
    sqlite3_close(db);
    return fail(std::move(why));
  };
  bool loaded = false;
  if (!keyPath.empty()) {
    std::optional<std::string> text = ReadWholeFile(keyPath, 1024);
    std::size_t length = 0;
    // Spaces and line ends are skipped, so the newline written after the key does no harm. The
    // length check rejects a key that is valid hex but too short: 62 digits give 31 bytes, not 32.
    if (text && sodium_hex2bin(key, sizeof key, text->data(), text->size(), " \r\n", &length, nullptr) == 0 &&
        length == sizeof key)
      loaded = true;
    else if (HasKeyedRows(db))
      return closeAndFail("the credential key " + keyPath + (text ? " is damaged" : " is missing") +
                          "; the user ids stored in " + path + " cannot be checked without it");
  }
  // Reached without a key path, or when the key could not be loaded but no keyed row depends on
  // it. Without a path the key is stored nowhere, so keyed rows in a database that outlives this
  // object could not be matched again.
  if (!loaded) {
    randombytes_buf(key, sizeof key);
    if (!keyPath.empty()) {
      char hex[sizeof key * 2 + 1];
      sodium_bin2hex(hex, sizeof hex, key, sizeof key);
      // The key must be on disk before the store is returned; otherwise ids claimed in this run
      // could not be checked in the next.
      bool written = WriteSecretFile(keyPath, std::string(hex) + "\n");
      sodium_memzero(hex, sizeof hex);
      if (!written) return closeAndFail("cannot store the credential key " + keyPath);
      Log::Info("realtime: made a new credential key in ", keyPath);
    }
  }
  // The constructor is private, so std::make_unique cannot reach it.
  auto store = std::unique_ptr<CredentialStore>(new CredentialStore(db, key));
  sodium_memzero(key, sizeof key);
  return store;
}

CredentialStore::~CredentialStore() {
  sodium_memzero(_key, sizeof _key);
  sqlite3_close(_db);
}

// The result is the 12-character prefix and 64 hex digits for the 32-byte code, 76 characters in
// all. The same credential gives the same text for every user id under one key.
std::string CredentialStore::KeyedHash(const std::string& credential) const {
  unsigned char mac[crypto_auth_hmacsha256_BYTES];
  crypto_auth_hmacsha256(mac, reinterpret_cast<const unsigned char*>(credential.data()), credential.size(), _key);
  char hex[sizeof mac * 2 + 1];
  sodium_bin2hex(hex, sizeof hex, mac, sizeof mac);
  return kKeyedPrefix + std::string(hex);
}

// The caller must have checked the prefix, since its length is subtracted from the size of stored.
// Digits that are not hex or do not make 32 bytes give false, which Verify() reports as Refused.
bool CredentialStore::MatchesKeyed(const std::string& stored, const std::string& credential) const {
  unsigned char mac[crypto_auth_hmacsha256_BYTES];
  std::size_t length = 0;
  if (sodium_hex2bin(mac, sizeof mac, stored.data() + kKeyedPrefixBytes, stored.size() - kKeyedPrefixBytes, nullptr,
                     &length, nullptr) != 0 ||
      length != sizeof mac)
    return false;
  // Constant time, so the comparison tells nothing about the stored value.
  return crypto_auth_hmacsha256_verify(mac, reinterpret_cast<const unsigned char*>(credential.data()), credential.size(),
                                       _key) == 0;
}

// The return value tells whether the query worked, and found whether the id has a row; hash is
// written only when it has.
bool CredentialStore::Lookup(const std::string& userId, std::string& hash, bool& found) {
  std::lock_guard lock(_mutex);
  Statement statement;
  if (sqlite3_prepare_v2(_db, "SELECT hash FROM credentials WHERE user_id = ?1", -1, &statement.handle, nullptr) !=
      SQLITE_OK)
    return false;
  sqlite3_bind_text(statement.handle, 1, userId.data(), static_cast<int>(userId.size()), SQLITE_TRANSIENT);
  int step = sqlite3_step(statement.handle);
  found = step == SQLITE_ROW;
  // The text belongs to the statement and is gone once that is finalised, so it is copied here.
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
  // An id that already has a row is ignored without an error and leaves the change count at 0. The
  // count belongs to the connection, so it must be read before the mutex is released.
  inserted = sqlite3_changes(_db) == 1;
  return true;
}

// True means that the statement ran; an id without a row updates nothing and still gives true.
bool CredentialStore::Replace(const std::string& userId, const std::string& hash) {
  std::lock_guard lock(_mutex);
  Statement statement;
  if (sqlite3_prepare_v2(_db, "UPDATE credentials SET hash = ?2 WHERE user_id = ?1", -1, &statement.handle, nullptr) !=
      SQLITE_OK)
    return false;
  sqlite3_bind_text(statement.handle, 1, userId.data(), static_cast<int>(userId.size()), SQLITE_TRANSIENT);
  sqlite3_bind_text(statement.handle, 2, hash.data(), static_cast<int>(hash.size()), SQLITE_TRANSIENT);
  return sqlite3_step(statement.handle) == SQLITE_DONE;
}

// Gives 0 for an empty table and also when the query fails.
std::size_t CredentialStore::Count() {
  std::lock_guard lock(_mutex);
  Statement statement;
  if (sqlite3_prepare_v2(_db, "SELECT COUNT(*) FROM credentials", -1, &statement.handle, nullptr) != SQLITE_OK ||
      sqlite3_step(statement.handle) != SQLITE_ROW)
    return 0;
  return static_cast<std::size_t>(sqlite3_column_int64(statement.handle, 0));
}

CredentialVerdict CredentialStore::Verify(const std::string& userId, const std::string& credential,
                                          const std::function<bool()>& mayAfford) {
  auto affordable = [&] { return !mayAfford || mayAfford(); };
  std::string stored;
  bool found = false;
  if (!Lookup(userId, stored, found)) {
    Log::Error("realtime: credential store lookup failed: ", sqlite3_errmsg(_db));
    return CredentialVerdict::Failed;
  }
  if (!found) {
    // Asked before the insert, so a caller over its limit adds no row.
    if (!affordable()) return CredentialVerdict::Limited;
    bool inserted = false;
    if (!Insert(userId, KeyedHash(credential), inserted)) {
      Log::Error("realtime: credential store insert failed: ", sqlite3_errmsg(_db));
      return CredentialVerdict::Failed;
    }
    if (inserted) return CredentialVerdict::Claimed;
    // Another connection claimed the id between our lookup and insert: check against its claim.
    if (!Lookup(userId, stored, found) || !found) return CredentialVerdict::Failed;
  }
  // The usual path for a known id: it costs one keyed hash, so mayAfford is not asked.
  if (StartsWith(stored, kKeyedPrefix))
    return MatchesKeyed(stored, credential) ? CredentialVerdict::Accepted : CredentialVerdict::Refused;
  if (!StartsWith(stored, kArgon2Prefix)) {
    Log::Error("realtime: the stored credential of user ", userId, " has an unknown form");
    return CredentialVerdict::Failed;
  }
  // A row from before the keyed hash: checked the slow way once, then rehashed.
  if (!affordable()) return CredentialVerdict::Limited;
  if (crypto_pwhash_str_verify(stored.c_str(), credential.data(), credential.size()) != 0)
    return CredentialVerdict::Refused;
  // A failed rehash does not change the verdict: the credential already matched, and the old row
  // stays to be checked the slow way next time.
  if (!Replace(userId, KeyedHash(credential)))
    Log::Warning("realtime: could not rehash the credential of user ", userId, ": ", sqlite3_errmsg(_db));
  return CredentialVerdict::Accepted;
}

}  // namespace platform::realtime
