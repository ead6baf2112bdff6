/*
 * Runs backend requests and live document listeners for the program and brings their results to
 * the main thread. A typical operation creates a handle, cancels it if the layer is not ready, and
 * otherwise sends the request and gives it to Track, which parks it in _pending until Update
 * drains it. Init must come first: it starts the readiness check that later sets _client and the
 * ready flag together. Listeners take a second path, from the client's Service call in Update to
 * the snapshot handlers, which raise events. The listener maps hold the ids needed to stop each
 * registration.
 */
#include "backend/layer/FirebaseAsyncOperationsLayer.h"

#include <algorithm>
#include <utility>

#include "platform/base/Log.h"
#include "platform/engine/GameObject.h"
#include "platform/phone/CrashKeys.h"

using platform::cloud::CloudHandle;
using platform::cloud::CloudResult;
using platform::cloud::DocumentSnapshot;
using platform::cloud::Readiness;

// Set by Init and cleared by the destructor, so it is null before the first Init.
FirebaseAsyncOperationsLayer* FirebaseAsyncOperationsLayer::Instance = nullptr;

namespace {

// The backend's paths carry no leading or trailing "/"; callers write some with them
// ("/Settings/CensoredWords", ".../ExtraData/GameStats/").
std::string NormalisePath(const std::string& path) {
  // Trims from both ends and keeps inner slashes: "/Settings/CensoredWords" starts at index 1 and
  // becomes "Settings/CensoredWords". A path made only of slashes ends with begin equal to end and
  // gives an empty string.
  std::size_t begin = 0;
  std::size_t end = path.size();
  while (begin < end && path[begin] == '/') ++begin;
  while (end > begin && path[end - 1] == '/') --end;
  return path.substr(begin, end - begin);
}

}  // namespace

FirebaseAsyncOperationsLayer::~FirebaseAsyncOperationsLayer() {
  // If another layer has since run Init, Instance points to that one and must stay.
  if (Instance == this) Instance = nullptr;
  // The client may outlive the layer: nothing of it may call back into a layer that is gone.
  if (_pushCallbacksSet) BackendClientRef->SetPushCallbacks(nullptr, nullptr);
  if (_client) _client->StopAllListeners();
}

// ---- readiness ----------------------------------------------------------------------------------------

void FirebaseAsyncOperationsLayer::Init() {
  // Done before the early return below, so calling Init again makes this layer the current one
  // without starting another check or setting the push callbacks twice.
  Instance = this;
  Object().DontDestroyOnLoad();
  // The three conditions cover a check that is running, one that passed and one that failed.
  if (_checkingReadiness || IsReadyForFirebaseOperations || dependenciesErrorMsg) return;  // no second check
  _checkingReadiness = true;
  if (BackendClientRef) {
    _pushCallbacksSet = true;
    // The push client reports its token from the backend client's pump, on the main thread.
    BackendClientRef->SetPushCallbacks(
        [this](const std::string& token) {
          // Stored before the event, so a subscriber that calls PushToken() already sees the new
          // value.
          _pushToken = token;
          EPushTokenReceived(token);
        },
        [this](const platform::cloud::PushMessage& message) { EPushMessageReceived(message.from); });
  }
  // Asked once right away: if the client already has its answer, the layer is ready, or has
  // failed, before Init returns.
  CheckReadiness();
}

void FirebaseAsyncOperationsLayer::CheckReadiness() {
  // Update calls this every frame; once an answer has been taken, the cleared flag makes it return
  // here.
  if (!_checkingReadiness) return;
  if (!BackendClientRef) {
    _checkingReadiness = false;
    dependenciesErrorMsg = "Could not resolve all Firebase dependencies: NoClient";
    platform::Log::Error(*dependenciesErrorMsg);
    return;
  }
  const Readiness readiness = BackendClientRef->GetReadiness();
  // The flag stays set, so the next frame asks again.
  if (readiness == Readiness::Checking) return;
  _checkingReadiness = false;
  if (readiness != Readiness::Available) {
    dependenciesErrorMsg = std::string("Could not resolve all Firebase dependencies: ") + platform::cloud::ToString(readiness);
    platform::Log::Error(*dependenciesErrorMsg);
    return;
  }
  // _client is set only here, together with the ready flag. Operations test just the flag and then
  // use _client without a null check, so the two must not be separated.
  _client = BackendClientRef;
  IsReadyForFirebaseOperations = true;
}

