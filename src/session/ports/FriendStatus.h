#pragma once
// One friend as the social service reports it to the friends lists: who, the picture, a few figures
// and the online state. The social service owns the data; the lists only show it.
#include <cstdint>
#include <string>

#include "core/EnumNames.h"
#include "core/FriendsOnlineStatus.h"

struct FriendStatus {
  std::string Name;
  std::string ID;  // the friend's user id; the Facebook id for IncompatibleVersion
  std::string ImageURL;
  std::int32_t CoinsText = 0;
  std::int32_t Score = 0;
  std::int32_t XP = 0;
  FriendsOnlineStatus Status = FriendsOnlineStatus::Offline;

  // For the log.
  std::string ToString() const {
    return "Name " + Name + ", ID " + ID + ", ImageURL " + ImageURL + ", Status " + std::string(EnumToName(Status));
  }
};
