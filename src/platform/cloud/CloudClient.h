#pragma once
// The client interface of the backend service (mavo-cloud): e-mail and password accounts,
// documents (get, set, add, update with increments, one equality query), live document
// listeners, callable server functions and push messages. Implementations:
// MakeEmbeddedClient (the service's own logic in-process on a SQLite file; EmbeddedClient.h)
// and MakeRemoteClient (HTTP and WebSocket to mavo-cloud; RemoteClient.h). Both behave alike:
// one shared test suite runs against both.
//
// Threading: call everything on one (main) thread. An operation returns at once a handle that
// the caller polls (Done()); the client's worker threads fill the handle and set Done last, so
// a caller that sees Done sees every result field. Listener snapshots, listener errors and push
// messages are queued by the workers and delivered as callbacks only from inside Service(), on
// the caller's thread, never from inside another call.
//
// Identity: the session of the account signed in when an operation is called is the one it
// runs under (a later sign-out or sign-in does not change it). Paths are relative to the root,
// without leading or trailing "/" ("UserData/abc", "UserData/abc/ExtraData/GameStats"); an even
// number of segments names a document, an odd number a collection.
//
// Index: [results] [listeners] [client]
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/cloud/Value.h"

namespace platform::cloud {

// ---- [results] ---------------------------------------------------------------------------------

enum class CloudError {
  None,
  NotReady,          // the client is not ready (Readiness() is not Available)
  Network,           // the service could not be reached or the reply was cut off
  Unauthenticated,   // not signed in, session expired, or wrong e-mail or password
  PermissionDenied,  // the access rules refuse this caller
  NotFound,          // a document (update), an account, a function or a sync code that does not exist
  AlreadyExists,     // sign-up of a known e-mail; a room name or code already taken
  InvalidArgument,   // a bad path, value, key or request
  RateLimited,       // too many attempts; try later
  TooLarge,          // the request is above the size limit
  Failed,            // a server function refused the request (its own reason)
  Internal,          // the service failed (logged there)
};
const char* ToString(CloudError error);

struct CloudResult {
  CloudError error = CloudError::None;
  std::string message;  // why, for logs ("" on success); never holds a secret

  std::string userId;     // SignUp, SignIn: the account's user id
  bool exists = false;    // Get: the document exists; Query: a document matched
  Fields fields;          // Get, Query: the document's fields
  std::string documentId; // Add: the generated id; Query: the matching document's id
  std::string json;       // Call: the server function's reply, JSON text
  // List: every document of the collection (id and fields) in path order; truncated when the
  // service sent only its first ones.
  std::vector<std::pair<std::string, Fields>> documents;
  bool truncated = false;

  bool Ok() const { return error == CloudError::None; }
};

// The handle of one operation. Shared by the caller and the client; it completes once and then
// never changes again. A caller that stops polling simply drops it.
class CloudOperation {
public:
  CloudOperation() = default;
  CloudOperation(const CloudOperation&) = delete;
  CloudOperation& operator=(const CloudOperation&) = delete;

  bool Done() const;
  bool Success() const { return Done() && _result.Ok(); }
  // Valid once Done() is true (before that: the empty default).
  const CloudResult& Result() const;

  // Blocks until done or the time passes (tests and tools; the game polls Done()).
  bool WaitForTests(std::chrono::milliseconds limit) const;

  // Implementations: fill once, from any thread.
  void Complete(CloudResult result);

private:
  struct Sync;
  CloudResult _result;
  std::shared_ptr<Sync> _sync = MakeSync();
  static std::shared_ptr<Sync> MakeSync();
};
using CloudHandle = std::shared_ptr<const CloudOperation>;

// ---- [listeners] -------------------------------------------------------------------------------

// One delivery for a live listener: the document as it is now, or an error frame (the listener
// was refused or its channel failed). An error is never "does not exist".
struct DocumentSnapshot {
  std::string path;
  CloudError error = CloudError::None;
  std::string message;  // error frames
  bool exists = false;
  Fields fields;
  bool IsError() const { return error != CloudError::None; }
};
using SnapshotCallback = std::function<void(const DocumentSnapshot&)>;
using ListenerId = std::uint64_t;  // 0 = none

// A push message addressed to this client's push token.
struct PushMessage {
  std::string from;  // the sender (a user id, or "mavo-cloud")
  std::string title;
  std::string body;
  Fields data;
};

// How the readiness check ended; Checking until it has.
enum class Readiness {
  Checking,
  Available,
  UnavailableBadAddress,  // the service address is not allowed (http only on loopback) or unreadable
  UnavailableStore,       // the embedded store could not be opened
};
const char* ToString(Readiness readiness);

// ---- [client] ----------------------------------------------------------------------------------

class CloudClient {
public:
  virtual ~CloudClient() = default;

