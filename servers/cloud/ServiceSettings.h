#pragma once
// What an operator (or a test) can set on the backend service.
#include <cstdint>
#include <functional>
#include <string>

namespace servers::cloud {

struct PasswordCost {
  unsigned long long opsLimit = 0;
  std::size_t memLimit = 0;
  static PasswordCost Interactive();  // libsodium's interactive Argon2id limits (servers)
  static PasswordCost Minimum();      // the cheapest Argon2id allows (tests, load runs)
};

struct ServiceSettings {
  std::string database = "mavo-cloud.db";  // a SQLite path, ":memory:", or a postgresql:// URL
  PasswordCost passwordCost = PasswordCost::Interactive();
  std::function<std::int64_t()> clock;  // epoch milliseconds; the system clock when empty

  // SHA-256 (lower hex) of the operator's bearer token, which may write "Settings/*" and "Shop/*"
  // and read or write any public document; "" = no operator access.
  std::string operatorTokenHash;
  std::size_t maxBodyBytes = 256 * 1024;  // requests above this are refused
  std::int64_t sessionLifetimeMs = 30LL * 24 * 3600 * 1000;

  // Rate limits: attempts per window.
  int signInPerEmail = 20;
  int signInPerAddress = 200;
  std::int64_t signInWindowMs = 10 * 60 * 1000;
  int syncLookupsPerHour = 10;
  int recoveryMailsPerHour = 3;  // per e-mail address
  int roomCodeLookupsPerMinute = 30;
  int messagesPerMinute = 30;
  int analyticsEventsPerMinute = 600;  // per account, or per address before sign-in
  std::int64_t victoryCooldownMs = 60 * 1000;

  // The game's own values the server functions check against.
  std::int32_t newPlayerInitialCoins = 1000;
  std::int32_t availableSeats = 4;
  std::int32_t gameValueCount = 16;  // valid game-value indexes: 0 .. count-1
  std::int32_t turnTimeCount = 8;
  int roomCodeDigits = 6;
  std::int64_t invitationalExpiryMs = 30 * 60 * 1000;  // the game's expiry time plus a margin
  std::int64_t privateGameTtlMs = 30 * 60 * 1000;
  std::string bundleId;  // the game's bundle id the listings answer; "" answers any
  // The competition's first daily and weekly phase starts (epoch ms, UTC); 0 = open-ended end.
  std::int64_t competitionStartMs = 1704067200000;  // 2024-01-01 00:00 UTC, a Monday
  std::int64_t competitionEndMs = 0;
  int highScoreTopCount = 50;
  std::int64_t maxScoreDelta = 1'000'000;
  int maxPvPLinesPerUser = 200;
  std::int64_t dayStartOffsetMs = 0;  // daily bonus: the day starts this long after 00:00 UTC
  std::int64_t deletionDelayMs = 0;   // a flagged account is deleted this long after the flag

  // Password recovery: the service writes each message as one file "*.eml" into this folder
  // (created owner-only), and an operator's mailer delivers them; "" writes none. The message's
  // link is {publicBaseUrl}/auth/reset?token=..., valid once for resetLifetimeMs.
  std::string mailOutbox;
  std::string publicBaseUrl = "http://127.0.0.1:7421";
  std::int64_t resetLifetimeMs = 3600 * 1000;
};

}  // namespace servers::cloud
