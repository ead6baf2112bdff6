#pragma once
// The pending-invitation popup as the social master drives it: one received private-game invitation
// (or one invitational game found by its code) at a time, with its page among the pending ones.
#include <cstdint>
#include <string>
#include <vector>

#include "core/PlayerData.h"
#include "session/ports/IPopupView.h"
#include "session/ports/InvitationalGame.h"

// One private-game invitation as the popup shows it: the invited players' records, the inviter among them.
struct PrivateGameInvitation {
  std::string RoomName;
  std::string InviterID;
  std::vector<PlayerData> Players;
  std::int32_t GameValueIndex = 0;
  std::int32_t TurnTimeIndex = 0;
};

class BasePendingPrivateGamesPopupView : public virtual IPopupView {
public:
  virtual void SetLoading() = 0;
  // invitationIndex: its position in the pending list; count: the pending count.
  virtual void SetGameData(const PrivateGameInvitation& invitation, std::int32_t invitationIndex, std::int32_t count) = 0;
  virtual void SetGameData(const InvitationalGame& game) = 0;
  virtual void PrivateGameInviteNotificationCountUpdated(std::int32_t count) = 0;
};
