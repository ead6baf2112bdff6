#pragma once
// What the main menu asks of the private-game set-up screen when that screen opens: its friend picker,
// by the players' backend ids or by their social-network friends.
class ICustomGameViewPrivate {
public:
  virtual ~ICustomGameViewPrivate() = default;
  virtual void PlayWithFriendsPressed() = 0;
  virtual void PlayWithFacebookFriendsPressed() = 0;
};
