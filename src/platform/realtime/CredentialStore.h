#pragma once
// The server's record of which credential claimed each user id first (trust on first use).
// Only a slow hash (Argon2id) of each credential is stored, in SQLite: a file beside the server,
// or ":memory:" for the loopback server. Thread-safe; the hashing runs outside the lock.
#include <cstddef>
#include <memory>
#include <mutex>
#include <string>

struct sqlite3;

namespace platform::realtime {

struct PasswordHashLimits {
  unsigned long long opsLimit = 0;
  std::size_t memLimit = 0;
  static PasswordHashLimits Interactive();  // libsodium's interactive limits, for real servers
  static PasswordHashLimits Minimum();      // the cheapest Argon2id allows, for tests and load runs
};

enum class CredentialVerdict {
  Accepted,  // the user id is known and the credential matches
  Claimed,   // first use: the user id now belongs to this credential
  Refused,   // the user id belongs to another credential
  Failed,    // the store could not answer (logged)
};

class CredentialStore {
public:
  // Opens or creates the store; null with *error set when it cannot.
  static std::unique_ptr<CredentialStore> Open(const std::string& path, PasswordHashLimits limits,
                                               std::string* error = nullptr);
  ~CredentialStore();
  CredentialStore(const CredentialStore&) = delete;
  CredentialStore& operator=(const CredentialStore&) = delete;

  CredentialVerdict Verify(const std::string& userId, const std::string& credential);

private:
  CredentialStore(sqlite3* db, PasswordHashLimits limits) : _db(db), _limits(limits) {}
  bool Lookup(const std::string& userId, std::string& hash, bool& found);
  bool Insert(const std::string& userId, const std::string& hash, bool& inserted);

  std::mutex _mutex;
  sqlite3* _db;
  PasswordHashLimits _limits;
};

const char* ToString(CredentialVerdict verdict);

}  // namespace platform::realtime
