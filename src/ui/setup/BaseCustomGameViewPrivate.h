#pragma once
// The private-game screen: game value and turn time; the game starts once friends are chosen to be
// invited. It also shows and opens the pending invitations.
#include "ui/setup/BaseCustomGameView.h"

class SlidingButtonView;
class SocialMaster;

class BaseCustomGameViewPrivate : public BaseCustomGameView {
public:
  // Scene data.
  SocialMaster* SocialMasterRef = nullptr;
  SlidingButtonView* SlidingButtonRef = nullptr;  // the pending-invitations button

  Event<> EPlayWithFacebookFriendsPressed;
  Event<> EPlayWithFriendsPressed;

  void Init() override;
  void InitLocal() override;
  void UpdateButtonTexts() override;
  void TurnTimeClicked() override;
  void SetTurnTimeIndex(std::int32_t position) override;
  void SetGameValueIndex() override;
  std::shared_ptr<BasePreGameData> CreatePreGameData(const std::vector<std::string>& inviteesFB) override;
  virtual void PrivateGameInviteNotificationCountUpdated(std::int32_t inviteCount);

  void StartAndInviteFriends(const std::vector<std::string>& inviteesIDs);
  void FriendsInvitationsButtonClicked();
  void PlayWithFacebookFriendsPressed() { EPlayWithFacebookFriendsPressed.Raise(); }
  void PlayWithFriendsPressed() { EPlayWithFriendsPressed.Raise(); }

protected:
  void OnDisable() override;

private:
  EventSubscription _friendsSelected, _inviteCountUpdated;
};
