#pragma once
// The notice shown when the player was taken out of a game for not playing; it closes itself 10 s
// after each show.
#include "session/ports/IDisconnectedAfter2UnplayedTurnsPopup.h"
#include "ui/popups/BaseAutoClosingPopup.h"

class DisconnectedAfter2UnplayedTurnsPopup : public BaseAutoClosingPopup, public IDisconnectedAfter2UnplayedTurnsPopup {
public:
  void SendDisconnectedAfter2UnplayedTurnsPopupAnalytics(DisconnectedAfter2UnplayedTurnsScenario scenario) override;

  void Fill(const PopupData& popupData) override { BaseAutoClosingPopup::Fill(popupData); }
  bool ShowPopup() override { return BaseAutoClosingPopup::ShowPopup(); }

protected:
  int _autoCloseTime() const override { return 10; }
};
