/*
 * Switches the popup between a spinner and its content, and within the content between
 * private-game and invitational buttons. Both SetGameData overloads follow the same path: show the
 * right containers, let the subclass hook fill in the details, then update the page dots and
 * arrows. Absent nodes are skipped throughout.
 */
#include "ui/friends/PendingPrivateGamesPopupView.h"

#include <memory>

#include "platform/toolkit/Node.h"
#include "session/ports/PopupData.h"
#include "ui/popups/BasePopupManager.h"

namespace {
void Show(platform::toolkit::Node* node, bool active) {
  if (node) node->SetActive(active);
}
}  // namespace

void PendingPrivateGamesPopupView::SetLoading() {
  Show(GameDataContainer, false);
  Show(LoadingContainer, true);
}

void PendingPrivateGamesPopupView::ShowContent(bool privateGame) {
  Show(GameDataContainer, true);
  Show(LoadingContainer, false);
  // A popup without the private buttons keeps its invitational ones as they are.
  if (PrivateGameButtonsContainer) {
    PrivateGameButtonsContainer->SetActive(privateGame);
    Show(InvitationalGameButtonsContainer, !privateGame);
  }
}

void PendingPrivateGamesPopupView::SetGameData(const PrivateGameInvitation& invitation, std::int32_t currentIndex,
                                               std::int32_t gameCount) {
  ShowContent(true);
  SetGameDataLocal(invitation);
  SetCircleIndicators(currentIndex, gameCount);
}

void PendingPrivateGamesPopupView::SetGameData(const InvitationalGame& game) {
  ShowContent(false);
  SetGameDataLocal(game);
  // A count of zero hides the dots and both arrows, as an invitational game has no pages.
  SetCircleIndicators(0, 0);
}

void PendingPrivateGamesPopupView::SetCircleIndicators(std::int32_t current, std::int32_t count) {
  // Shows one plain dot fewer than there are games, since the highlighted dot stands for the
  // current one. With count 3 and current 1, plain dots 0 and 1 are shown and the highlighted dot
  // moves between them. The signed cast keeps count 0 working, where the bound is -1.
  for (std::size_t i = 0; i < CircleIndicators.size(); ++i) Show(CircleIndicators[i], static_cast<std::int32_t>(i) < count - 1);
  if (CurrentGameCircleIndicator) {
    CurrentGameCircleIndicator->SetSiblingIndex(current);
    CurrentGameCircleIndicator->SetActive(count > 1);
  }
  Show(LeftArrowButton, count > 1);
  Show(RightArrowButton, count > 1);
}

void PendingPrivateGamesPopupView::PrivateGameInviteNotificationCountUpdated(std::int32_t count) {
  // Acts only when the last invitation disappears while the popup is open; the popup is then
  // replaced by a short notice.
  if (count != 0 || !IsOpen || !BasePopupManager::Instance) return;
  BasePopupManager::Instance->ClosePopup(*this);
  auto toast = std::make_shared<PopupData>();
  toast->ContentKey = "thatinvitationisnolongeravailable";
  BasePopupManager::Instance->ShowPopup(toast, false);
}
