#pragma once
// What the social master needs of the friends list view and of the pending-invitations popup.
#include <cstdint>
#include <vector>

#include "backend/social/FriendStatus.h"
#include "backend/social/PrivateSingleGameData.h"
#include "core/Event.h"
#include "session/ports/BasePendingPrivateGamesPopupView.h"
#include "session/ports/IPopupView.h"

namespace backend {

class AppInviteFriendsView {
public:
  Event<const std::string&> EFriendClicked;         // the friend's ID
  Event<const FriendStatus&> ERemoveFriendClicked;

  virtual ~AppInviteFriendsView() = default;
  virtual void Fill(const std::vector<FriendStatus>& friends, bool doSelectAll) = 0;
  virtual void UpdateOneFriend(const FriendStatus& row) = 0;
  virtual void SetLoading() = 0;
  virtual void SelectNone() = 0;
  virtual std::vector<FriendStatus> GetSelectedFriends() const = 0;
};

using BasePendingPrivateGamesPopupView = ::BasePendingPrivateGamesPopupView;

}  // namespace backend
