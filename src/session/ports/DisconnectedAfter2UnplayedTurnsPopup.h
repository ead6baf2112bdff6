#pragma once
// The popup shown when the local player was taken out of a game after unplayed turns.
#include <cstdint>

#include "session/ports/BasePopupView.h"

enum class DisconnectedAfter2UnplayedTurnsScenario : std::int32_t {
  TryReenteringSavedGame = 0,
  IsActiveAI = 1,
  InactiveInPrivateGame = 2
};

class DisconnectedAfter2UnplayedTurnsPopup : public BasePopupView {
public:
  // Logs "DisconnectedAfter2UnplayedTurns" with "Scenario" = the scenario's member name.
  virtual void SendDisconnectedAfter2UnplayedTurnsPopupAnalytics(DisconnectedAfter2UnplayedTurnsScenario scenario) = 0;
};
