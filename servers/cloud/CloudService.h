#pragma once
// The backend service's logic, whatever carries it: accounts and sessions, documents under the
// access rules, the server functions, live listeners and push messages, over a Store. The Beast
// server (HttpServer.h) and the embedded client both feed it the same requests, so the two
// cannot drift apart. Thread-safe: requests may come from any number of threads at once.
//
// Requests (all POST with a JSON object body; a session as "Authorization: Bearer <token>"):
//   /auth/signup, /auth/signin  {"email", "password"}       -> {"userId", "token"}
//   /auth/signout                                           -> {}
//   /doc/get     {"path"}                                   -> {"exists", "fields"?}
//   /doc/set     {"path", "fields"}                         -> {}
//   /doc/add     {"collection", "fields"}                   -> {"id"}
//   /doc/update  {"path", "fields"} (increments allowed)    -> {}
//   /doc/query   {"collection", "field", "value"} (limit 1) -> {"exists", "id"?, "fields"?}
//   /fn/{name}   {"data": {...}}                            -> {"result": "<JSON text>"}
//     among them "EmailLogin" {"email", "password"} -> {"pointer", "userData"?} (userData: another
//     record, now granted for "RedirectUserData") and "RecoverPassword" {"email"} -> {}
// A refusal is a 4xx/5xx status with {"error": {"code", "message"}} and changes nothing.
// Listener channel frames: see Channel.
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "ServiceSettings.h"
#include "Store.h"

namespace servers::cloud {

struct ApiRequest {
  std::string target;  // "/doc/get"
  std::string body;
  std::string bearer;  // the session token, "" when none
  std::string peer;    // the client's address, for rate limits
};

struct ApiResponse {
  int status = 200;
  std::string body;
};

// Wire error codes (the "code" of an error reply).
namespace codes {
inline constexpr const char* Unauthenticated = "unauthenticated";
inline constexpr const char* PermissionDenied = "permission-denied";
inline constexpr const char* NotFound = "not-found";
inline constexpr const char* AlreadyExists = "already-exists";
inline constexpr const char* InvalidArgument = "invalid-argument";
inline constexpr const char* RateLimited = "rate-limited";
inline constexpr const char* TooLarge = "too-large";
inline constexpr const char* Failed = "failed";
inline constexpr const char* Internal = "internal";
}  // namespace codes

class CloudService;
struct ListenerHub;

// One listener connection. Frames in:
//   {"op":"sub","id":N,"path":P,"token":T}  listen under the session T (absent: anonymous)
//   {"op":"unsub","id":N}
//   {"op":"push","token":PUSHTOKEN}           receive push messages for this token
//   {"op":"ping"}
// Frames out:
//   {"op":"snap","id":N,"exists":B,"fields":{...}}
//   {"op":"error","id":N,"code":C,"message":M}   (the subscription is gone)
//   {"op":"push","message":{"from","title","body","data"}}
//   {"op":"pong"}   and   {"op":"error","id":0,...} for a frame that cannot be read
// send is called from service threads, one frame at a time per channel, and must not block.
class Channel : public std::enable_shared_from_this<Channel> {
public:
  Channel(CloudService& service, std::function<void(std::string frame)> send, std::string peer);
  ~Channel();
  void HandleFrame(const std::string& frame);
  void Close();  // no frame is sent after it returns

private:
  friend struct ListenerHub;
  friend class CloudService;
  void Send(std::string frame);
  CloudService& _service;
  std::mutex _sendMutex;
  std::function<void(std::string)> _send;
  std::string _peer;
  bool _closed = false;
};

class CloudService {
public:
  // Opens the store named by settings.database. Null with *error when it cannot.
  static std::unique_ptr<CloudService> Open(ServiceSettings settings, std::string* error);
  CloudService(ServiceSettings settings, std::unique_ptr<Store> store);
  ~CloudService();
  CloudService(const CloudService&) = delete;
  CloudService& operator=(const CloudService&) = delete;

  ApiResponse Handle(const ApiRequest& request);
  // The page of a recovery link, answered as HTML: GET /auth/reset?token=T shows the form, POST
  // /auth/reset with its form body (token, password, confirm) sets the new password. A bad, used or
  // expired link is a page that says so.
  ApiResponse ResetPasswordPage(bool post, const std::string& target, const std::string& body, const std::string& peer);
  std::shared_ptr<Channel> OpenChannel(std::function<void(std::string frame)> send, std::string peer);

  // Expires registrations whose time-to-live has passed and deletes accounts flagged for
  // deletion; the servers run it on a timer, tests call it.
  void Sweep();

  std::int64_t NowMs() const;
  void SetClock(std::function<std::int64_t()> clock);  // tests
  const ServiceSettings& Settings() const { return _settings; }
  Store& GetStore() { return *_store; }

  // Test hook: the account uid has proven (by a verified platform sign-in) that it owns the
  // platform account platformId, whose user document is objectId. This service has no platform
  // sign-in, so only tests create such links; without one no platform record is ever returned.
  void LinkVerifiedPlatformAccount(const std::string& uid, const std::string& platformId, const std::string& objectId);

  struct Impl;

private:
  ServiceSettings _settings;
  std::unique_ptr<Store> _store;
  std::unique_ptr<Impl> _impl;
  friend class Channel;
};

}  // namespace servers::cloud