void FirebaseAsyncOperationsLayer::Update() {
  CheckReadiness();
  // Listener callbacks run before the handles finish, so code reacting to a finished handle sees
  // the listener state of the same frame. A client accepted by the check just above is already
  // serviced in this frame.
  if (_client) _client->Service();  // listener snapshots and push messages, as callbacks, here
  _pending.Drain();
}

// ---- handles ------------------------------------------------------------------------------------------

FirebaseProcessHandle FirebaseAsyncOperationsLayer::NewProcess(FirebaseProcess::ProcessTypes type) {
  auto process = std::make_shared<FirebaseProcess>();
  process->_processType = type;
  return process;
}

FirebaseProcessHandle FirebaseAsyncOperationsLayer::CancelDBOperation(FirebaseProcessHandle process) {
  // The handle is finished before the caller receives it, so callers must be ready for a result
  // that is there at once.
  process->Finish(false);
  platform::CrashKeys::SetCustomKey("firebaseDependenciesErrorMsg", dependenciesErrorMsg.value_or(""));
  return process;
}

// Three cases decide the outcome. A failed request never reaches complete; a successful one
// without complete counts as success; otherwise complete fills the result fields and its return
// value decides.
FirebaseProcessHandle FirebaseAsyncOperationsLayer::Track(
    FirebaseProcessHandle process, CloudHandle request,
    std::function<bool(FirebaseProcess&, const CloudResult&)> complete) {
  // The callback holds its own share of the handle, so the operation still finishes when the
  // caller has dropped it, as SendMessageToUser does.
  _pending.Add(std::move(request), [process, complete = std::move(complete)](const CloudResult& result) {
    bool success = false;
    if (result.Ok()) success = complete ? complete(*process, result) : true;
    if (!success) {
      // A reply that cannot be used leaves every result field empty.
      process->_resultJSON.reset();
      process->_resultObject = DocumentValue();
      process->_resultDict.reset();
    }
    // Comes last, so that the result fields are final by the time the handle reads as finished.
    process->Finish(success);
  });
  return process;
}

// ---- account ------------------------------------------------------------------------------------------

FirebaseProcessHandle FirebaseAsyncOperationsLayer::FirebaseEmailSignUp(const std::string& email, const std::string& password) {
  auto process = NewProcess(FirebaseProcess::ProcessTypes::LoginAction);
  if (!IsReadyForFirebaseOperations) return CancelDBOperation(process);
  // The id comes from this request's own result, so it belongs to the account just created
  // whatever CurrentUserID returns when the reply is drained.
  return Track(process, _client->SignUp(email, password), [](FirebaseProcess& p, const CloudResult& result) {
    p._resultDict = DocumentMap{{"userDataPointer", result.userId}};
    return true;
  });
}

FirebaseProcessHandle FirebaseAsyncOperationsLayer::FirebaseEmailLogin(const std::string& email, const std::string& password) {
  auto process = NewProcess(FirebaseProcess::ProcessTypes::LoginAction);
  if (!IsReadyForFirebaseOperations) return CancelDBOperation(process);
  return Track(process, _client->SignIn(email, password), [](FirebaseProcess& p, const CloudResult& result) {
    p._resultDict = DocumentMap{{"userDataPointer", result.userId}};
    return true;
  });
}

