#pragma once
// The private-game friend picker: the player selects up to MaxPrivateGameFriends friends to invite.
#include "ui/friends/AppInviteFriendsView.h"

class ButtonUtil;

class PrivateGameInviteFriendsView : public AppInviteFriendsView {
public:
  ButtonUtil* PlayButton = nullptr;
  ButtonUtil* RemoveFriendButton = nullptr;  // optional
  std::int32_t MaxPrivateGameFriends = -1;    // -1: the settings' value

  void SelectNone() override;
  void SelectAll() override {}
  std::int32_t FriendSelected(FriendsEntryView& entry) override;
  void SetSelectedCounterText(std::int32_t n) override;
  // After a delete press every row slides shut, so a reused row never opens on its delete button.
  void ResetAllSliders() override;

protected:
  void OnEnable() override;
  std::int32_t Limit() const;
  void SetActionButtons(bool interactable);
};
