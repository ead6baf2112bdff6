#pragma once
// The one object through which the program talks to the hosted backend: documents (read, field read,
// one equality query, set, add, partial update with server-side increments), live document listeners,
// callable server functions, e-mail and password accounts and the push-token document. It holds no game
// knowledge: paths, keys, requests and the reading of replies belong to its callers.
//
// Operations are called on the main thread and return at once a FirebaseProcess handle. When the layer
// is not ready (IsReadyForFirebaseOperations false), every operation below marked "cancels" returns a
// handle that has already finished with Success false, sends nothing, and sets the crash-report key
// "firebaseDependenciesErrorMsg" to dependenciesErrorMsg (empty while the check has not answered).
//
// Threading: the backend client completes requests on its own threads; the layer only hands each
// completion over to the main thread. Once a frame, in Update (before the frame's routines resume), it
// pumps the client (listener snapshots and push messages arrive there, on the main thread) and then
// finishes every handle whose request has completed, in the order the operations were started. So a
// handle's fields, the layer's maps and its events are written and raised only on the main thread.
//
// Index: [setup] [account] [documents] [listeners] [events] [tests]
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "backend/layer/DocumentValue.h"
#include "backend/layer/FirebaseProcess.h"
#include "backend/layer/PendingOperations.h"
#include "core/Event.h"
#include "platform/cloud/CloudClient.h"
#include "platform/engine/Component.h"

class FirebaseAsyncOperationsLayer : public platform::Component {
public:
  // The inbox document "UserMessages/" + user id.
  struct FirestoreUserMessagesData {
    std::string senderID;
    std::string messageType;
    std::string message;
  };
  // The presence document "UserOnlineState/" + user id.
  struct FirestoreUserOnlineStateData {
    std::int32_t online = 0;  // 1 = online
    DocumentTimestamp updated;
    friend bool operator==(const FirestoreUserOnlineStateData&, const FirestoreUserOnlineStateData&) = default;
  };
  // The push-token document "PushTokens/" + user id.
  struct FCMTokenObject {
    std::string PushToken;
    DocumentMap Serialize() const { return DocumentMap{{"p", PushToken}}; }
  };

  static constexpr const char* USER_MESSAGE_ENDPOINT_REF = "UserMessages/";
  static constexpr const char* USER_ONLINE_STATE_REF = "UserOnlineState/";
  static constexpr const char* PRIVATE_GAME_ROOMS_REF = "PrivateGames/Games/Rooms/";
  static constexpr const char* PUSH_TOKENS_REF = "PushTokens/";

  static FirebaseAsyncOperationsLayer* Instance;

  // ---- [setup] --------------------------------------------------------------------------------------
  // Scene data: the backend client (the embedded service or the remote one). Set before Init.
  std::shared_ptr<platform::cloud::CloudClient> BackendClientRef;

  bool IsReadyForFirebaseOperations = false;
  // "Could not resolve all Firebase dependencies: {status}" after a failed readiness check; none before.
  std::optional<std::string> dependenciesErrorMsg;

  ~FirebaseAsyncOperationsLayer() override;

  // Becomes Instance, keeps its object across scene loads and starts the readiness check; the answer is
  // taken on the main thread (a later frame). A failed check is logged once and never repeated.
  void Init();

  // ---- [account] ------------------------------------------------------------------------------------
  // Both cancel; ProcessType LoginAction; success: ResultDict = {"userDataPointer": the account's user id}.
  FirebaseProcessHandle FirebaseEmailSignUp(const std::string& email, const std::string& password);
  FirebaseProcessHandle FirebaseEmailLogin(const std::string& email, const std::string& password);
  // Kept for the builds that sign in this way; the backend offers no such sign-in, so both finish at
  // once with Success false. Nothing in this build calls them.
  FirebaseProcessHandle FacebookLogin(const std::string& accessToken);
  FirebaseProcessHandle AppleAuthLogin(const std::string& idToken, const std::string& rawNonce,
                                       const std::string& authorizationCode);
  // Signs the current user out when one is signed in.
  void Logout();
  // The signed-in user's id; empty when nobody is signed in (or the layer is not ready).
  std::string CurrentUserID() const;
  static DocumentTimestamp GetCurrentTimestamp() { return DocumentValues::CurrentTimestamp(); }
  // SetDBRef("PushTokens/" + user id, {"p": token}, false).
  FirebaseProcessHandle RegisterForPush(const std::string& userID, const std::string& pushToken);
  void PrintDebug(const std::string&) {}

  // ---- [documents] ----------------------------------------------------------------------------------
  // Paths are relative to the root; a leading or trailing "/" is ignored.
  //
  // Cancels. Reads from the server. Success: ResultDict = the fields; a missing document is Success with
  // no ResultDict.
  FirebaseProcessHandle GetObjectFromFirestore(const std::string& documentPath);
  // Cancels. "document/path/field": split at the last "/". Success: ResultObject = the field's value,
  // ResultJSON = that value when it is text. A missing document or field is a failure.
  FirebaseProcessHandle GetFieldAsRawJSONFromRef(const std::string& documentPathAndField);
  // Cancels. The documents of the collection whose field equals the text, one at most whatever queryLimit
  // says. Success only when one matched: ResultDict = its fields.
  FirebaseProcessHandle QueryFirestore(const std::string& collection, const std::string& fieldPath,
                                       const std::string& value, std::int32_t queryLimit);
  // Cancels. addAsBranch false: the map becomes the whole document at the path. True: the path names a
  // collection and the map becomes a new document with a generated id (not reported).
  FirebaseProcessHandle SetDBRef(const std::string& path, const DocumentMap& map, bool addAsBranch);
  // Cancels. Updates only the listed fields of an existing document; DatabaseIncrement values add on the
  // server. A missing document is a failure.
  FirebaseProcessHandle UpdateDBRef(const std::string& documentPath, DocumentMap& map);
  // Cancels. Calls the server function; its reply must be JSON text: Success puts it into ResultJSON.
  FirebaseProcessHandle ExecuteCloudFunction(const std::string& functionName, const DocumentMap& request);

