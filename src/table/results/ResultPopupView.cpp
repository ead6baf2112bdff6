#include "table/results/ResultPopupView.h"

#include "platform/engine/GameObject.h"
#include "ui/popups/BasePopupManager.h"

bool ResultPopupView::IsShown() const { return IsOpen && Object().ActiveSelf(); }

void ResultPopupView::OpenPopup() {
  if (BasePopupManager* manager = BasePopupManager::Instance)
    manager->ShowPopup(*this);
  else
    ShowPopup();
}

void ResultPopupView::ClosePopupNow() {
  if (BasePopupManager* manager = BasePopupManager::Instance) manager->ClosePopup(*this);
  // Opened before the manager existed, or never listed: close the view itself.
  if (IsOpen || Object().ActiveSelf()) HidePopup();
}