  // -- readiness: starts once at creation; the answer never changes afterwards.
  virtual Readiness GetReadiness() const = 0;

  // -- accounts. Sign-up creates the account and signs it in; sign-up of a known e-mail fails
  // with AlreadyExists. Both: result userId. Operations called before sign-in run anonymously.
  virtual CloudHandle SignUp(const std::string& email, const std::string& password) = 0;
  virtual CloudHandle SignIn(const std::string& email, const std::string& password) = 0;
  // Signs out at once locally and revokes the session on the service.
  virtual void SignOut() = 0;
  // The signed-in user's id; "" when nobody is signed in.
  virtual std::string CurrentUserId() const = 0;

  // -- documents
  // exists false (and Success) for a document that does not exist.
  virtual CloudHandle Get(const std::string& documentPath) = 0;
  // Replaces the whole document (creates it when missing).
  virtual CloudHandle Set(const std::string& documentPath, const Fields& fields) = 0;
  // A new document with a generated id in the collection (result documentId).
  virtual CloudHandle Add(const std::string& collectionPath, const Fields& fields) = 0;
  // Changes only the listed fields; Increment values add on the service. NotFound when missing.
  virtual CloudHandle Update(const std::string& documentPath, const Fields& fields) = 0;
  // The first document of the collection whose field equals the text (limit 1). exists false
  // (and Success) when none matches.
  virtual CloudHandle QueryEqual(const std::string& collectionPath, const std::string& field,
                                 const std::string& text) = 0;

  // Every document directly in the collection (result documents). Only collections that everyone
  // may read in whole are open to this (the settings and the shop catalogue); others are refused.
  virtual CloudHandle List(const std::string& collectionPath) = 0;

  // -- app analytics: events, each a map {"event": name, "params": [{"name": key, and one of
  // "string" (text or null), "long" (integer), "double"}]}, kept by the service with the sender.
  // At most 50 a call; the service limits how many a sender may send a minute.
  virtual CloudHandle LogAnalytics(const Value::List& events) = 0;

  // -- server functions: the reply is JSON text (result json); a refusal is Failed with the
  // function's reason.
  virtual CloudHandle Call(const std::string& function, const Fields& request) = 0;

  // -- live listeners under the session signed in at the call. The first snapshot comes after
  // registration, then one per change. Stopping is immediate: nothing more is delivered for it.
  virtual ListenerId Listen(const std::string& documentPath, SnapshotCallback callback) = 0;
  virtual void StopListening(ListenerId id) = 0;
  virtual void StopAllListeners() = 0;

  // -- push messages. The token is this install's push address, created with the client; its
  // callback fires once from Service() when known. Messages for it arrive at OnPushMessage once
  // the token is written to "PushTokens/{own user id}" as {"p": token} (the game does that).
  // With the remote client they reach it only while its listener channel is up (the channel
  // registers the token when it connects): a push sent before that is lost, as a real push may be.
  virtual void SetPushCallbacks(std::function<void(const std::string& token)> onToken,
                                std::function<void(const PushMessage&)> onMessage) = 0;

  // The per-frame pump: raises queued snapshots and push messages as callbacks.
  virtual void Service() = 0;
};

// The game's client: the remote client for a service address ("http://127.0.0.1:7421"), or, for
// an empty address, the embedded service on "backend.db" in the data folder.
std::unique_ptr<CloudClient> MakeCloudClient(const std::string& serviceUrl);

}  // namespace platform::cloud
