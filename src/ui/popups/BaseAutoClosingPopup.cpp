/*
 * Ties a delayed close to showing and hiding; showing a popup that is already open changes nothing
 * in the base but restarts its countdown.
 */
#include "ui/popups/BaseAutoClosingPopup.h"

#include "ui/popups/BasePopupManager.h"

namespace {
constexpr const char* kAutoClose = "AutoClosePopup";
}

bool BaseAutoClosingPopup::ShowPopup() {
  const bool open = BasePopupView::ShowPopup();
  CancelInvoke(kAutoClose);
  Invoke(kAutoClose, _autoCloseTime(), [this] {
    if (BasePopupManager::Instance) BasePopupManager::Instance->ClosePopup(*this);
  });
  return open;
}

void BaseAutoClosingPopup::HidePopup() {
  CancelInvoke(kAutoClose);
  BasePopupView::HidePopup();
}
