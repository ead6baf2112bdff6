#pragma once
// The social master, as the session uses it: deleting the invitation of a private or invitational room
// once its game starts or its lone host leaves.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/Event.h"

class BasePreGameData;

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

  // Invitations and joining, driven by the flow controller: the join request of the invitation shown
  // (seat, inviter id), the registration of the player's own private or invitational game, the
  // invitation being shown and the answers to it, and the lookup of an invitational game by its code.
  Event<std::shared_ptr<BasePreGameData>, std::int32_t, const std::string&> EJoinRoom;
  Event<> EPrivateGameDataUpdated;
  Event<> EInvitationalGameDataUpdated;
  std::shared_ptr<BasePreGameData> CurrentInvitationPreGameData;  // the join request of the invitation shown
  virtual std::string CurrentInviterID() const { return {}; }
  // The code of the current invitational game; none without one.
  virtual std::optional<std::string> CurrentInvitationalRoomCode() const { return std::nullopt; }
  virtual bool HasPendingInvitations() const { return false; }
  virtual void InvitationAccepted() {}
  virtual void InvitationDeclined() {}
  virtual void InvitationalGameAccepted() {}
  virtual void FindInvitationalGame(const std::string& /*roomCode*/) {}
  virtual void ClearCurrentInvitationalGame() {}
  // Friends, for the flow controller: a friend removed us ("FriendRemoved" received).
  virtual void RemoveFriendMessegeRecieved(const std::string& /*removedPlayer*/) {}
};