  // ---- [listeners] ----------------------------------------------------------------------------------
  // A snapshot that says the document does not exist is acted on; a listener error (refused, channel
  // lost) is logged and raises nothing: it says nothing about the document.
  //
  // Stops the current inbox registration; an empty id ends there, else registers on "UserMessages/" + id.
  // A missing inbox is created empty; a message with a non-empty messageType raises EMessageReceived.
  void RegisterMessageListener(const std::string& playerID);
  FirebaseProcessHandle CreateUserMessagesEndpoint(const std::string& playerID);
  void SendMessageToUser(const std::string& senderID, const std::string& targetID, const std::string& messageType,
                         const std::string& message);
  FirebaseProcessHandle ClearUserMessages(const std::string& playerID);

  // A known last state is raised at once (before returning) and nothing is registered; otherwise
  // registers on "UserOnlineState/" + id (replacing an earlier registration for the id).
  void AddUserOnlineStateListener(const std::string& userID);
  // Stops and removes the id's registration and forgets its last state; an unknown id does nothing.
  void RemoveUserOnlineStateListener(const std::string& userID);
  void RemoveAllUserOnlineStateListeners();
  void ClearUnneededUserOnlineStateListeners(const std::vector<std::string>& userIDsToKeep);

  // Not ready: nothing. doAdd: registers on "PrivateGames/Games/Rooms/" + room unless registered; a
  // snapshot saying the room does not exist raises EPrivateGameRoomRemoved. !doAdd: stops and removes.
  void SetPrivateGameRemovedListener(const std::string& roomName, const std::string& userID, bool doAdd);
  void PrivateGameRoomRemoved(const std::string& roomName) { EPrivateGameRoomRemoved(roomName); }

  // Stops every registration (on quit); the maps keep their entries.
  void RemoveAllListeners();

  // ---- [events] -------------------------------------------------------------------------------------
  Event<const std::string&> EPrivateGameRoomRemoved;  // room name
  Event<const std::string&, const std::string&, const std::string&> EMessageReceived;  // sender, type, message
  Event<const std::string&, const FirestoreUserOnlineStateData&> EUserOnlineStateChanged;
  // The push-messaging client: this install's push token (at start and whenever it changes) and the
  // sender of each push message received.
  Event<const std::string&> EPushTokenReceived;
  Event<const std::string&> EPushMessageReceived;
  // The last push token reported, empty before the first.
  const std::string& PushToken() const { return _pushToken; }

  // ---- [tests] --------------------------------------------------------------------------------------
  std::size_t PendingOperationCount() const { return _pending.Count(); }
  std::size_t OnlineStateListenerCount() const { return _userOnlineStateListenersByID.size(); }
  std::size_t PrivateGameListenerCount() const { return _privateGameListenersByRoomName.size(); }
  bool HasMessageListener() const { return _messageListener != 0; }
  const std::map<std::string, FirestoreUserOnlineStateData>& LastKnownOnlineStates() const {
    return _userLastKnownOnlineStateByID;
  }
  // Blocks until every started request has completed on the client or the limit passes (does not finish
  // the handles: the next frame does). For tests, which step frames without game time passing meanwhile.
  bool WaitForRequestsForTests(std::chrono::milliseconds limit) const { return _pending.WaitForTests(limit); }

protected:
  void Update() override;
  void OnApplicationQuit() override { RemoveAllListeners(); }

private:
  FirebaseProcessHandle NewProcess(FirebaseProcess::ProcessTypes type = FirebaseProcess::ProcessTypes::None);
  // Finished, Success false; sets the crash-report key.
  FirebaseProcessHandle CancelDBOperation(FirebaseProcessHandle process);
  // Finishes the process once the request completed: Success only when the request succeeded and
  // complete (when given) accepted the result.
  FirebaseProcessHandle Track(FirebaseProcessHandle process, platform::cloud::CloudHandle request,
                              std::function<bool(FirebaseProcess&, const platform::cloud::CloudResult&)> complete);
  void CheckReadiness();

  void OnMessageSnapshot(const std::string& playerID, const platform::cloud::DocumentSnapshot& snapshot);
  void OnOnlineStateSnapshot(const std::string& userID, const platform::cloud::DocumentSnapshot& snapshot);
  void OnPrivateRoomSnapshot(const std::string& roomName, const platform::cloud::DocumentSnapshot& snapshot);
  void StopOnlineStateRegistration(const std::string& userID);

  std::map<std::string, platform::cloud::ListenerId> _privateGameListenersByRoomName;
  platform::cloud::ListenerId _messageListener = 0;
  std::map<std::string, FirestoreUserOnlineStateData> _userLastKnownOnlineStateByID;
  std::map<std::string, platform::cloud::ListenerId> _userOnlineStateListenersByID;

  std::shared_ptr<platform::cloud::CloudClient> _client;  // the client, once ready
  bool _checkingReadiness = false;
  bool _pushCallbacksSet = false;
  std::string _pushToken;
  PendingOperations _pending;
};
