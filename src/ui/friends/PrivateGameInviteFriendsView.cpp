/*
 * Tracks which friends are picked and enforces the upper limit. FriendSelected is the central
 * step: it updates the row, recounts the selection, refreshes the counter text, locks or unlocks
 * the remaining rows and enables the action buttons once someone is picked. Enabling the view
 * clears the selection, provided the list has toggle entries.
 */
#include "ui/friends/PrivateGameInviteFriendsView.h"

#include "core/BaseGameSettings.h"
#include "core/TranslateUtil.h"
#include "platform/toolkit/CanvasGroup.h"
#include "platform/toolkit/Label.h"
#include "platform/toolkit/Toggle.h"
#include "ui/friends/FriendsEntryView.h"
#include "ui/widgets/ButtonUtil.h"

std::int32_t PrivateGameInviteFriendsView::Limit() const {
  // Zero is a valid limit of its own; only a negative value falls back to the settings, and to 0
  // when there are none.
  if (MaxPrivateGameFriends >= 0) return MaxPrivateGameFriends;
  return BaseGameSettings::Instance ? BaseGameSettings::Instance->MaxPrivateGameFriends : 0;
}

void PrivateGameInviteFriendsView::SetActionButtons(bool interactable) {
  if (PlayButton) PlayButton->SetInteractable(interactable);
  if (RemoveFriendButton) RemoveFriendButton->SetInteractable(interactable);
}

void PrivateGameInviteFriendsView::OnEnable() {
  if (!HasToggleEntries) return;
  SetActionButtons(false);
  SelectNone();
}

void PrivateGameInviteFriendsView::SelectNone() {
  if (!HasToggleEntries) return;
  for (FriendsEntryView* entry : _entries) {
    if (entry->ToggleComponent) entry->ToggleComponent->SetIsOn(false, false);
    entry->SetIsSelected(false);
    if (entry->CanvasGroupRef) {
      entry->CanvasGroupRef->SetAlpha(1);
      entry->CanvasGroupRef->SetInteractable(true);
    }
  }
  SetSelectedCounterText(0);
}

std::int32_t PrivateGameInviteFriendsView::FriendSelected(FriendsEntryView& entry) {
  // A row with a toggle copies the toggle's state; a row without one flips its own. This has to
  // come before the count so that the row is included.
  entry.SetIsSelected(entry.ToggleComponent ? entry.ToggleComponent->IsOn() : !entry.IsSelected());
  const std::int32_t n = CountSelectedFilled();
  SetSelectedCounterText(n);
  const bool room = n < Limit();
  for (FriendsEntryView* row : _fullEntries) {
    // Selected rows are left alone, so at the limit they can still be deselected. With a limit of
    // 3 and 3 picked, the other rows fade to half alpha and stop reacting; dropping one pick
    // restores them.
    if (row->IsSelected() || !row->CanvasGroupRef) continue;
    row->CanvasGroupRef->SetAlpha(room ? 1.0f : 0.5f);
    row->CanvasGroupRef->SetInteractable(room);
  }
  SetActionButtons(n > 0);
  return n;
}

void PrivateGameInviteFriendsView::SetSelectedCounterText(std::int32_t n) {
  if (!SelectedCounterText) return;
  SelectedCounterText->SetPlainText(CountText(n) + "/" + std::to_string(Limit()) + " " +
                                    TranslateUtil::Translate("selected"));
}

void PrivateGameInviteFriendsView::ResetAllSliders() {
  for (FriendsEntryView* entry : _entries) entry->ResetSlidePosition();
}
