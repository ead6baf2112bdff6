/*
 * Keeps the player's pending name and picture, moves the highlight frame over the chosen tile, and
 * raises EPlayerInfoChanged on apply. UpdatePlayerData loads the current record into the pending
 * pair; picks and name edits then change that pair and mark it dirty. The profile strip can
 * preview an edit at once, but listeners hear of it only through ApplyButton. Logout goes through
 * a confirmation popup first.
 */
#include "ui/account/AvatarView.h"

#include "core/PlayerData.h"
#include "platform/base/Log.h"
#include "platform/toolkit/InputField.h"
#include "platform/toolkit/Node.h"
#include "session/ports/BaseAnalyticsMaster.h"
#include "session/ports/IPopupManager.h"
#include "session/ports/LoginMaster.h"
#include "ui/account/UserTextChecks.h"
#include "ui/images/ImageURLLoader.h"
#include "ui/screens/BaseProfileStripView.h"

namespace tk = platform::toolkit;

void AvatarView::Init() {
  for (const auto& tile : AvatarImagesProp())
    if (tile) ImageURLLoader::LoadImage(tile->ImageURL, tile->AvatarImage, false);
}

void AvatarView::OnEnable() { SetSelectedPosition(_chosenURL); }

void AvatarView::SetUsernameInputProp(const std::string& name) {
  // The field keeps the typed order; it shapes right-to-left text itself when it draws.
  if (UsernameInput) UsernameInput->SetTextWithoutNotify(name);
}

void AvatarView::UpdatePlayerData(const PlayerData& player, const PlayerData*, bool) {
  _newName = player.FullName;
  _chosenURL = player.ImageUrl;
  SetUsernameInputProp(_newName);
  SetSelectedPosition(_chosenURL);
}

// The frame moves before the equality test, so picking the current picture again restores the
// highlight without marking a change.
void AvatarView::ChooseAvatar(const std::string& url) {
  SetSelectedPosition(url);
  if (url == _chosenURL) return;
  _chosenURL = url;
  _playerDataChanged = true;
  if (ImmediatelyUpdateProfileStrip && ProfileStripViewRef) ProfileStripViewRef->UpdatePlayerNameAndImage(url, "");
}

void AvatarView::ChooseFacebookAvatar() {
  if (!_facebookButtURL.empty())
    ChooseAvatar(_facebookButtURL);
  else
    RequestLogin(LoginStartSource::AvatarFacebookButt, true, false);
  if (BaseAnalyticsMaster::Instance)
    BaseAnalyticsMaster::Instance->SendUILoginEvent(BaseAnalyticsMaster::UILoginEventType::FacebookLoginAvatar);
}

// The comparison uses the stripped name: "Ann" plus an emoji becomes "Ann", which counts as no
// change, yet the field is still rewritten to drop the emoji.
void AvatarView::OnFinishEditingName(const std::string& newNameRaw) {
  const std::string name = UserTextChecks::RemoveCharactersOutsideBasicPlane(newNameRaw);
  if (name != _newName) _playerDataChanged = true;
  _newName = name;
  SetUsernameInputProp(name);
  if (ImmediatelyUpdateProfileStrip && ProfileStripViewRef) ProfileStripViewRef->UpdatePlayerNameAndImage("", name);
}

void AvatarView::ApplyButton() {
  // Listeners run while PlayerDataChanged() is still true; a second press without new edits raises
  // nothing.
  if (_playerDataChanged) EPlayerInfoChanged.Raise(_newName, _chosenURL);
  _playerDataChanged = false;
}

void AvatarView::LogoutButton() {
  auto prompt = std::make_shared<PopupData>();
  prompt->AnalyticsName = "LogoutPrompt";
  prompt->TitleKey = "logout";
  prompt->ContentKey = "areyousure";
  prompt->ConfirmBtnTextKey = "yescapitalized";
  prompt->DenyBtnTextKey = "nocapitalized";
  // The action is stored inside the prompt itself, so a shared pointer here would form a cycle and
  // keep the prompt alive for good.
  std::weak_ptr<PopupData> weak = prompt;
  prompt->ConfirmAction = [this, weak] {
    if (auto request = weak.lock(); request && IPopupManager::Instance) IPopupManager::Instance->ClosePopup(*request);
    // The login flow refuses the move from some states; then nothing changes.
    if (!LoginMasterRef || !LoginMasterRef->RequestLogout())
      platform::Log::Warning("AvatarView: the login flow did not accept the logout now");
  };
  if (IPopupManager::Instance) IPopupManager::Instance->ShowPopup(std::move(prompt), false);
}

void AvatarView::SetSelectedPosition(const std::string& url) {
  tk::Node* target = nullptr;
  if (BaseAvatarImageContainer* social = FacebookAvatarImageContainerProp()) {
    // Without a social address this tile is never selected, even when url is empty too.
    const bool selected = !_facebookButtURL.empty() && _facebookButtURL == url;
    social->SetSelected(selected);
    if (selected) target = social->SelectedAvatarParent.Get();
  }
  for (const auto& tile : AvatarImagesProp()) {
    if (!tile) continue;
    const bool selected = tile->ImageURL == url;
    tile->SetSelected(selected);
    // A matching grid tile overrides the social tile, and the last match wins if two tiles share
    // an address.
    if (selected && tile->SelectedAvatarParent) target = tile->SelectedAvatarParent.Get();
  }
  tk::Node* frame = ChosenAvatar.Get();
  if (!frame) return;
  if (!target) {
    frame->SetActive(false);
    return;
  }
  frame->SetParent(*target);
  frame->Rect().SetLocalScale(_normalScale);
  frame->SetAsFirstSibling();
  const float d = ChosenHighlightAnchorDistance;
  // With d = 0.06 the anchors run from -0.06 to 1.06; with zero offsets the frame is 1.12 times
  // its parent's size, so a 100-wide parent gives a 112-wide frame.
  frame->Rect().SetAnchors({-d, -d}, {1 + d, 1 + d});
  frame->Rect().SetOffsetMin({0, 0});
  frame->Rect().SetOffsetMax({0, 0});
  frame->SetActive(true);
}
