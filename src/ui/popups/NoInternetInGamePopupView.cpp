/*
 * Gathers condition bits through Fill, and ShowPopup decides from the combined value whether to
 * wait, open or do nothing. Once open, a timer calls SwitchScreen a second time to move from the
 * reconnecting screen to the failure, while Update pulses the icon. HidePopup stops both timers
 * and clears the bits.
 */
#include "ui/popups/NoInternetInGamePopupView.h"

#include <cmath>

#include "core/BaseGameSettings.h"
#include "platform/engine/Engine.h"
#include "platform/toolkit/Image.h"
#include "platform/toolkit/Node.h"
#include "session/ports/BaseAnalyticsMaster.h"
#include "ui/popups/BaseNativePopup.h"
#include "ui/popups/BasePopupManager.h"

namespace {

constexpr std::int16_t kConnectionLost = 1;
constexpr std::int16_t kBothConditions = 3;
constexpr double kRecheckSeconds = 5;

void SetActive(const platform::toolkit::NodeRef& ref, bool active) {
  if (platform::toolkit::Node* node = ref.Get()) node->SetActive(active);
}

}  // namespace

// Repeats are harmless: 1, 1, 2 still gives 3. This only records; opening takes a ShowPopup call.
void NoInternetInGamePopupView::Fill(std::int16_t stage) { _networkInGamePopupStatus |= stage; }

// Status 0 or 2 passes both branches: no timer starts and the present open state is returned.
bool NoInternetInGamePopupView::ShowPopup() {
  if (_networkInGamePopupStatus == kConnectionLost) {
    // The re-check goes through the manager, so a popup it opens is listed and can be closed.
    Invoke("ShowPopup", kRecheckSeconds, [this] {
      if (BasePopupManager::Instance)
        BasePopupManager::Instance->ShowPopup(*this);
      else
        ShowPopup();
    });
  } else if (_networkInGamePopupStatus == kBothConditions) {
    BasePopupView::ShowPopup();
    _screenName = NoInternetScreenName::None;
    SwitchScreen();
  }
  return IsOpen;
}

void NoInternetInGamePopupView::SwitchScreen() {
  switch (_screenName) {
    case NoInternetScreenName::None: {
      _screenName = NoInternetScreenName::Reconnecting;
      const double indicatorTime =
          BaseGameSettings::Instance ? BaseGameSettings::Instance->NetworkErrorPopupIndicatorTime : 0;
      // The second call finds Reconnecting and takes the failure case; without settings the delay
      // is 0.
      Invoke("SwitchScreen", indicatorTime, [this] { SwitchScreen(); });
      SetActive(FlashingNoInternetIconContainer, true);
      SetActive(ContentWithButton, false);
      break;
    }
    case NoInternetScreenName::Reconnecting:
      _screenName = NoInternetScreenName::ConnectionFailure;
      SetActive(FlashingNoInternetIconContainer, false);
      EBackToMenuPressed.Raise();
      if (BasePopupManager::Instance && BasePopupManager::Instance->NativePopup)
        BasePopupManager::Instance->NativePopup->ShowNativePopup(
            "Connection Error", "Lost connection to the server\nTry again.\n(ID: A68922801410822F)", "OK", [] {}, true);
      if (BaseAnalyticsMaster::Instance) BaseAnalyticsMaster::Instance->SendPopupEvent("ConnectionError");
      break;
    case NoInternetScreenName::ConnectionFailure:
      break;
  }
}

void NoInternetInGamePopupView::HidePopup() {
  BasePopupView::HidePopup();
  // Ends the re-check chain. With the bits cleared too, both conditions must be reported again
  // before the popup can open.
  CancelInvoke("ShowPopup");
  _networkInGamePopupStatus = 0;
  Hide();
}

bool NoInternetInGamePopupView::Hide() {
  CancelInvoke("SwitchScreen");
  // Read before the reset below, which would otherwise make the answer false.
  const bool wasFailure = _screenName == NoInternetScreenName::ConnectionFailure;
  _screenName = NoInternetScreenName::None;
  return wasFailure;
}

void NoInternetInGamePopupView::BackToMenuPressed() { EBackToMenuPressed.Raise(); }

void NoInternetInGamePopupView::Update() {
  platform::toolkit::Node* node = NoInternetIcon.Get();
  auto* image = node ? node->Get<platform::toolkit::Image>() : nullptr;
  // Written as a negated test so that NaN stops here as well as 0, which would break the division.
  if (!image || !(SpeedMultiplier > 0)) return;
  // A triangle wave: at 0.5, time 0.25 gives x 0.5 and wave 0.5, time 0.5 gives wave 1, time 0.75
  // gives 0.5 and time 1 gives 0.
  const double x = GetEngine().GetClock().Time() / SpeedMultiplier;
  const float wave = static_cast<float>(1.0 - std::fabs(std::fmod(x, 2.0) - 1.0));
  image->SetColor(platform::toolkit::Color::White().WithAlpha(IconFlashCurve.Evaluate(wave)));
}
