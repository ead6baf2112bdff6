#pragma once
// A friend's online status. The social service owns the meaning (SocialMaster::FriendsOnlineStatus
// is this type); it lives here because the settings' colour table is keyed by it and the settings
// sit below the social service.
#include "core/EnumNames.h"

enum class FriendsOnlineStatus { IncompatibleVersion = 0, Offline = 1, InRoom = 2, InLobby = 3 };

template <> struct EnumNames<FriendsOnlineStatus> {
  using T = FriendsOnlineStatus;
  static constexpr EnumMember<T> Members[] = {
      {T::IncompatibleVersion, "IncompatibleVersion"},
      {T::Offline, "Offline"},
      {T::InRoom, "InRoom"},
      {T::InLobby, "InLobby"},
  };
};
