/*
 * Turns CloudClient calls into JSON requests and frames for a CloudTransport and queues what comes
 * back for the caller's thread. Requests go through Send, whose reply handler completes the
 * operation handle on a transport thread. OnFrame and OnChannelState, also on transport threads,
 * fill the queues that Service drains into callbacks. _mutex guards the session, the listeners and
 * the queues, and is released before a callback runs or the transport is called.
 */
#include "platform/cloud/ProtocolClient.h"

#include "platform/base/Log.h"
#include "platform/cloud/WireFormat.h"
#include "platform/crypto/SecureRandom.h"
#include "platform/json/JsonReader.h"

namespace platform::cloud {

namespace {

CloudHandle Finished(CloudError error, std::string message) {
  auto operation = std::make_shared<CloudOperation>();
  CloudResult result;
  result.error = error;
  result.message = std::move(message);
  operation->Complete(std::move(result));
  return operation;
}

// Strips at most one slash at each end: "/UserData/abc/" becomes "UserData/abc". The second
// emptiness test matters for "/", which is empty after the first step.
std::string NormalisePath(std::string path) {
  if (!path.empty() && path.front() == '/') path.erase(0, 1);
  if (!path.empty() && path.back() == '/') path.pop_back();
  return path;
}

// A reply body as JSON; null when it is not an object.
Json ParseReply(const std::string& body) {
  if (body.empty() || !IsValidJson(body)) return nullptr;
  Json reply = Json::parse(body, nullptr, false);
  return reply.is_object() ? reply : Json(nullptr);
}

}  // namespace

// A code not listed here, or an empty one, becomes Internal. NotReady and Network have no code
// because the client sets them itself.
CloudError ErrorFromCode(const std::string& code) {
  if (code == "unauthenticated") return CloudError::Unauthenticated;
  if (code == "permission-denied") return CloudError::PermissionDenied;
  if (code == "not-found") return CloudError::NotFound;
  if (code == "already-exists") return CloudError::AlreadyExists;
  if (code == "invalid-argument") return CloudError::InvalidArgument;
  if (code == "rate-limited") return CloudError::RateLimited;
  if (code == "too-large") return CloudError::TooLarge;
  if (code == "failed") return CloudError::Failed;
  return CloudError::Internal;
}

// Readiness is asked for once, here. Other methods read _readiness and _pushToken without the
// mutex because neither changes after construction.
ProtocolClient::ProtocolClient(std::unique_ptr<CloudTransport> transport)
    : _transport(std::move(transport)), _pushToken(SecureRandomHex(32)) {
  _readiness = _transport->CheckReadiness();
  if (_readiness != Readiness::Available) Log::Error("cloud: the backend client is not ready: ", ToString(_readiness));
}

// The transport's threads may call back (and send frames through it) until it has joined them:
// the pointer stays set while it shuts down.
ProtocolClient::~ProtocolClient() {
  // reset() would clear the pointer before deleting, so the transport is deleted through get();
  // release() then keeps it from being deleted a second time.
  delete _transport.get();
  (void)_transport.release();
}

// Returns the handle at once and completes it later from the transport's callback; kind selects
// which reply fields are read. The callback shares ownership of the operation, so a caller may
// drop its handle early. It also uses this, so the destructor shuts the transport down while the
// other members still exist.
CloudHandle ProtocolClient::Send(const std::string& target, std::string body, Reply kind, bool withSession) {
  if (_readiness != Readiness::Available) return Finished(CloudError::NotReady, ToString(_readiness));
  auto operation = std::make_shared<CloudOperation>();
  ApiCall call{target, std::move(body), {}};
  if (withSession) {
    std::lock_guard lock(_mutex);
    call.bearer = _token;  // the session of this moment, whatever happens later
  }
  _transport->Request(std::move(call), [this, operation, kind](int status, std::string body) {
    CloudResult result;
    Json reply = ParseReply(body);
    // Status 0 means that no reply came; body then holds the reason if there is one, such as "the
    // client was closed" from the embedded transport.
    if (status == 0) {
      result.error = CloudError::Network;
      result.message = body.empty() ? "the service could not be reached" : body;
    } else if (status != 200) {
      // Error replies have the form {"error": {"code": ..., "message": ...}}. Code "not-found"
      // gives NotFound with the service's message; a 502 without such an object gives Internal and
      // "HTTP 502".
      const Json& error = reply.is_object() ? reply.value("error", Json()) : Json();
      result.error = error.is_object() ? ErrorFromCode(error.value("code", "")) : CloudError::Internal;
      result.message = error.is_object() ? error.value("message", "") : "HTTP " + std::to_string(status);
    } else if (reply.is_null()) {
      result.error = CloudError::Network;
      result.message = "the reply was not readable";
    } else {
      switch (kind) {
        case Reply::Auth: {
          result.userId = reply.value("userId", "");
          std::string token = reply.value("token", "");
          if (result.userId.empty() || token.empty()) {
            result.error = CloudError::Internal;
            result.message = "the sign-in reply had no session";
          } else {
            // The session is stored before Complete runs, so it is in place for CurrentUserId()
            // and later requests when Done() turns true.
            std::lock_guard lock(_mutex);
            _token = token;
            _userId = result.userId;
          }
          break;
        }
        case Reply::Document:
        case Reply::Query:
          result.exists = reply.value("exists", false);
          result.fields = FieldsFromWire(reply.value("fields", Json::object()));
          result.documentId = reply.value("id", "");
          break;
        case Reply::Add:
          result.documentId = reply.value("id", "");
          break;
        case Reply::Write:
          break;
        case Reply::List: {
          // Entries without a text id are skipped and do not fail the whole list.
          const Json& documents = reply.value("documents", Json::array());
          if (documents.is_array())
            for (const Json& document : documents)
              if (document.is_object() && document.value("id", Json()).is_string())
                result.documents.emplace_back(document["id"].get<std::string>(),
                                              FieldsFromWire(document.value("fields", Json::object())));
          result.truncated = reply.value("truncated", false);
          break;
        }
        case Reply::Function: {
          // The function's reply is text inside the JSON reply: {"result": "[1,2]"} gives json
          // "[1,2]". A result of another type fails the call.
          const Json& text = reply.value("result", Json());
          if (!text.is_string()) {
            result.error = CloudError::Failed;
            result.message = "the function's result is not text";
          } else {
            result.json = text.get<std::string>();
          }
          break;
        }
      }
    }
    operation->Complete(std::move(result));
  });
  return operation;
}

// SignUp and SignIn send no bearer, even when an account is signed in; a successful reply replaces
// that session in Send.
CloudHandle ProtocolClient::SignUp(const std::string& email, const std::string& password) {
  return Send("/auth/signup", Json{{"email", email}, {"password", password}}.dump(), Reply::Auth, false);
}

CloudHandle ProtocolClient::SignIn(const std::string& email, const std::string& password) {
  return Send("/auth/signin", Json{{"email", email}, {"password", password}}.dump(), Reply::Auth, false);
}

void ProtocolClient::SignOut() {
  std::string token;
  {
    std::lock_guard lock(_mutex);
    // Taking the token out under the lock signs out locally at once; the copy is then used to
    // revoke the session on the service.
    token.swap(_token);
    _userId.clear();
  }
  if (token.empty() || _readiness != Readiness::Available) return;
  _transport->Request({"/auth/signout", "{}", token}, [](int, std::string) {});
}

std::string ProtocolClient::CurrentUserId() const {
  std::lock_guard lock(_mutex);
  return _userId;
}

CloudHandle ProtocolClient::Get(const std::string& documentPath) {
  return Send("/doc/get", Json{{"path", NormalisePath(documentPath)}}.dump(), Reply::Document);
}

CloudHandle ProtocolClient::Set(const std::string& documentPath, const Fields& fields) {
  return Send("/doc/set", Json{{"path", NormalisePath(documentPath)}, {"fields", ToWire(fields)}}.dump(), Reply::Write);
}

CloudHandle ProtocolClient::Add(const std::string& collectionPath, const Fields& fields) {
  return Send("/doc/add", Json{{"collection", NormalisePath(collectionPath)}, {"fields", ToWire(fields)}}.dump(),
              Reply::Add);
}

CloudHandle ProtocolClient::Update(const std::string& documentPath, const Fields& fields) {
  return Send("/doc/update", Json{{"path", NormalisePath(documentPath)}, {"fields", ToWire(fields)}}.dump(),
              Reply::Write);
}

CloudHandle ProtocolClient::QueryEqual(const std::string& collectionPath, const std::string& field,
                                       const std::string& text) {
  return Send("/doc/query",
              Json{{"collection", NormalisePath(collectionPath)}, {"field", field}, {"value", text}}.dump(),
              Reply::Query);
}

CloudHandle ProtocolClient::List(const std::string& collectionPath) {
  return Send("/doc/list", Json{{"collection", NormalisePath(collectionPath)}}.dump(), Reply::List);
}

CloudHandle ProtocolClient::LogAnalytics(const Value::List& events) {
  return Send("/analytics/log", Json{{"events", ToWire(Value(events))}}.dump(), Reply::Write);
}

CloudHandle ProtocolClient::Call(const std::string& function, const Fields& request) {
  return Send("/fn/" + function, Json{{"data", ToWire(request)}}.dump(), Reply::Function);
}

// ---- listeners and push ------------------------------------------------------------------------

std::string ProtocolClient::SubscribeFrame(ListenerId id, const std::string& path, const std::string& bearer) const {
  Json frame{{"op", "sub"}, {"id", id}, {"path", path}};
  if (!bearer.empty()) frame["token"] = bearer;
  return frame.dump();
}

void ProtocolClient::EnsureChannel() {
  {
    std::lock_guard lock(_mutex);
    // Testing and setting the flag under one lock starts the channel once, however many listeners
    // or push callbacks ask. StartChannel runs unlocked because OnChannelState takes _mutex.
    if (_channelStarted) return;
    _channelStarted = true;
  }
  _transport->StartChannel([this](std::string frame) { OnFrame(std::move(frame)); },
                           [this](bool up) { OnChannelState(up); });
}

ListenerId ProtocolClient::Listen(const std::string& documentPath, SnapshotCallback callback) {
  std::string path = NormalisePath(documentPath);
  ListenerId id;
  std::string frame;
  bool up;
  {
    std::lock_guard lock(_mutex);
    id = _nextListener++;
    // The token is kept with the listener, so subscribing again after a drop uses the session of
    // this call, not the current one.
    _listeners[id] = Listener{path, _token, std::move(callback)};
    frame = SubscribeFrame(id, path, _token);
    // Read in the same locked section that adds the listener, so no subscription is missed. If the
    // channel is down, the next OnChannelState(true) finds the listener and subscribes it; if it
    // is up, the frame is sent below, and one lost to a drop is replaced when the channel returns.
    up = _channelUp;
    // An unready client still returns an id, and its error is queued so that the callback gets it
    // from Service, not from inside Listen.
    if (_readiness != Readiness::Available) {
      DocumentSnapshot snapshot;
      snapshot.path = path;
      snapshot.error = CloudError::NotReady;
      snapshot.message = ToString(_readiness);
      _listeners[id].dead = true;
      _snapshotIds.push_back(id);
      _snapshots.push_back(std::move(snapshot));
      return id;
    }
  }
  EnsureChannel();
  if (up) _transport->SendFrame(std::move(frame));
  return id;
}

void ProtocolClient::StopListening(ListenerId id) {
  bool known;
  {
    std::lock_guard lock(_mutex);
    // After the erase, Service finds no callback for this id and discards snapshots already queued
    // for it.
    known = _listeners.erase(id) > 0;
  }
  if (known && _readiness == Readiness::Available) _transport->SendFrame(Json{{"op", "unsub"}, {"id", id}}.dump());
}

void ProtocolClient::StopAllListeners() {
  std::vector<ListenerId> ids;
  {
    std::lock_guard lock(_mutex);
    // The ids are copied first because StopListening takes _mutex itself and erases from the map.
    for (auto& [id, listener] : _listeners) ids.push_back(id);
  }
  for (ListenerId id : ids) StopListening(id);
}

void ProtocolClient::SetPushCallbacks(std::function<void(const std::string&)> onToken,
                                      std::function<void(const PushMessage&)> onMessage) {
  bool up;
  {
    std::lock_guard lock(_mutex);
    _onToken = std::move(onToken);
    _onMessage = std::move(onMessage);
    // Clearing the flag makes the next Service() announce the token to the new callback.
    _tokenAnnounced = false;
    up = _channelUp;
  }
  if (_readiness != Readiness::Available) return;
  EnsureChannel();
  if (up) _transport->SendFrame(Json{{"op", "push"}, {"token", _pushToken}}.dump());
}

void ProtocolClient::OnChannelState(bool up) {
  std::vector<std::string> frames;
  {
    std::lock_guard lock(_mutex);
    _channelUp = up;
    for (auto& [id, listener] : _listeners) {
      // A dead listener already has its final error queued or delivered, so it is neither
      // subscribed again nor told of drops.
      if (listener.dead) continue;
      if (up) {
        frames.push_back(SubscribeFrame(id, listener.path, listener.bearer));
      } else {
        // Not "does not exist": the channel is gone for now; fresh snapshots follow its return.
        DocumentSnapshot snapshot;
        snapshot.path = listener.path;
        snapshot.error = CloudError::Network;
        snapshot.message = "the listener channel dropped";
        _snapshotIds.push_back(id);
        _snapshots.push_back(std::move(snapshot));
      }
    }
    if (up && _onMessage) frames.push_back(Json{{"op", "push"}, {"token", _pushToken}}.dump());
  }
  for (std::string& frame : frames) _transport->SendFrame(std::move(frame));
}

void ProtocolClient::OnFrame(std::string text) {
  Json frame = ParseReply(text);
  if (frame.is_null()) {
    Log::Warning("cloud: unreadable listener frame dropped");
    return;
  }
  std::string op = frame.value("op", Json("")).is_string() ? frame.value("op", "") : "";
  std::lock_guard lock(_mutex);
  if (op == "push") {
    const Json& message = frame.value("message", Json::object());
    if (!message.is_object()) return;
    PushMessage push;
    push.from = message.value("from", Json("")).is_string() ? message.value("from", "") : "";
    push.title = message.value("title", Json("")).is_string() ? message.value("title", "") : "";
    push.body = message.value("body", Json("")).is_string() ? message.value("body", "") : "";
    push.data = FieldsFromWire(message.value("data", Json::object()));
    _pushes.push_back(std::move(push));
    return;
  }
  if (op != "snap" && op != "error") return;
  const Json& idValue = frame.value("id", Json());
  if (!idValue.is_number_integer()) return;
  ListenerId id = idValue.get<ListenerId>();
  auto it = _listeners.find(id);
  // An unknown id is normal: the frame may have been on its way when StopListening ran. An error
  // with id 0 belongs to no listener and is only logged.
  if (it == _listeners.end()) {
    if (op == "error" && id == 0)
      Log::Warning("cloud: the service refused a listener frame: ", frame.value("message", Json("")).dump());
    return;
  }
  DocumentSnapshot snapshot;
  snapshot.path = it->second.path;
  if (op == "snap") {
    snapshot.exists = frame.value("exists", false);
    snapshot.fields = FieldsFromWire(frame.value("fields", Json::object()));
  } else {
    const Json& code = frame.value("code", Json(""));
    snapshot.error = ErrorFromCode(code.is_string() ? code.get<std::string>() : "");
    const Json& message = frame.value("message", Json(""));
    snapshot.message = message.is_string() ? message.get<std::string>() : "";
    // An error frame ends the subscription, but the listener stays in the map so that Service can
    // still find its callback for this snapshot.
    it->second.dead = true;
  }
  // The two queues run in parallel: entry i of one belongs to entry i of the other, so both are
  // filled and swapped together under the lock.
  _snapshotIds.push_back(id);
  _snapshots.push_back(std::move(snapshot));
}

// Swaps the queues out under the lock and runs the callbacks without it, so a callback may call
// Listen or StopListening; frames that arrive meanwhile wait for the next call. The order is
// token, snapshots, push messages.
void ProtocolClient::Service() {
  std::deque<DocumentSnapshot> snapshots;
  std::deque<ListenerId> ids;
  std::deque<PushMessage> pushes;
  std::function<void(const std::string&)> onToken;
  std::function<void(const PushMessage&)> onMessage;
  {
    std::lock_guard lock(_mutex);
    snapshots.swap(_snapshots);
    ids.swap(_snapshotIds);
    pushes.swap(_pushes);
    if (_onToken && !_tokenAnnounced) {
      _tokenAnnounced = true;
      onToken = _onToken;
    }
    onMessage = _onMessage;
  }
  if (onToken) onToken(_pushToken);
  for (std::size_t i = 0; i < snapshots.size(); ++i) {
    SnapshotCallback callback;
    {
      // A listener stopped by an earlier callback of this drain gets nothing more.
      std::lock_guard lock(_mutex);
      auto it = _listeners.find(ids[i]);
      if (it == _listeners.end()) continue;
      // Copied because the callback may stop its own listener, which erases the stored one while
      // it runs.
      callback = it->second.callback;
    }
    if (callback) callback(snapshots[i]);
  }
  if (onMessage)
    for (const PushMessage& push : pushes) onMessage(push);
}

}  // namespace platform::cloud
