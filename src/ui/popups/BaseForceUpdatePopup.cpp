/*
 * Puts up the native update dialog in place of a view of its own, and ends the application on
 * either answer. ShowPopup returns as soon as the dialog is requested; the button handlers run
 * later, report the choice and quit.
 */
#include "ui/popups/BaseForceUpdatePopup.h"

#include "core/BaseGameSettings.h"
#include "core/TranslateUtil.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Weak.h"
#include "platform/phone/UrlOpener.h"
#include "session/ports/BaseAnalyticsMaster.h"
#include "ui/popups/BasePopupManager.h"

namespace {

std::string Plain(const char* key) {
  return TranslateUtil::Translate(key, TranslateUtil::TextStyleName::Regular, {}, {}, {}, true);
}

// Without a current engine there is nothing to quit, so the call does nothing.
void Quit() {
  if (platform::Engine* engine = platform::Engine::Current()) engine->App().Quit();
}

}  // namespace

bool BaseForceUpdatePopup::ShowPopup() {
  // The answer comes frames later; the view may be gone by then.
  platform::Weak<BaseForceUpdatePopup> self(this);
  ShowNativePopup(
      Plain("upgradeavailable"), Plain("thereisanewerversionofthisapplicationavailable"), Plain("ok"), Plain("cancel"),
      [self] {
        if (self) self->ForceUpdateOKButtonPressed();
      },
      [self] {
        if (self) self->ForceUpdateCancelButtonPressed();
      },
      false);
  // A basic popup showing the same notice goes: the dialog replaces it.
  PopupData request;
  // The manager matches this request by title and content key alone; the analytics name and button
  // keys play no part in finding the popup.
  request.AnalyticsName = "ForceUpdate";
  request.TitleKey = "upgradeavailable";
  request.ContentKey = "thereisanewerversionofthisapplicationavailable";
  request.ConfirmBtnTextKey = "ok";
  request.DenyBtnTextKey = "cancel";
  if (BasePopupManager::Instance) BasePopupManager::Instance->ClosePopup(request);
  // The base ShowPopup is not called, so IsOpen stays as it was; returning true is what makes the
  // manager list this view.
  return true;
}

void BaseForceUpdatePopup::ForceUpdateOKButtonPressed() {
  if (BaseAnalyticsMaster::Instance)
    BaseAnalyticsMaster::Instance->SendForceUpdateEvent(BaseAnalyticsMaster::ForceUpdateEventType::OKPressed);
  // The store page is requested before quitting, while the application is still running.
  if (BaseGameSettings::Instance) platform::UrlOpener::OpenURL(BaseGameSettings::Instance->ActiveBuildStoreURL);
  Quit();
}

void BaseForceUpdatePopup::ForceUpdateCancelButtonPressed() {
  if (BaseAnalyticsMaster::Instance)
    BaseAnalyticsMaster::Instance->SendForceUpdateEvent(BaseAnalyticsMaster::ForceUpdateEventType::CancelPressed);
  Quit();
}
