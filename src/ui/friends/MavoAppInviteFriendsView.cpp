/*
 * Writes the count and the translated word "selected" to the counter label, if there is one.
 */
#include "ui/friends/MavoAppInviteFriendsView.h"

#include "core/TranslateUtil.h"
#include "platform/toolkit/Label.h"

void MavoAppInviteFriendsView::SetSelectedCounterText(std::int32_t n) {
  if (SelectedCounterText) SelectedCounterText->SetPlainText(CountText(n) + " " + TranslateUtil::Translate("selected"));
}
