#pragma once
// The login master, as the menu views see it: where a login began, and the player's request to log
// out. The backend layer's login master implements it; its login flow decides what a logout does.
#include <cstdint>

class LoginMaster {
public:
  enum class LoginStartSource : std::int32_t {
    LoginScreen = 0,
    GuestPopup = 1,
    SavedAutoLogin = 2,
    FacebookForcedLogin = 3,
    GuestForcedLogin = 4,
    AvatarFacebookButt = 5,
    AutoLoginWithNoSavedData = 6,
    SyncFacebookFromAvatarScreen = 7,
    SyncEmailFromAvatarScreen = 8,
    PrivateGameNotConnected = 9,
    InviteFriendsNotConnected = 10,
    TournamentNotConnected = 11,
    Retry = 12,
    SyncEmailFromSettingsScreen = 13,
    SignUpBonusPopup = 14,
    AppleLoginFromSettingsScreen = 15,
  };

  virtual ~LoginMaster() = default;

  // Concludes the login flow's current state with RequestedLogout when the flow allows that move;
  // false (and nothing changes) when it does not.
  virtual bool RequestLogout() { return false; }
};
