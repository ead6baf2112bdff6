/*
 * Restarts the toast by switching its node off for one frame, then firing the animator's trigger
 * and scheduling the hide.
 */
#include "ui/popups/MavoToastNotification.h"

#include "platform/toolkit/Animator.h"
#include "platform/toolkit/Node.h"

platform::Routine MavoToastNotification::NotificationAnimation() {
  if (auto* node = InGameNotificationAnimator.Get()) node->SetActive(false);
  co_await platform::NextFrame{};
  if (auto* node = InGameNotificationAnimator.Get()) {
    node->SetActive(true);
    if (auto* animator = node->Get<platform::toolkit::Animator>()) {
      animator->ResetTrigger("showNotification");
      animator->SetTrigger("showNotification");
    }
  }
  // Without the cancel, toasts at 0 s and 2 s with a 3 s length would both vanish at 3 s, not 5 s.
  CancelInvoke("HideInGameNotification");
  Invoke("HideInGameNotification", NotificationAnimationLength, [this] { HideInGameNotification(); });
}

void MavoToastNotification::HideInGameNotification() {
  if (auto* node = InGameNotificationAnimator.Get()) node->SetActive(false);
}
