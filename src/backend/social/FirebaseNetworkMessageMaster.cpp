/*
 * Turns game events into inbox messages for other players, and incoming messages into events or
 * toasts. A database connection starts the listener on the player's own inbox, and a created
 * private game sends out the invitations. Outgoing messages pass through SendDBMessage, which adds
 * the player's own id as sender. Incoming ones go through OnDBMessageReceived, which reads the
 * type, hands over to MessageHandler and then clears the inbox.
 */
#include "backend/social/FirebaseNetworkMessageMaster.h"

#include "backend/layer/FirebaseAsyncOperationsLayer.h"
#include "backend/social/PrivateGamesFirebaseManager.h"
#include "backend/social/PrivateSingleGameData.h"
#include "core/BaseGameSettings.h"
#include "core/PlayerData.h"
#include "platform/base/Log.h"
#include "session/ports/DatabaseMaster.h"
#include "session/ports/IPopupManager.h"

namespace backend {

namespace {
// Without settings, database ids are used. When this is false, invitations are addressed by
// PlayerFaceBookId and messages from the player's own id are no longer skipped.
bool ConnectUsingDatabaseID() { return !BaseGameSettings::Instance || BaseGameSettings::Instance->ConnectUsingDatabaseID; }

void ShowToast(const std::string& contentKey, const std::string& replacer) {
  if (!IPopupManager::Instance) return;
  auto toast = std::make_shared<PopupData>();
  toast->ContentKey = contentKey;
  toast->ContentReplacers = std::vector<std::string>{replacer};
  IPopupManager::Instance->ShowPopup(toast, false);
}
}  // namespace

// Looked up afresh on each call, so a layer that appears later is still found for sending and
// listening; only the subscription in Init needs it at that moment.
FirebaseAsyncOperationsLayer* FirebaseNetworkMessageMaster::Layer() const {
  return FirebaseLayerRef ? FirebaseLayerRef : FirebaseAsyncOperationsLayer::Instance;
}

// Empty while there is no player; SendDBMessage then sends nothing and the inbox is not cleared.
std::string FirebaseNetworkMessageMaster::OwnDatabaseID() const {
  const PlayerData* player = DatabaseMasterRef ? DatabaseMasterRef->Player() : nullptr;
  return player ? player->DatabaseID : std::string();
}

// Call it once, after the references are set: a source that is null here is skipped and not tried
// again, and each call subscribes new handlers, which hold this object.
void FirebaseNetworkMessageMaster::Init() {
  if (DatabaseConnectedEventRef) DatabaseConnectedEventRef->Subscribe([this] { DatabaseConnected(); });
  if (PrivateGamesRef)
    PrivateGamesRef->EPrivateGameCreated.Subscribe(
        [this](std::shared_ptr<const PrivateSingleGameData> data) { PrivateGameCreated(data); });
  if (FirebaseAsyncOperationsLayer* layer = Layer())
    layer->EMessageReceived.Subscribe([this](const std::string& sender, const std::string& type, const std::string& message) {
      OnDBMessageReceived(sender, type, message);
    });
}

void FirebaseNetworkMessageMaster::DatabaseConnected() {
  if (FirebaseAsyncOperationsLayer* layer = Layer()) layer->RegisterMessageListener(OwnDatabaseID());
}

void FirebaseNetworkMessageMaster::PrivateGameCreated(const std::shared_ptr<const PrivateSingleGameData>& data) {
  if (!data || data->Players.empty()) return;
  const PlayerData* player = DatabaseMasterRef ? DatabaseMasterRef->Player() : nullptr;
  const std::string name = player ? player->FullName : std::string();
  for (const BaseUserData& invitee : data->Players) {
    // InviterID has to be the same kind of id as the one chosen here, or the comparison below
    // cannot leave the inviter out. With players A, B and C and inviter A, messages go to B and C.
    // An invitee whose chosen id is empty is dropped in SendDBMessage.
    const std::string& id = ConnectUsingDatabaseID() ? invitee.objectId : invitee.PlayerFaceBookId;
    if (id != data->InviterID) SendDBMessage(id, NetworkMessageType::PrivateGameInvite, name);
  }
}

void FirebaseNetworkMessageMaster::SendPrivateGameDecline(const std::string& userName, const std::string& inviterID) {
  SendDBMessage(inviterID, NetworkMessageType::PrivateGameDecline, userName);
}

void FirebaseNetworkMessageMaster::SendPrivateGamePlayerUnableToAcceptInvitation(const std::string& userName,
                                                                                  const std::string& inviterID) {
  SendDBMessage(inviterID, NetworkMessageType::PrivateGameUnableToAccept, userName);
}

void FirebaseNetworkMessageMaster::SendFriendRemoved(const std::string& target) {
  SendDBMessage(target, NetworkMessageType::FriendRemoved, OwnDatabaseID());
}

void FirebaseNetworkMessageMaster::SendDBMessage(const std::string& target, NetworkMessageType messageType,
                                                 const std::string& message) {
  const std::string sender = OwnDatabaseID();
  FirebaseAsyncOperationsLayer* layer = Layer();
  // A missing sender, target or layer drops the message silently; the caller is not told.
  if (sender.empty() || target.empty() || !layer) return;
  // The type travels as its name, such as "FriendRemoved", and the receiver looks that name up
  // again. Renaming an entry in EnumNames would make builds with the old name drop the message as
  // unknown.
  layer->SendMessageToUser(sender, target, std::string(EnumToName(messageType)), message);
}

void FirebaseNetworkMessageMaster::OnDBMessageReceived(const std::string& senderID, const std::string& messageType,
                                                       const std::string& message) {
  // Taken before the handler runs, so the inbox cleared below belongs to the id held when the
  // message arrived.
  const std::string own = OwnDatabaseID();
  if (ConnectUsingDatabaseID() && senderID == own) return;  // our own message stays in the inbox
  if (const auto type = EnumFromName<NetworkMessageType>(messageType)) {
    MessageHandler(senderID, *type, message);
  } else {
    platform::Log::Warning("!@! Dropped an inbox message of unknown type ", messageType);
  }
  // Clearing follows handling and also covers unknown types, so a message that cannot be read does
  // not stay in the inbox.
  if (FirebaseAsyncOperationsLayer* layer = Layer(); layer && !own.empty()) layer->ClearUserMessages(own);
}

void FirebaseNetworkMessageMaster::MessageHandler(const std::string& senderID, NetworkMessageType type, const std::string& message) {
  switch (type) {
    case NetworkMessageType::PrivateGameInvite:
      // The text is the inviter's full name, as PrivateGameCreated sent it.
      EPrivateGameInviteSent(message);
      break;
    case NetworkMessageType::PrivateGameDecline:
      ShowToast("0hasdeclinedyourinvitation", message);
      break;
    case NetworkMessageType::PrivateGameUnableToAccept:
      ShowToast("0doesnothaveenoughcoins", message);
      break;
    case NetworkMessageType::FriendRemoved:
      // The service checks senderID, not the text: a text naming someone else is not believed.
      if (!senderID.empty() && !message.empty() && message != senderID)
        platform::Log::Warning("!@! A friend-removed message named ", message, " but came from ", senderID);
      // Sender "u1" with the text "u2" raises the event for "u1"; the text counts only when the
      // sender id is empty.
      EFriendRemovedReceived(senderID.empty() ? message : senderID);
      break;
  }
}

}  // namespace backend
