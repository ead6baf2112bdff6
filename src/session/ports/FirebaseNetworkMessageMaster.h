#pragma once
// The user-to-user message master, as the flow controller uses it: telling an inviter that the player
// declined or could not afford the game, telling a friend that the line was removed, and the messages
// received.
#include <string>

#include "core/Event.h"

class FirebaseNetworkMessageMaster {
public:
  Event<const std::string&> EPrivateGameInviteSent;  // the inviter's name
  Event<const std::string&> EFriendRemovedReceived;  // the user id of the player who removed us

  virtual ~FirebaseNetworkMessageMaster() = default;
  virtual void SendPrivateGameDecline(const std::string& /*userName*/, const std::string& /*inviterID*/) {}
  virtual void SendPrivateGamePlayerUnableToAcceptInvitation(const std::string& /*userName*/, const std::string& /*inviterID*/) {}
  virtual void SendFriendRemoved(const std::string& /*target*/) {}
};
