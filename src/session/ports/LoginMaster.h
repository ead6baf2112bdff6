#pragma once
// The login master as the views read it: where a login was asked for, and the public login state
// (the settings screen, the avatar view and the invitational setup show it).
#include <cstdint>

#include "core/EnumNames.h"
#include "core/Event.h"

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
    AppleLoginFromSettingsScreen = 15
  };
  enum class LoginPublicStates : std::int32_t { LoggedOut = 0, Processing = 1, LoggedIn = 2 };

  // Raised whenever the public state is assigned (also with an unchanged value).
  Event<> ELoginPublicStateChanged;

  virtual ~LoginMaster() = default;
  virtual LoginPublicStates LoginPublicState() const = 0;
};

template <> struct EnumNames<LoginMaster::LoginStartSource> {
  using E = LoginMaster::LoginStartSource;
  static constexpr EnumMember<E> Members[] = {
      {E::LoginScreen, "LoginScreen"},
      {E::GuestPopup, "GuestPopup"},
      {E::SavedAutoLogin, "SavedAutoLogin"},
      {E::FacebookForcedLogin, "FacebookForcedLogin"},
      {E::GuestForcedLogin, "GuestForcedLogin"},
      {E::AvatarFacebookButt, "AvatarFacebookButt"},
      {E::AutoLoginWithNoSavedData, "AutoLoginWithNoSavedData"},
      {E::SyncFacebookFromAvatarScreen, "SyncFacebookFromAvatarScreen"},
      {E::SyncEmailFromAvatarScreen, "SyncEmailFromAvatarScreen"},
      {E::PrivateGameNotConnected, "PrivateGameNotConnected"},
      {E::InviteFriendsNotConnected, "InviteFriendsNotConnected"},
      {E::TournamentNotConnected, "TournamentNotConnected"},
      {E::Retry, "Retry"},
      {E::SyncEmailFromSettingsScreen, "SyncEmailFromSettingsScreen"},
      {E::SignUpBonusPopup, "SignUpBonusPopup"},
      {E::AppleLoginFromSettingsScreen, "AppleLoginFromSettingsScreen"}};
};
template <> struct EnumNames<LoginMaster::LoginPublicStates> {
  using E = LoginMaster::LoginPublicStates;
  static constexpr EnumMember<E> Members[] = {
      {E::LoggedOut, "LoggedOut"}, {E::Processing, "Processing"}, {E::LoggedIn, "LoggedIn"}};
};