// Ends with Success false on both paths; only the not-ready path also sets the crash-report key.
FirebaseProcessHandle FirebaseAsyncOperationsLayer::FacebookLogin(const std::string&) {
  auto process = NewProcess(FirebaseProcess::ProcessTypes::LoginAction);
  if (!IsReadyForFirebaseOperations) return CancelDBOperation(process);
  process->Finish(false);
  return process;
}

FirebaseProcessHandle FirebaseAsyncOperationsLayer::AppleAuthLogin(const std::string&, const std::string&, const std::string&) {
  auto process = NewProcess(FirebaseProcess::ProcessTypes::LoginAction);
  if (!IsReadyForFirebaseOperations) return CancelDBOperation(process);
  process->Finish(false);
  return process;
}

void FirebaseAsyncOperationsLayer::Logout() {
  // Without a client, before readiness, there is no one to sign out and the call does nothing.
  if (_client && !_client->CurrentUserId().empty()) _client->SignOut();
}

std::string FirebaseAsyncOperationsLayer::CurrentUserID() const { return _client ? _client->CurrentUserId() : std::string(); }

// The write replaces the whole document, so a user has one token at a time: the one registered
// last.
FirebaseProcessHandle FirebaseAsyncOperationsLayer::RegisterForPush(const std::string& userID, const std::string& pushToken) {
  return SetDBRef(PUSH_TOKENS_REF + userID, FCMTokenObject{pushToken}.Serialize(), false);
}

// ---- documents ----------------------------------------------------------------------------------------

FirebaseProcessHandle FirebaseAsyncOperationsLayer::GetObjectFromFirestore(const std::string& documentPath) {
  auto process = NewProcess();
  if (!IsReadyForFirebaseOperations) return CancelDBOperation(process);
  return Track(process, _client->Get(NormalisePath(documentPath)), [](FirebaseProcess& p, const CloudResult& result) {
    // Returning true for a missing document lets callers tell "not there" from "could not be
    // read"; they must test the dictionary before using it.
    if (result.exists) p._resultDict = result.fields;
    return true;
  });
}

FirebaseProcessHandle FirebaseAsyncOperationsLayer::GetFieldAsRawJSONFromRef(const std::string& documentPathAndField) {
  auto process = NewProcess();
  if (!IsReadyForFirebaseOperations) return CancelDBOperation(process);
  const std::string path = NormalisePath(documentPathAndField);
  // "Settings/CensoredWords/list" splits into the document "Settings/CensoredWords" and the field
  // "list". Slashes at the ends are trimmed first, so a trailing one does not produce an empty
  // field name. Text without any "/" has no document part and fails here, before a request is
  // sent.
  const std::size_t split = path.rfind('/');
  if (split == std::string::npos || split == 0 || split + 1 >= path.size()) {
    platform::Log::Warning("!@! A field read needs a document path and a field name: ", documentPathAndField);
    process->Finish(false);
    return process;
  }
  std::string field = path.substr(split + 1);
  return Track(process, _client->Get(path.substr(0, split)),
               [field = std::move(field)](FirebaseProcess& p, const CloudResult& result) {
                 if (!result.exists) return false;
                 const DocumentValue* value = result.fields.Find(field);
                 if (!value) return false;
                 // Set for a value of any type, while the JSON text is set only for text. A number
                 // therefore succeeds with no JSON text, and callers that want text must check for
                 // it.
                 p._resultObject = *value;
                 if (value->IsText()) p._resultJSON = value->AsText();
                 return true;
               });
}

FirebaseProcessHandle FirebaseAsyncOperationsLayer::QueryFirestore(const std::string& collection, const std::string& fieldPath,
                                                                   const std::string& value, std::int32_t /*queryLimit*/) {
  auto process = NewProcess();
  if (!IsReadyForFirebaseOperations) return CancelDBOperation(process);
  // Always one document: the backend allows this one query shape only.
  return Track(process, _client->QueryEqual(NormalisePath(collection), fieldPath, value),
               [](FirebaseProcess& p, const CloudResult& result) {
                 // No match is a failure here, unlike GetObjectFromFirestore, where a missing
                 // document still succeeds.
                 if (!result.exists) return false;
                 p._resultDict = result.fields;
                 return true;
               });
}

