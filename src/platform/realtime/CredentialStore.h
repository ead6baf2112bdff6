#pragma once
// The server's record of which credential claimed each user id first (trust on first use), in
// SQLite: a file beside the server, or ":memory:" for the loopback server. Thread-safe.
//
// A credential is a random secret a program made, not a password a person chose, so a fast keyed
// hash (HMAC-SHA-256 under the server's key) protects it as well as a slow one, and a check costs
// microseconds instead of an Argon2id run. The key lives in its own file beside the store (made
// once, owner-only): a copy of the store alone tells nothing. Rows hashed with Argon2id by earlier
// versions still verify, once, and are then rehashed with the key.
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

struct sqlite3;

namespace platform::realtime {

// Argon2id cost limits. Credentials are no longer hashed this way; the type stays for the
// servers' settings that still name it.
struct PasswordHashLimits {
  unsigned long long opsLimit = 0;
  std::size_t memLimit = 0;
  static PasswordHashLimits Interactive();  // libsodium's interactive limits
  static PasswordHashLimits Minimum();      // the cheapest Argon2id allows
};

enum class CredentialVerdict {
  Accepted,  // the user id is known and the credential matches
  Claimed,   // first use: the user id now belongs to this credential
  Refused,   // the user id belongs to another credential
  Limited,   // the check needed a claim or an old slow hash, and the caller allowed none now
  Failed,    // the store could not answer (logged)
};

class CredentialStore {
public:
  // Opens or creates the store and its key (keyPath; empty for a store in memory, whose key lives
  // as long as it). Null with *error set when it cannot, also when the store holds keyed rows but
  // the key file is missing: a new key would lock every stored user id out.
  static std::unique_ptr<CredentialStore> Open(const std::string& path, const std::string& keyPath,
                                               std::string* error = nullptr);
  ~CredentialStore();
  CredentialStore(const CredentialStore&) = delete;
  CredentialStore& operator=(const CredentialStore&) = delete;

  // Checks a credential for a user id. The costly steps, claiming a new id (the store grows) and
  // checking a row of the old slow hash, run only if mayAfford() says so (it is asked at most
  // once); otherwise the verdict is Limited. Without mayAfford they always run.
  CredentialVerdict Verify(const std::string& userId, const std::string& credential,
                           const std::function<bool()>& mayAfford = nullptr);

  std::size_t Count();  // stored user ids

private:
  CredentialStore(sqlite3* db, const unsigned char* key);
  bool Lookup(const std::string& userId, std::string& hash, bool& found);
  bool Insert(const std::string& userId, const std::string& hash, bool& inserted);
  bool Replace(const std::string& userId, const std::string& hash);
  std::string KeyedHash(const std::string& credential) const;
  bool MatchesKeyed(const std::string& stored, const std::string& credential) const;

  std::mutex _mutex;
  sqlite3* _db;
  unsigned char _key[32];
};

const char* ToString(CredentialVerdict verdict);

}  // namespace platform::realtime
