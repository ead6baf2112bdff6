// The flow's account handlers: the player's name and picture, the record shown in the menu, the
// forced update, the sync-code transfer, account deletion, Apple's sign-out and the login state.
#include <utility>

#include "core/BaseGameSettings.h"
#include "core/BaseLocalStorage.h"
#include "core/PlayerData.h"
#include "core/TranslateUtil.h"
#include "core/flow/BaseFlowMaster.h"
#include "platform/base/Log.h"
#include "platform/phone/ShareSheet.h"
#include "session/BaseMultiplayerMaster.h"
#include "session/ports/BaseAnalyticsMaster.h"
#include "session/ports/BaseSignUpPopup.h"
#include "session/ports/DatabaseMaster.h"
#include "session/ports/IPopupManager.h"
#include "session/ports/ISyncAccountView.h"
#include "session/ports/LoginMaster.h"
#include "ui/account/AvatarView.h"
#include "ui/account/BaseSyncCodeView.h"
#include "ui/popups/BasePopupView.h"
#include "ui/screens/BaseMenuView.h"
#include "ui/settings/SettingsView.h"
#include "ui/setup/BaseCustomGameViewInvitational.h"
#include "ui/shop/DailyBonusView.h"

using Screen = BaseMenuView::MenuScreenName;
using PublicState = LoginMaster::LoginPublicStates;

// Each source is tested before it is subscribed to, so a scene that lacks one view still gets the
// handlers of the others. The lambdas capture this and look up their references when they run, so
// the flow has to be alive whenever one of these events fires.
void BaseFlowMaster::WireAccountEvents() {
  if (AvatarViewRef)
    AvatarViewRef->EPlayerInfoChanged.Subscribe(
        [this](const std::string& name, const std::string& url) { PlayerInfoChanged(name, url); });
  if (SettingsViewRef) {
    SettingsViewRef->EDisconnectFromApple.Subscribe([this] { DisconnectFromAppleRequested(); });
    SettingsViewRef->EDeleteAccountConfirmed.Subscribe([this] { DeleteAccountConfirmed(); });
    SettingsViewRef->ESyncAccountClicked.Subscribe([this] { SyncAccountRequested(); });
  }
  if (DatabaseMasterRef) {
    // The event brings only the record as it was. Both handlers read the new one from
    // DatabaseMasterRef->Player(), so the record must already be replaced when the event is
    // raised.
    DatabaseMasterRef->EPlayerDataChanged.Subscribe([this](const PlayerData& previous, bool isPlayerAction) {
      UpdatePlayerDatainDisplay(previous, isPlayerAction);
      UpdateMultiplayerMasterPlayerInGameID(previous, isPlayerAction);
    });
    DatabaseMasterRef->EGotSyncAccountCode.Subscribe(
        [this](const std::optional<std::string>& code) { SyncAccountCodeReceived(code); });
    // The choice is up over the main menu; an answer that arrives during a game waits (its popup too).
    DatabaseMasterRef->ESyncAccountDataReceived.Subscribe([this] {
      if (_state != FlowState::Game) GoToMainMenu();
    });
    DatabaseMasterRef->EForceUpdateNeeded.Subscribe([this](bool needed) { ForceUpdateNeeded(needed); });
  }
  if (LoginMasterRef) LoginMasterRef->ELoginPublicStateChanged.Subscribe([this] { LoginMasterStateChanged(); });
  if (BaseSyncCodeViewRef) {
    BaseSyncCodeViewRef->ESyncAccountPressed.Subscribe([this](const std::string& code) { SyncAccountPressed(code); });
    BaseSyncCodeViewRef->EShareSyncIDPressed.Subscribe(
        [this](const std::string& code) { ShareSyncAccountIDPressed(code); });
  }
  if (SignUpPopup)
    SignUpPopup->SignUpBonusPopupClosed.Subscribe([this](const std::string& name) { SignUpBonusPopupClosed(name); });
}

