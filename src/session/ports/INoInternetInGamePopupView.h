#pragma once
// The in-game connection-loss popup as the session sees it: it collects two conditions as bits and
// opens only when both are raised (the connection is lost, and it matters because it is the local
// player's turn).
#include <cstdint>

#include "core/Event.h"
#include "session/ports/IPopupView.h"

class INoInternetInGamePopupView : public virtual IPopupView {
public:
  // A condition's bit is 1 shifted left by its value.
  enum class NetworkErrorInGameStage : std::int32_t { NetworkErrorInGameAlert = 0, NetworkErrorInGameEnableAlertDisplay = 1 };

  Event<> EBackToMenuPressed;

  using IPopupView::Fill;
  // Raises condition bits: 1 the connection is lost, 2 the local player's turn.
  virtual void Fill(std::int16_t stage) = 0;
};
