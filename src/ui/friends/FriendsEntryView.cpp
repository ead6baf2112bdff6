/*
 * Shows one friend in a reusable row and keeps the record it was filled with. Fill stores the
 * record, lets the virtual FillLocal draw it, then marks the row as filled. Visibility and
 * selection are separate flags that filling leaves alone, and the slide position decides whether
 * the row's main control or its delete button reacts.
 */
#include "ui/friends/FriendsEntryView.h"

#include "core/BaseGameSettings.h"
#include "platform/engine/GameObject.h"
#include "platform/toolkit/Button.h"
#include "platform/toolkit/Image.h"
#include "platform/toolkit/Label.h"
#include "platform/toolkit/Node.h"
#include "platform/toolkit/ScrollView.h"
#include "platform/toolkit/Toggle.h"
#include "ui/images/ImageURLLoader.h"
#include "ui/widgets/RTLHelper.h"

namespace tk = platform::toolkit;

void FriendsEntryView::Fill(const FriendStatus& friendStatus) {
  CurrentFilledFriend = friendStatus;
  UserID = friendStatus.ID;
  FillLocal(friendStatus);
  IsFilled = true;
}

void FriendsEntryView::FillLocal(const FriendStatus& friendStatus) {
  // Names come from other players: shown as plain text, never as markup.
  if (FriendNameText) FriendNameText->SetPlainText(RTLHelper::GetRTLString(friendStatus.Name, false));
  if (OnlineStatus && BaseGameSettings::Instance)
    OnlineStatus->SetColor(BaseGameSettings::Instance->GetOnlineIndicatorColorByStatus(friendStatus.Status));
  SetIncompatibleVersion(friendStatus.Status == FriendsOnlineStatus::IncompatibleVersion);
  ImageURLLoader::LoadImage(friendStatus.ImageURL, FriendImage, true);
}

void FriendsEntryView::SetIncompatibleVersion(bool isIncompatible) {
  if (!FriendNameText) return;
  // Both cases set a colour because rows are reused, and a grey left by an earlier friend must not
  // stay. The values are 150/255 and 51/255.
  FriendNameText->SetColor(isIncompatible ? tk::Color{0.5882353f, 0.5882353f, 0.5882353f, 1}
                                          : tk::Color{0.2f, 0.2f, 0.2f, 1});
}

void FriendsEntryView::SetIsOn(bool value) {
  _isOn = value;
  Object().SetActive(value);
}

void FriendsEntryView::SlideOnValueChanged(tk::Vec2 value) {
  // Only a fully open row counts: at 0.6 the delete button is still disabled and the row can still
  // be picked.
  const bool open = value.x >= 1;
  if (ButtonComponent) ButtonComponent->SetInteractable(!open);
  if (ToggleComponent) ToggleComponent->SetInteractable(!open);
  if (DeleteButton) DeleteButton->SetInteractable(open);
}

void FriendsEntryView::ResetSlidePosition() {
  if (Slider) Slider->SetEnabled(false);
  if (auto* node = SlideContainer.Get()) {
    // Makes the content 160 wider than the row with left edges aligned, which is the closed
    // position. The 160 must match kDeleteWidth in FriendsPrefabs.cpp.
    node->Rect().SetOffsetMax({160, 0});
    node->Rect().SetOffsetMin({0, 0});
  }
  if (Slider) {
    Slider->SetEnabled(true);
    // The content moved while the container was off, so no position change reached the row's controls.
    SlideOnValueChanged(Slider->NormalizedPosition());
  }
}
