#pragma once
// What the social master needs of the pending-invitations popup.
#include <cstdint>
#include <vector>

#include "backend/social/FriendStatus.h"
#include "backend/social/PrivateSingleGameData.h"
#include "core/Event.h"
#include "session/ports/IPopupView.h"

namespace backend {

class BasePendingPrivateGamesPopupView : public virtual IPopupView {
public:
  virtual void SetLoading() = 0;
  // invitationIndex: its position in the pending list; count: the pending count.
  virtual void SetGameData(const PrivateSingleGameData& invitation, std::int32_t invitationIndex, std::int32_t count) = 0;
  virtual void SetGameData(const InvitationalGame& game) = 0;
  virtual void PrivateGameInviteNotificationCountUpdated(std::int32_t count) = 0;
};

}  // namespace backend
