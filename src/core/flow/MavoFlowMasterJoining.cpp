// The card game's joining: a joined room always counts for the high scores and the head-to-head line,
// and a received invitation shows a toast unless the invitations are already on screen.
#include <utility>

#include "core/BaseGameSettings.h"
#include "core/flow/MavoFlowMaster.h"
#include "game/BasePreGameData.h"
#include "session/ports/IPopupManager.h"
#include "session/ports/PopupData.h"
#include "ui/screens/BaseMenuView.h"

void MavoFlowMaster::JoinGame(std::shared_ptr<BasePreGameData> preGameData, std::int32_t seatNum, const std::string& inviterID) {
  if (preGameData) preGameData->CompetitionListing = std::vector<std::string>{"MavoHighScore", "PvPCompetition"};
  BaseFlowMaster::JoinGame(std::move(preGameData), seatNum, inviterID);
}

void MavoFlowMaster::PushNotificationReceived(const std::string& inviterName) {
  BaseFlowMaster::PushNotificationReceived(inviterName);
  using Screen = BaseMenuView::MenuScreenName;
  const bool duringPlayNowSingle = GameSettingsRef->AllowPrivateGame && _state == FlowState::Game && _canShowPrivateGameInvitation;
  const Screen current = MenuViewRef ? MenuViewRef->CurrentScreen : Screen::None;
  if (!duringPlayNowSingle && (current == Screen::MainMenu || current == Screen::PrivateGame)) return;
  if (!IPopupManager::Instance) return;
  auto toast = std::make_shared<PopupData>();
  toast->ContentKey = "0invitedyoutoplay";
  toast->ContentReplacers = std::vector<std::string>{inviterName};
  IPopupManager::Instance->ShowPopup(toast, false);
}
