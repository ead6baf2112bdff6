/*
 * Opens and closes the popup's object and keeps IsOpen in step. Opening sets the flag and sorting
 * order before activating the object, then reports to analytics.
 */
#include "ui/popups/BasePopupView.h"

#include "platform/engine/GameObject.h"
#include "platform/toolkit/Canvas.h"
#include "session/ports/BaseAnalyticsMaster.h"
#include "ui/popups/BasePopupManager.h"

void BasePopupView::Fill(const PopupData& popupData) { popupName = popupData.AnalyticsName; }

bool BasePopupView::ShowPopup() {
  if (IsOpen) return true;
  IsOpen = true;
  if (canvas) {
    const BasePopupManager* manager = BasePopupManager::Instance;
    canvas->SetSortingOrder(manager ? manager->SortingLayer() : BasePopupManager::kDefaultPopupSortingLayer);
  }
  Object().SetActive(true);
  SendPopupAnalytics();
  // Reads the flag again because activation or the virtual analytics call may already have closed
  // the popup; false then keeps the manager from listing it.
  return IsOpen;
}

void BasePopupView::HidePopup() {
  IsOpen = false;
  Object().SetActive(false);
}

void BasePopupView::SendPopupAnalytics() {
  if (!popupName.empty() && BaseAnalyticsMaster::Instance) BaseAnalyticsMaster::Instance->SendPopupEvent(popupName);
}

void BasePopupView::CloseThisPopupPressed() {
  // Going through the manager removes the list entry along with hiding the view.
  if (BasePopupManager::Instance) BasePopupManager::Instance->ClosePopup(*this);
}
