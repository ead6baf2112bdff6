#pragma once
// The login master as the menu screens see it: the public login state and its change event, and where
// a login began (the screens raise login requests with it). The backend layer implements it.
#include <cstdint>

#include "core/Event.h"

class LoginMaster {
public:
  enum class LoginPublicStates : std::int32_t { LoggedOut = 0, Processing = 1, LoggedIn = 2 };
  enum class LoginStartSource : std::int32_t {
    LoginScreen = 0, GuestPopup = 1, SavedAutoLogin = 2, FacebookForcedLogin = 3, GuestForcedLogin = 4,
    AvatarFacebookButt = 5, AutoLoginWithNoSavedData = 6, SyncFacebookFromAvatarScreen = 7,
    SyncEmailFromAvatarScreen = 8, PrivateGameNotConnected = 9, InviteFriendsNotConnected = 10,
    TournamentNotConnected = 11, Retry = 12, SyncEmailFromSettingsScreen = 13, SignUpBonusPopup = 14,
    AppleLoginFromSettingsScreen = 15
  };

  Event<> ELoginPublicStateChanged;

  virtual ~LoginMaster() = default;
  virtual LoginPublicStates loginPublicState() const = 0;
};