FirebaseProcessHandle FirebaseAsyncOperationsLayer::SetDBRef(const std::string& path, const DocumentMap& map, bool addAsBranch) {
  auto process = NewProcess();
  if (!IsReadyForFirebaseOperations) return CancelDBOperation(process);
  const std::string normalised = NormalisePath(path);
  // A write has no reply to read, so no completion is passed and the request's own outcome decides
  // Success.
  return Track(process, addAsBranch ? _client->Add(normalised, map) : _client->Set(normalised, map), nullptr);
}

FirebaseProcessHandle FirebaseAsyncOperationsLayer::UpdateDBRef(const std::string& documentPath, DocumentMap& map) {
  auto process = NewProcess();
  if (!IsReadyForFirebaseOperations) return CancelDBOperation(process);
  // A DatabaseIncrement is stored as the backend's increment marker already (DocumentValue.h), so the
  // caller's map holds what is sent.
  return Track(process, _client->Update(NormalisePath(documentPath), map), nullptr);
}

FirebaseProcessHandle FirebaseAsyncOperationsLayer::ExecuteCloudFunction(const std::string& functionName,
                                                                         const DocumentMap& request) {
  auto process = NewProcess();
  if (!IsReadyForFirebaseOperations) return CancelDBOperation(process);
  return Track(process, _client->Call(functionName, request), [](FirebaseProcess& p, const CloudResult& result) {
    // The reply is passed on as text; parsing it is left to the caller.
    p._resultJSON = result.json;
    return true;
  });
}

// ---- listeners ----------------------------------------------------------------------------------------

void FirebaseAsyncOperationsLayer::RegisterMessageListener(const std::string& playerID) {
  // The old registration is stopped before anything else, so two inboxes are never followed at
  // once. The id returns to 0, meaning none, before the early returns, so HasMessageListener is
  // false after an empty id or a missing client.
  if (_messageListener != 0) {
    if (_client) _client->StopListening(_messageListener);
    _messageListener = 0;
  }
  if (playerID.empty()) return;
  if (!_client) {
    platform::Log::Warning("!@! The inbox cannot be followed before the backend is ready");
    return;
  }
  // The id is captured by value because the callback runs long after the caller's string may be
  // gone.
  _messageListener = _client->Listen(USER_MESSAGE_ENDPOINT_REF + playerID,
                                     [this, playerID](const DocumentSnapshot& snapshot) { OnMessageSnapshot(playerID, snapshot); });
}

void FirebaseAsyncOperationsLayer::OnMessageSnapshot(const std::string& playerID, const DocumentSnapshot& snapshot) {
  if (snapshot.IsError()) {
    platform::Log::Warning("!@! The inbox listener failed (", platform::cloud::ToString(snapshot.error), "): ", snapshot.message);
    return;
  }
  if (!snapshot.exists) {
    // The new document is empty and so has no messageType; a snapshot of it raises no event.
    CreateUserMessagesEndpoint(playerID);
    return;
  }
  FirestoreUserMessagesData data;
  // A missing field and one of another type both read as empty text, so a malformed document
  // cannot break the handler.
  const auto text = [&](const char* key) {
    const DocumentValue* value = snapshot.fields.Find(key);
    return value && value->IsText() ? value->AsText() : std::string();
  };
  data.senderID = text("senderID");
  data.messageType = text("messageType");
  data.message = text("message");
  // An empty or cleared inbox stops here. Nothing remembers which messages were raised, so every
  // snapshot that still holds a message raises it again until the inbox is cleared or overwritten.
  if (!data.messageType.empty()) EMessageReceived(data.senderID, data.messageType, data.message);
}

