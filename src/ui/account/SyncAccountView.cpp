/*
 * Offers two player records, remembers the toggled option as a deferred action, and runs it when
 * the player continues. FillSyncAccount stores the callbacks and picks the layout, toggles set the
 * action through OnToggle, and ContinueButtonPressed runs it, after a confirmation when a record
 * was chosen. Finish clears the pending state, closes the popup and then calls the callback.
 * Pending and display-allowed are separate states: a choice can be pending while ShowPopup
 * declines to open it.
 */
#include "ui/account/SyncAccountView.h"

#include <memory>

#include "core/BaseGameSettings.h"
#include "core/PlayerData.h"
#include "platform/engine/GameObject.h"
#include "platform/toolkit/Node.h"
#include "platform/toolkit/Toggle.h"
#include "platform/toolkit/ToggleGroup.h"
#include "session/ports/IPopupManager.h"
#include "ui/screens/BasePlayerDataView.h"
#include "ui/widgets/ButtonUtil.h"

namespace tk = platform::toolkit;

namespace {

void ShowView(BasePlayerDataView* view, bool shown, const PlayerData& player) {
  if (!view) return;
  view->Object().SetActive(shown);
  if (shown) view->Fill(player, false);
}

// Listeners go first, so switching off cannot call back into OnToggle, and a refill does not stack
// new listeners on those of the previous one.
void SwitchOff(tk::Toggle* toggle) {
  if (!toggle) return;
  toggle->OnValueChanged().RemoveAll();
  toggle->SetIsOn(false, false);
}

}  // namespace

// Both showing the confirmation and closing it on entry to a game build the request here, so the
// two carry the same name and keys.
std::shared_ptr<PopupData> SyncAccountView::PromptRequest() {
  auto prompt = std::make_shared<PopupData>();
  prompt->AnalyticsName = "SyncAccountPromptPopup";
  prompt->TitleKey = "areyousuretitle";
  prompt->ContentKey = "thisactionisirreversiblepleasemakesure";
  prompt->ConfirmBtnTextKey = "imsure";
  prompt->DenyBtnTextKey = "back";
  return prompt;
}

void SyncAccountView::FillSyncAccount(std::function<void()> chooseTopOption, std::function<void()> chooseBottomOption,
                                      std::function<void()> cancelCallback, const PlayerData& topPlayerData,
                                      const PlayerData& bottomPlayerData) {
  _chooseTop = std::move(chooseTopOption);
  _chooseBottom = std::move(chooseBottomOption);
  _cancel = std::move(cancelCallback);
  _continueAction = nullptr;
  _shouldPrompt = false;
  if (SyncMandatory.ToggleGroup) SyncMandatory.ToggleGroup->SetAllTogglesOff(false);
  // The cancel callback alone decides the layout: a non-empty one selects the optional layout, an
  // empty one the mandatory layout.
  const bool optional = static_cast<bool>(_cancel);
  if (auto* node = SyncOptional.Container.Get()) node->SetActive(optional);
  if (auto* node = SyncMandatory.Container.Get()) node->SetActive(!optional);
  FillLayout(optional ? SyncOptional : SyncMandatory, optional, topPlayerData, bottomPlayerData);
}

void SyncAccountView::FillLayout(SyncLayout& layout, bool optional, const PlayerData& top, const PlayerData& bottom) {
  const auto decider = BaseGameSettings::Instance ? BaseGameSettings::Instance->LevelDecider
                                                  : BaseGameSettings::LevelDeciderType::LevelDeterminedByXP;
  // At most one pair of views is shown. With LevelDeterminedByScore the score pair is filled and
  // the XP pair hidden; without settings, XP is assumed.
  const bool byScore = decider == BaseGameSettings::LevelDeciderType::LevelDeterminedByScore;
  const bool byXP = decider == BaseGameSettings::LevelDeciderType::LevelDeterminedByXP;
  ShowView(layout.TopScorePlayerDataView, byScore, top);
  ShowView(layout.BottomScorePlayerDataView, byScore, bottom);
  ShowView(layout.TopXPPlayerDataView, byXP, top);
  ShowView(layout.BottomXPPlayerDataView, byXP, bottom);

  SwitchOff(layout.TopToggle);
  SwitchOff(layout.BottomToggle);
  if (optional) SwitchOff(layout.CancelToggle);
  if (layout.ToggleGroup) layout.ToggleGroup->SetAllTogglesOff(false);
  // Continue stays disabled until a toggle is switched on, because no action exists yet.
  if (MiddleButton) MiddleButton->SetInteractable(false);

  // Listeners are added only after the toggles are reset. Each reads its stored callback when
  // toggled, not when added.
  if (layout.TopToggle)
    layout.TopToggle->OnValueChanged().Add([this](bool on) { OnToggle(on, true, _chooseTop); });
  if (layout.BottomToggle)
    layout.BottomToggle->OnValueChanged().Add([this](bool on) { OnToggle(on, true, _chooseBottom); });
  if (optional && layout.CancelToggle)
    layout.CancelToggle->OnValueChanged().Add([this](bool on) { OnToggle(on, false, _cancel); });
}

