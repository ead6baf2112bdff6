#pragma once
// The friends list, as the social service drives it: filled with the whole list, one row refreshed when
// a friend's online state changes, put into its loading state, asked for the rows selected; it reports
// a tapped friend and a pressed delete.
#include <string>
#include <vector>

#include "core/Event.h"
#include "session/ports/FriendStatus.h"

class IAppInviteFriendsView {
public:
  Event<const std::string& /*friendID*/> EFriendClicked;
  Event<const FriendStatus&> ERemoveFriendClicked;

  virtual ~IAppInviteFriendsView() = default;
  virtual void Fill(const std::vector<FriendStatus>& friends, bool doSelectAll) = 0;
  virtual void UpdateOneFriend(const FriendStatus& friendStatus) = 0;
  virtual void SetLoading() = 0;
  virtual void SelectNone() = 0;
  virtual std::vector<FriendStatus> GetSelectedFriends() const = 0;
};
