#pragma once
// Internal to servers/cloud: what the request handlers, the access rules and the server
// functions share.
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

#include "CloudService.h"
#include "Document.h"
#include "RateLimiter.h"

namespace servers::cloud {

// A refusal: the HTTP status, the wire code and a message for the caller (never a secret).
struct ApiError : std::runtime_error {
  ApiError(int status, std::string code, const std::string& message)
      : std::runtime_error(message), status(status), code(std::move(code)) {}
  int status;
  std::string code;
};
[[noreturn]] void Refuse(int status, const char* code, const std::string& message);
[[noreturn]] inline void BadArgument(const std::string& message) { Refuse(400, codes::InvalidArgument, message); }
[[noreturn]] inline void Denied(const std::string& message) { Refuse(403, codes::PermissionDenied, message); }
[[noreturn]] inline void FunctionFailed(const std::string& message) { Refuse(400, codes::Failed, message); }

// Who is asking: taken from the session, never from a request.
struct Caller {
  std::string uid;       // "" when anonymous
  std::string objectId;  // the user document the account points at; "" when none yet
  bool operatorRights = false;
  std::string peer;
  bool Authenticated() const { return !uid.empty(); }
};

// Server-private collections.
namespace priv {
inline std::string Account(const std::string& emailKey) { return "_accounts/" + emailKey; }
inline std::string Session(const std::string& tokenHash) { return "_sessions/" + tokenHash; }
inline std::string Pointer(const std::string& uid) { return "_pointers/" + uid; }
inline std::string SyncCode(const std::string& code) { return "_syncCodes/" + code; }
inline std::string SyncCodeOf(const std::string& objectId) { return "_syncCodeOf/" + objectId; }
inline std::string Grant(const std::string& uid) { return "_grants/" + uid; }
inline std::string PlatformLink(const std::string& platformId) { return "_platformLinks/" + platformId; }
inline std::string DailyBonus(const std::string& objectId) { return "_dailyBonus/" + objectId; }
inline constexpr const char* Analytics = "_analytics";  // the app-analytics events clients send
inline std::string PvPLine(const std::string& key) { return "_pvp/" + key; }
inline std::string PvPIndexCollection(const std::string& objectId) { return "_pvpIndex/" + objectId + "/Lines"; }
inline std::string PvPIndex(const std::string& objectId, const std::string& key) {
  return PvPIndexCollection(objectId) + "/" + key;
}
inline std::string HighScoreCollection(const char* period, std::int64_t phase) {
  return std::string("_highScores/") + period + "-" + std::to_string(phase) + "/Players";
}
inline constexpr const char* Deletions = "_deletions";
// A player's e-mail and password, a second credential of their record (keyed by EmailKey).
inline std::string EmailLogin(const std::string& emailKey) { return "_emailLogins/" + emailKey; }
inline std::string EmailLoginOf(const std::string& objectId) { return "_emailLoginOf/" + objectId; }
inline constexpr const char* PasswordResetCollection = "_passwordResets";  // by the digest of the link's token
inline std::string PasswordReset(const std::string& tokenHash) { return std::string(PasswordResetCollection) + "/" + tokenHash; }
}  // namespace priv

// Public collections the server functions write.
namespace pub {
inline constexpr const char* UserData = "UserData";
inline constexpr const char* PrivateRooms = "PrivateGames/Games/Rooms";
inline constexpr const char* InvitationalRooms = "PrivateGames/InvitationalGames/Rooms";
inline std::string User(const std::string& objectId) { return std::string(UserData) + "/" + objectId; }
inline std::string Stats(const std::string& objectId) { return User(objectId) + "/ExtraData/GameStats"; }
inline std::string Presence(const std::string& objectId) { return "UserOnlineState/" + objectId; }
inline std::string Inbox(const std::string& objectId) { return "UserMessages/" + objectId; }
inline std::string PushToken(const std::string& objectId) { return "PushTokens/" + objectId; }
inline std::string PrivateRoom(const std::string& room) { return std::string(PrivateRooms) + "/" + room; }
inline std::string InvitationalRoom(const std::string& room) { return std::string(InvitationalRooms) + "/" + room; }
}  // namespace pub

// The access rules for client document operations.
enum class WriteKind { Set, Add, Update };
// Throws ApiError when the caller may not read the document (doc = its current fields, if any).
void CheckRead(const Caller& caller, const DocumentPath& path, const std::optional<Json>& doc);
// Checks a write and brings the fields to the form to store (the server stamps its own time).
// existing = the document's current fields, if any. Throws ApiError when refused.
void CheckWrite(CloudService::Impl& impl, const Caller& caller, WriteKind kind, const DocumentPath& path,
                Json& fields, const std::optional<Json>& existing);
// Only this query shape is open to clients.
void CheckQuery(CloudService::Impl& impl, const Caller& caller, const DocumentPath& collection, const std::string& field);
// Whole collections are listed only where everyone may read every document (the settings and the
// shop catalogue).
void CheckList(const Caller& caller, const DocumentPath& collection);

struct FunctionContext {
  CloudService::Impl& impl;
  const ServiceSettings& settings;
  Transaction& tx;
  const Caller& caller;
  std::int64_t now;
};
// A server function: reads data, returns the reply object (sent as JSON text). Throws ApiError.
struct ServerFunction {
  bool write = true;  // runs in a write transaction
  Json (*run)(FunctionContext& context, const Json& data) = nullptr;
  // Instead of run: a function that opens its own transactions, so that slow work (password
  // hashing) holds no lock.
  Json (*direct)(CloudService& service, CloudService::Impl& impl, const Caller& caller, const Json& data) = nullptr;
};
const std::unordered_map<std::string, ServerFunction>& ServerFunctions();

// Request readers for server functions (the key's name goes into the refusal).
std::string TextArg(const Json& data, const char* key, std::size_t maxBytes = 256, bool allowEmpty = false);
std::optional<std::string> OptionalTextArg(const Json& data, const char* key, std::size_t maxBytes = 256);
std::int64_t IntArg(const Json& data, const char* key, std::int64_t min, std::int64_t max);
bool BoolArg(const Json& data, const char* key, std::optional<bool> fallback = std::nullopt);
// The identity a request names must be the caller's own (pointer = uid, user = objectId).
void RequireOwnUser(const Caller& caller, const Json& data, const char* key);
void RequireOwnPointer(const Caller& caller, const Json& data, const char* key);

// E-mail addresses compare without case; only this digest of them is kept.
std::string EmailKey(const std::string& email);
// Refuses (invalid-argument) what cannot be an e-mail address or a password of 6 to 1024 bytes.
void CheckEmailAddress(const std::string& email);
void CheckCredentials(const std::string& email, const std::string& password);
// How long a caller may complete an account transfer it was granted (sync code or e-mail login).
inline constexpr std::int64_t kTransferGrantLifetimeMs = 15 * 60 * 1000;

// The public projection of another user's document, as replies carry it.
Json PublicUserData(const Json& user);
// The owner's own view (the 14 record keys).
Json OwnUserData(const Json& user);
bool IsDeletedUser(const std::optional<Json>& user);

// Deletes a user document and everything hanging from it (the deletion job).
void DeleteUserEverywhere(Transaction& tx, const std::string& objectId);

struct CloudService::Impl {
  CloudService& service;
  std::unique_ptr<ListenerHub> hub;
  RateLimiter signInPerEmail, signInPerAddress, syncLookups, roomCodeLookups, messages, analyticsEvents;
  RateLimiter recoveryMails;  // per e-mail
  std::mutex clockMutex;
  std::function<std::int64_t()> clock;

  explicit Impl(CloudService& service);
  ~Impl();
  Caller Authenticate(const std::string& bearer, const std::string& peer);
};

// Text length in UTF-16 units (names are bounded the way the device counts them).
std::size_t Utf16Length(const std::string& utf8);

}  // namespace servers::cloud
