#pragma once
// User-to-user messages through each user's one-message inbox "UserMessages/{id}": invitations to a
// private game, declines, "not enough coins", and removed friends.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "core/EnumNames.h"
#include "core/Event.h"
#include "platform/engine/Component.h"
#include "session/ports/FirebaseNetworkMessageMaster.h"

class DatabaseMaster;
class FirebaseAsyncOperationsLayer;
class PrivateSingleGameData;

namespace backend {

class PrivateGamesFirebaseManager;

class FirebaseNetworkMessageMaster : public platform::Component, public ::FirebaseNetworkMessageMaster {
public:
  enum class NetworkMessageType : std::int32_t {
    PrivateGameInvite = 0,
    PrivateGameDecline = 1,
    PrivateGameUnableToAccept = 2,
    FriendRemoved = 3
  };

  DatabaseMaster* DatabaseMasterRef = nullptr;
  Event<>* DatabaseConnectedEventRef = nullptr;              // the player-data master's EDatabaseConnected
  PrivateGamesFirebaseManager* PrivateGamesRef = nullptr;    // its EPrivateGameCreated
  FirebaseAsyncOperationsLayer* FirebaseLayerRef = nullptr;  // the layer's Instance when not set

  Event<const std::string&> EPrivateGameInviteSent;   // the inviter's name

  void Init();

  void SendPrivateGameDecline(const std::string& userName, const std::string& inviterID);
  void SendPrivateGamePlayerUnableToAcceptInvitation(const std::string& userName, const std::string& inviterID);
  // The message carries the sender's own user id, so the other side knows whom to drop.
  void SendFriendRemoved(const std::string& target) override;
  void SendDBMessage(const std::string& target, NetworkMessageType messageType, const std::string& message);

  void DatabaseConnected();
  void PrivateGameCreated(const std::shared_ptr<const PrivateSingleGameData>& data);
  void OnDBMessageReceived(const std::string& senderID, const std::string& messageType, const std::string& message);

private:
  void MessageHandler(const std::string& senderID, NetworkMessageType type, const std::string& message);
  std::string OwnDatabaseID() const;
  FirebaseAsyncOperationsLayer* Layer() const;
};

}  // namespace backend

template <> struct EnumNames<backend::FirebaseNetworkMessageMaster::NetworkMessageType> {
  using E = backend::FirebaseNetworkMessageMaster::NetworkMessageType;
  static constexpr EnumMember<E> Members[] = {{E::PrivateGameInvite, "PrivateGameInvite"},
                                              {E::PrivateGameDecline, "PrivateGameDecline"},
                                              {E::PrivateGameUnableToAccept, "PrivateGameUnableToAccept"},
                                              {E::FriendRemoved, "FriendRemoved"}};
};
