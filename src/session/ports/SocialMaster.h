#pragma once
// The social master, as the session uses it: deleting the invitation of a private or invitational room
// once its game starts or its lone host leaves.
#include <cstdint>
#include <string>
#include <vector>

#include "core/Event.h"

class SocialMaster {
public:
  virtual ~SocialMaster() = default;

  virtual void DeletePrivateGameInvitation(const std::string& roomName) = 0;
  virtual void DeleteInvitationalGameInvitation(const std::string& roomName) = 0;

  // Used by the private-game set-up screen: the friends chosen in the picker, the count of pending
  // invitations, the first pending invitation shown, and the friends' online states no longer followed.
  Event<const std::vector<std::string>&> EInviteFriendsSelected;
  Event<std::int32_t> EPrivateGameInviteNotificationCountUpdated;
  virtual void ShowFirstGameInvitation() {}
  virtual void StopGetFriendsOnlineState() {}
  // The picker's play button with the chosen friends' ids.
  virtual void PlayWithSelectedFriends(const std::vector<std::string>& friendIDs) { EInviteFriendsSelected.Raise(friendIDs); }

  // Friends, for the flow controller: a friend removed us ("FriendRemoved" received).
  virtual void RemoveFriendMessegeRecieved(const std::string& /*removedPlayer*/) {}
};
