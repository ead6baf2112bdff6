#pragma once
// The in-game connection-loss popup. It collects two conditions as bits (the connection is lost; it is
// the local player's turn, or their turn timed out) and opens only with both. It then flashes a
// reconnecting indicator for NetworkErrorPopupIndicatorTime seconds and, unless hidden meanwhile
// (the connection came back), raises EBackToMenuPressed and tells the player through the native
// alert dialog. With only the connection-lost bit it checks again every 5 s.
#include <cstdint>

#include "platform/crypto/Curve.h"
#include "platform/toolkit/NodeRef.h"
#include "session/ports/INoInternetInGamePopupView.h"
#include "ui/popups/BasePopupView.h"

class NoInternetInGamePopupView : public BasePopupView, public INoInternetInGamePopupView {
public:
  enum class NoInternetScreenName : std::int32_t { None = 0, Reconnecting = 1, ConnectionFailure = 2 };

  // Scene data.
  platform::toolkit::NodeRef ContentWithButton;
  platform::toolkit::NodeRef FlashingNoInternetIconContainer;
  platform::toolkit::NodeRef NoInternetIcon;  // a node with an Image
  platform::Curve IconFlashCurve = platform::Curve::Linear(0, 0.2f, 1, 1);
  float SpeedMultiplier = 0.5f;  // seconds per rise (and per fall) of the flash

  void Fill(const PopupData& popupData) override { BasePopupView::Fill(popupData); }
  // ORs a condition's bit (1 or 2) into the status.
  void Fill(std::int16_t stage) override;
  bool ShowPopup() override;
  void HidePopup() override;
  // Leaves the screens; true when the failure screen was showing.
  bool Hide();
  void BackToMenuPressed();

  NoInternetScreenName ScreenName() const { return _screenName; }
  std::int16_t Status() const { return _networkInGamePopupStatus; }

protected:
  void Update() override;

private:
  void SwitchScreen();

  NoInternetScreenName _screenName = NoInternetScreenName::None;
  std::int16_t _networkInGamePopupStatus = 0;
};
