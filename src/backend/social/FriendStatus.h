#pragma once
// One row of the friends list (SocialMaster::FriendStatus).
#include <cstdint>
#include <string>

#include "core/EnumNames.h"
#include "core/FriendsOnlineStatus.h"

namespace backend {

struct FriendStatus {
  std::string Name;
  std::string ID;  // the friend's user id; the Facebook id for IncompatibleVersion
  std::string ImageURL;
  std::int32_t CoinsText = 0;
  std::int32_t Score = 0;
  std::int32_t XP = 0;
  FriendsOnlineStatus Status = FriendsOnlineStatus::Offline;

  std::string ToString() const {
    return "Name " + Name + ", ID " + ID + ", ImageURL " + ImageURL + ", Status " + std::string(EnumToName(Status));
  }
};

}  // namespace backend