bool BaseFlowMaster::IsLoggedIn() const {
  // Processing counts as not logged in, and so does a missing login master. The Apple sign-out,
  // deletion and sync-code handlers all do nothing in those cases.
  return LoginMasterRef && LoginMasterRef->LoginPublicState() == PublicState::LoggedIn;
}

void BaseFlowMaster::AllowSignUpPopup(bool allowed) {
  if (!SignUpPopup) return;
  SignUpPopup->DisplayAllowed = allowed;
  // The cast finds out whether the popup is a real view that can be open. For any other
  // implementation of the port it gives null, and the closing step is skipped.
  const auto* view = dynamic_cast<const BasePopupView*>(SignUpPopup);
  if (!allowed && view && view->IsOpen && IPopupManager::Instance) {
    // Entering a game closes it; it comes back, unanswered, in the menu.
    IPopupManager::Instance->ClosePopup(*SignUpPopup);
    // PendingShow carries the popup across the game: it is set here for one that was closed
    // unanswered, and read below when a later call allows the popup again.
    SignUpPopup->PendingShow = true;
  }
  if (allowed && SignUpPopup->PendingShow && IPopupManager::Instance) IPopupManager::Instance->ShowPopup(*SignUpPopup, false);
}

// The empty URL means "no new picture": PlayerInfoChanged then keeps the one already in the
// record.
void BaseFlowMaster::SignUpBonusPopupClosed(const std::string& playerName) { PlayerInfoChanged(playerName, ""); }

void BaseFlowMaster::PlayerInfoChanged(const std::string& fullName, const std::string& imageURL) {
  // The event takes the arguments as they came, empty ones included; the stored values are filled
  // in only further down.
  if (BaseAnalyticsMaster::Instance) BaseAnalyticsMaster::Instance->SendPlayerInfoChangedEvent(fullName, imageURL);
  if (!DatabaseMasterRef) return;
  const PlayerData* player = DatabaseMasterRef->Player();
  // The record is needed as the source of whatever the caller left empty, so without one there is
  // nothing to merge with.
  if (!player) {
    platform::Log::Warning("!@! PlayerInfoChanged before the first record; ignored");
    return;
  }
  // An empty argument keeps the stored value. With a name of "Ann" and no URL, the name changes to
  // "Ann" and the present ImageUrl is written back.
  DatabaseMasterRef->ModifyPlayerData(fullName.empty() ? player->FullName : fullName,
                                      imageURL.empty() ? player->ImageUrl : imageURL);
}

void BaseFlowMaster::UpdatePlayerDatainDisplay(const PlayerData& previousPlayerData, bool isPlayerAction) {
  const PlayerData* player = DatabaseMasterRef ? DatabaseMasterRef->Player() : nullptr;
  // The last argument is the opposite of isPlayerAction: a change the player made passes false,
  // one that came from elsewhere passes true.
  if (player && MenuViewRef) MenuViewRef->UpdatePlayerData(*player, &previousPlayerData, !isPlayerAction);
}

void BaseFlowMaster::UpdateMultiplayerMasterPlayerInGameID(const PlayerData&, bool) {
  // The running game knows the player by the id it started with; a login that completes mid-game
  // changes it only for the next one (going online sets it too).
  if (_state == FlowState::Game) return;
  const PlayerData* player = DatabaseMasterRef ? DatabaseMasterRef->Player() : nullptr;
  // The id is passed on only in games that connect by DatabaseID, and an empty one is held back so
  // that it cannot replace an id set earlier.
  if (!player || !GameSettingsRef || !GameSettingsRef->ConnectUsingDatabaseID || player->DatabaseID.empty()) return;
  InfrMultiplayer::BaseMultiplayerMaster::SetPlayerInGameID(player->DatabaseID);
}

void BaseFlowMaster::ForceUpdateNeeded(bool needed) {
  // A value of false does nothing here; in particular it does not close a popup that is already
  // up.
  if (needed && ForceUpdatePopup && IPopupManager::Instance) IPopupManager::Instance->ShowPopup(*ForceUpdatePopup, false);
}