FirebaseProcessHandle FirebaseAsyncOperationsLayer::CreateUserMessagesEndpoint(const std::string& playerID) {
  return SetDBRef(USER_MESSAGE_ENDPOINT_REF + playerID, DocumentMap{}, false);
}

void FirebaseAsyncOperationsLayer::SendMessageToUser(const std::string& senderID, const std::string& targetID,
                                                     const std::string& messageType, const std::string& message) {
  // An inbox holds a single message: this replaces whatever the target has not yet cleared. The
  // handle is dropped, so the sender does not learn whether the write succeeded.
  SetDBRef(USER_MESSAGE_ENDPOINT_REF + targetID,
           DocumentMap{{"messageType", messageType}, {"message", message}, {"senderID", senderID}}, false);
}

// Empties the document but keeps it in existence, so the listener does not take the missing-inbox
// branch and create it again.
FirebaseProcessHandle FirebaseAsyncOperationsLayer::ClearUserMessages(const std::string& playerID) {
  return SetDBRef(USER_MESSAGE_ENDPOINT_REF + playerID, DocumentMap{}, false);
}

void FirebaseAsyncOperationsLayer::AddUserOnlineStateListener(const std::string& userID) {
  // A stored state was delivered by a registration for this id, and RemoveUserOnlineStateListener
  // drops both together, so there is normally no need to register again. The test comes before the
  // client check because the answer needs no client.
  if (const auto known = _userLastKnownOnlineStateByID.find(userID); known != _userLastKnownOnlineStateByID.end()) {
    const FirestoreUserOnlineStateData state = known->second;  // a subscriber may change the map
    EUserOnlineStateChanged(userID, state);
    return;
  }
  if (!_client) {
    platform::Log::Warning("!@! A presence cannot be followed before the backend is ready");
    return;
  }
  // Reached with an existing registration when no state has been stored yet, for example while the
  // first snapshot is awaited. Overwriting the map entry without stopping it would lose the old
  // listener id and leave two listeners running.
  StopOnlineStateRegistration(userID);
  _userOnlineStateListenersByID[userID] = _client->Listen(
      USER_ONLINE_STATE_REF + userID, [this, userID](const DocumentSnapshot& snapshot) { OnOnlineStateSnapshot(userID, snapshot); });
}

void FirebaseAsyncOperationsLayer::OnOnlineStateSnapshot(const std::string& userID, const DocumentSnapshot& snapshot) {
  if (snapshot.IsError()) {
    platform::Log::Warning("!@! The presence listener of ", userID, " failed (", platform::cloud::ToString(snapshot.error),
                           "): ", snapshot.message);
    return;
  }
  FirestoreUserOnlineStateData state;
  if (!snapshot.exists) {
    // Unknown user (or deleted): offline now, and nothing stored, so a later request registers again.
    state.updated = GetCurrentTimestamp();
    EUserOnlineStateChanged(userID, state);
    return;
  }
  // An absent "online" leaves the default 0, offline, without a warning. The integer 1 and the
  // double 1.0 both read as 1, while the text "1" cannot be narrowed and is logged.
  if (const DocumentValue* online = snapshot.fields.Find("online")) {
    if (auto number = DocumentValues::NarrowToInt32(*online)) {
      state.online = *number;
    } else {
      platform::Log::Warning("!@! The presence of ", userID, " holds an unreadable \"online\"; read as offline");
    }
  }
  // A missing "updated", or one that is not a timestamp, leaves the default timestamp and does not
  // reject the presence.
  if (const DocumentValue* updated = snapshot.fields.Find("updated"); updated && updated->IsTimestamp()) {
    state.updated = updated->AsTimestamp();
  }
  // Stored before the event: a subscriber that asks for this id again gets the new state, and one
  // that removes the id does not have its removal undone by a later store.
  _userLastKnownOnlineStateByID[userID] = state;
  EUserOnlineStateChanged(userID, state);
}