// Off events are ignored, so moving from top to bottom simply replaces the top action with the
// bottom one. Cancel passes shouldPrompt as false and skips the confirmation.
void SyncAccountView::OnToggle(bool isOn, bool shouldPrompt, std::function<void()> action) {
  if (!isOn) return;
  _shouldPrompt = shouldPrompt;
  _continueAction = [this, action = std::move(action)] { Finish(action); };
  if (MiddleButton) MiddleButton->SetInteractable(true);
}

// The pending flag is cleared before the callback runs, so a callback that changes the display
// permission does not bring this popup back.
void SyncAccountView::Finish(const std::function<void()>& action) {
  SetSyncAccountPopupState(false, false);
  if (IPopupManager::Instance) IPopupManager::Instance->ClosePopup(*this);
  if (action) action();
}

void SyncAccountView::SetSyncAccountPopupState(bool pendingSyncAccountPopup, bool isSyncAccountPopupMandatory) {
  PendingSyncAccountPopup = pendingSyncAccountPopup;
  _isSyncAccountPopupMandatory = isSyncAccountPopupMandatory;
  popupName = isSyncAccountPopupMandatory ? "SyncAccountMandatoryPending" : "SyncAccountOptionalPending";
}

void SyncAccountView::SetIsSyncAccountPopupDisplayAllowed(bool allowed) {
  _isSyncAccountPopupDisplayAllowed = allowed;
  popupName = "SyncAccountPopupDisplayEnabler";
  if (!allowed && IPopupManager::Instance) {
    // Entering a game: neither the choice nor its confirmation may stay on screen, or a confirmation
    // pressed mid-game would switch accounts under the running game. The choice stays pending.
    IPopupManager::Instance->ClosePopup(*PromptRequest());
    if (IsOpen) IPopupManager::Instance->ClosePopup(*this);
  }
  if (PendingSyncAccountPopup && IPopupManager::Instance) IPopupManager::Instance->ShowPopup(*this, false);
}

// Returns whether the popup is actually open, so a call made while display is not allowed reports
// false unless it was open already.
bool SyncAccountView::ShowPopup() {
  if (_isSyncAccountPopupDisplayAllowed) BasePopupView::ShowPopup();
  return IsOpen;
}

void SyncAccountView::ContinueButtonPressed() {
  if (!_continueAction) return;
  if (_shouldPrompt) {
    auto prompt = PromptRequest();
    // Held weakly because the prompt owns this action; a strong pointer would keep the prompt
    // alive through itself.
    std::weak_ptr<PopupData> weak = prompt;
    prompt->ConfirmAction = [this, weak] {
      if (auto request = weak.lock(); request && IPopupManager::Instance) IPopupManager::Instance->ClosePopup(*request);
      // The flow may have taken display away while the prompt was up.
      if (_continueAction && _isSyncAccountPopupDisplayAllowed) {
        // A local copy is run because the callback may refill this view, which resets
        // _continueAction and would destroy the function while it executes.
        auto action = _continueAction;
        action();
      }
    };
    if (IPopupManager::Instance) IPopupManager::Instance->ShowPopup(std::move(prompt), false);
    return;
  }
  auto action = _continueAction;
  action();
}
