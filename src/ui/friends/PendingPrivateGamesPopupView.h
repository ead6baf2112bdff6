#pragma once
// The pending-invitation popup: one received private-game invitation (or an invitational game found by
// its code) at a time, with page dots and arrows, and the buttons to accept or decline. It only shows
// and reports; the social master pages and closes it, the flow controller answers the buttons.
#include <cstdint>
#include <vector>

#include "core/Event.h"
#include "session/ports/BasePendingPrivateGamesPopupView.h"
#include "ui/popups/BasePopupView.h"

namespace platform::toolkit {
class Node;
}

class PendingPrivateGamesPopupView : public BasePopupView, public BasePendingPrivateGamesPopupView {
public:
  platform::toolkit::Node* LoadingContainer = nullptr;
  platform::toolkit::Node* GameDataContainer = nullptr;
  platform::toolkit::Node* PrivateGameButtonsContainer = nullptr;  // may be absent
  platform::toolkit::Node* InvitationalGameButtonsContainer = nullptr;
  platform::toolkit::Node* LeftArrowButton = nullptr;
  platform::toolkit::Node* RightArrowButton = nullptr;
  std::vector<platform::toolkit::Node*> CircleIndicators;  // the plain page dots, in their row
  platform::toolkit::Node* CurrentGameCircleIndicator = nullptr;

  Event<> EGameInvitationAccepted;
  Event<> EGameInvitationDeclined;
  Event<> EInvitationalGameAccept;

  void Fill(const PopupData& popupData) override { BasePopupView::Fill(popupData); }
  bool ShowPopup() override { return BasePopupView::ShowPopup(); }

  void SetLoading() override;
  void SetGameData(const PrivateGameInvitation& invitation, std::int32_t currentIndex, std::int32_t gameCount) override;
  void SetGameData(const InvitationalGame& game) override;
  void PrivateGameInviteNotificationCountUpdated(std::int32_t pendingGamesCount) override;

  virtual void SetGameDataLocal(const PrivateGameInvitation&) {}
  virtual void SetGameDataLocal(const InvitationalGame&) {}
  virtual void PrivateGameAcceptInvitationClicked() { EGameInvitationAccepted.Raise(); }
  virtual void SetCircleIndicators(std::int32_t currentShownGameIndex, std::int32_t gameCount);
  void PrivateGameDeclineInvitationClicked() { EGameInvitationDeclined.Raise(); }
  void InvitationalGameAcceptClicked() { EInvitationalGameAccept.Raise(); }

private:
  void ShowContent(bool privateGame);
};
