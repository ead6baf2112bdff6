#pragma once
// One row of the friends list (SocialMaster::FriendStatus): the port's record, which the lists show.
#include "session/ports/FriendStatus.h"

namespace backend {

using FriendStatus = ::FriendStatus;

}  // namespace backend
