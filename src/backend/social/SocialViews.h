#pragma once
// What the social master needs of the pending-invitations popup.
#include <cstdint>
#include <vector>

#include "backend/social/FriendStatus.h"
#include "backend/social/PrivateSingleGameData.h"
#include "core/Event.h"
#include "session/ports/BasePendingPrivateGamesPopupView.h"
#include "session/ports/IPopupView.h"

namespace backend {

using BasePendingPrivateGamesPopupView = ::BasePendingPrivateGamesPopupView;

}  // namespace backend
