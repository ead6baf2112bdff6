/*
 * Fills the version label when initialised and, when the rate-us popup is asked for, reports the
 * page view before showing it.
 */
#include "ui/screens/AboutView.h"

#include "core/TranslateText.h"
#include "platform/device/DeviceInfo.h"
#include "platform/engine/GameObject.h"
#include "session/ports/BaseAnalyticsMaster.h"
#include "session/ports/IPopupManager.h"

void AboutView::Init() {
  if (RateButton) RateButton->SetActive(true);
  if (!VersionText) return;
  TranslatableText& text = VersionText->TranslatableTextProp();
  text.After = " " + platform::DeviceInfo::AppVersion() + " ";
  text.SetKey("version", false);
}

// The two checks are independent, so the page view is sent even when no popup is assigned.
void AboutView::OpenRatePopup() {
  if (BaseAnalyticsMaster::Instance)
    BaseAnalyticsMaster::Instance->SendPageView(BaseAnalyticsMaster::PageViewType::RateUs, BaseAnalyticsMaster::ScreenClass::Menu);
  if (RateUsPopup && IPopupManager::Instance) IPopupManager::Instance->ShowPopup(*RateUsPopup, false);
}
