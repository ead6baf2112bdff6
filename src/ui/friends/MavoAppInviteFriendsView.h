#pragma once
// The game's invite list: only its counter label differs.
#include "ui/friends/AppInviteFriendsView.h"

class MavoAppInviteFriendsView : public AppInviteFriendsView {
public:
  void SetSelectedCounterText(std::int32_t n) override;
};
