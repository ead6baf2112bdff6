#pragma once
// A popup that closes itself through the manager _autoCloseTime seconds (game clock) after it shows.
// Each show arms the close afresh and a hide disarms it, so a popup closed early and shown again
// keeps its full time.
#include "ui/popups/BasePopupView.h"

class BaseAutoClosingPopup : public BasePopupView {
public:
  bool ShowPopup() override;
  void HidePopup() override;

protected:
  virtual int _autoCloseTime() const { return 5; }
};