void BaseFlowMaster::DisconnectFromAppleRequested() {
  if (!IsLoggedIn()) return;
  // The stored permission is withdrawn before DisconnectApple runs, so it is already off for
  // whatever that callback sets in motion. The callback itself is optional.
  if (LocalStorageRef) LocalStorageRef->SetAllowAppleConnection(false);
  if (DisconnectApple) DisconnectApple();
}

void BaseFlowMaster::DeleteAccountConfirmed() {
  if (!IsLoggedIn()) return;
  // The event is sent ahead of the deletion request, while the login checked above still stands.
  if (BaseAnalyticsMaster::Instance) BaseAnalyticsMaster::Instance->SendDeleteUserEvent();
  if (DatabaseMasterRef) DatabaseMasterRef->SetAccountForDeletion();
}

void BaseFlowMaster::SyncAccountRequested() {
  if (!IsLoggedIn() || !DatabaseMasterRef) return;
  // The sync-code screen waits, loading, for the code (or a failure, which returns to the main menu).
  if (BaseSyncCodeViewRef && MenuViewRef) {
    // Loading and the screen change come before the request. If the code were delivered inside the
    // call below, Fill would still run after SetLoading, and the loading state could not cover the
    // result.
    BaseSyncCodeViewRef->SetLoading(true);
    MenuViewRef->SetCurrentScreen(Screen::SyncCode, Screen::None, false);
  }
  DatabaseMasterRef->GetOrRegisterSyncAccountCode();
}

void BaseFlowMaster::SyncAccountCodeReceived(const std::optional<std::string>& syncCode) {
  // No value and an empty string both count as failure. A good code with no view to show it also
  // takes the second branch, back to the menu.
  if (syncCode && !syncCode->empty() && BaseSyncCodeViewRef) BaseSyncCodeViewRef->Fill(*syncCode);
  else if (_state != FlowState::Game) GoToMainMenu();  // never out of a running game
}

// The code is not looked up again: the text is built with the one the view sends along with its
// event.
void BaseFlowMaster::ShareSyncAccountIDPressed(const std::string& syncAccountID) {
  platform::ShareRequest request;
  request.body = TranslateUtil::Translate("usethisidtosynctomyaccount", TranslateUtil::TextStyleName::Regular, {}, "",
                                          syncAccountID, true);
  request.mimeType = "text/html";
  request.chooser = false;
  request.chooserTitle = "Select sharing app";
  platform::ShareSheet::Share(std::move(request));
}

void BaseFlowMaster::SyncAccountPressed(const std::string& syncID) {
  // No screen is switched here; the return to the menu hangs on ESyncAccountDataReceived, wired in
  // WireAccountEvents.
  if (DatabaseMasterRef) DatabaseMasterRef->SyncAccount(syncID);
}

void BaseFlowMaster::LoginMasterStateChanged() {
  if (!LoginMasterRef) return;
  // The event carries no value, so the state is read once here and both views below work from the
  // same answer.
  const PublicState state = LoginMasterRef->LoginPublicState();
  // The invitational view is told a plain yes or no, so a login still in Processing reaches it as
  // not logged in.
  if (GameSettingsRef && GameSettingsRef->AllowInvitationalGame && CustomGameViewInvitationalRef)
    CustomGameViewInvitationalRef->UpdateLoggedInStatus(state == PublicState::LoggedIn);
  if (GameSettingsRef && GameSettingsRef->TypeOfEconomy == BaseGameSettings::EconomyType::Coin && DailyBonusViewRef) {
    // LoggedIn has no branch: a loading or error display put up earlier stays until something else
    // updates the daily-bonus view.
    if (state == PublicState::LoggedOut) DailyBonusViewRef->SetError();
    else if (state == PublicState::Processing) DailyBonusViewRef->SetLoading();
  }
}