void FirebaseAsyncOperationsLayer::StopOnlineStateRegistration(const std::string& userID) {
  const auto found = _userOnlineStateListenersByID.find(userID);
  if (found == _userOnlineStateListenersByID.end()) return;
  if (_client) _client->StopListening(found->second);
  _userOnlineStateListenersByID.erase(found);
}

void FirebaseAsyncOperationsLayer::RemoveUserOnlineStateListener(const std::string& userID) {
  if (!_userOnlineStateListenersByID.contains(userID)) return;
  StopOnlineStateRegistration(userID);
  _userLastKnownOnlineStateByID.erase(userID);
}

void FirebaseAsyncOperationsLayer::RemoveAllUserOnlineStateListeners() {
  // The ids are copied first because each removal erases from the map being walked, which would
  // invalidate the loop's iterator. The copies also keep the id alive:
  // RemoveUserOnlineStateListener still uses it after its map entry is gone.
  std::vector<std::string> ids;
  for (const auto& [id, listener] : _userOnlineStateListenersByID) ids.push_back(id);
  for (const auto& id : ids) RemoveUserOnlineStateListener(id);
}

// Only ever removes. With A, B and C registered and B and D to keep, A and C are stopped, B
// continues and D is not registered. An empty list removes every registration.
void FirebaseAsyncOperationsLayer::ClearUnneededUserOnlineStateListeners(const std::vector<std::string>& userIDsToKeep) {
  std::vector<std::string> ids;
  for (const auto& [id, listener] : _userOnlineStateListenersByID)
    if (std::find(userIDsToKeep.begin(), userIDsToKeep.end(), id) == userIDsToKeep.end()) ids.push_back(id);
  for (const auto& id : ids) RemoveUserOnlineStateListener(id);
}

void FirebaseAsyncOperationsLayer::SetPrivateGameRemovedListener(const std::string& roomName, const std::string& /*userID*/,
                                                                 bool doAdd) {
  if (!IsReadyForFirebaseOperations) return;
  const auto found = _privateGameListenersByRoomName.find(roomName);
  if (doAdd) {
    // A repeated add keeps the running registration, so one removal event is not raised twice.
    if (found != _privateGameListenersByRoomName.end()) return;
    _privateGameListenersByRoomName[roomName] = _client->Listen(
        PRIVATE_GAME_ROOMS_REF + roomName, [this, roomName](const DocumentSnapshot& snapshot) { OnPrivateRoomSnapshot(roomName, snapshot); });
    return;
  }
  if (found == _privateGameListenersByRoomName.end()) return;
  // The listener id is read from the map entry, so the stop must come before the erase.
  _client->StopListening(found->second);
  _privateGameListenersByRoomName.erase(found);
}

void FirebaseAsyncOperationsLayer::OnPrivateRoomSnapshot(const std::string& roomName, const DocumentSnapshot& snapshot) {
  if (snapshot.IsError()) {
    platform::Log::Warning("!@! The listener of private room ", roomName, " failed (", platform::cloud::ToString(snapshot.error),
                           "): ", snapshot.message);
    return;
  }
  // Snapshots of a room that still exists are ignored. The registration stays in place after the
  // event, until SetPrivateGameRemovedListener is called with doAdd false.
  if (!snapshot.exists) PrivateGameRoomRemoved(roomName);
}

// Since the entries and _messageListener stay, a room followed before still counts as registered
// and a second add for it does nothing, and known presences are still answered from the map
// although nothing updates them. This suits shutdown, not a pause that is resumed later.
void FirebaseAsyncOperationsLayer::RemoveAllListeners() {
  if (!_client) return;
  for (const auto& [id, listener] : _userOnlineStateListenersByID) _client->StopListening(listener);
  for (const auto& [room, listener] : _privateGameListenersByRoomName) _client->StopListening(listener);
  if (_messageListener != 0) _client->StopListening(_messageListener);
}
