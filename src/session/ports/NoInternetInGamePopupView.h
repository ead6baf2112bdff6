#pragma once
// The in-game connection-loss popup: it collects two conditions as bits and opens only when both are
// raised (the connection is lost, and it matters because it is the local player's turn).
#include <cstdint>

#include "core/Event.h"
#include "session/ports/BasePopupView.h"

class NoInternetInGamePopupView : public BasePopupView {
public:
  enum class NetworkErrorInGameStage : std::int32_t { NetworkErrorInGameAlert = 0, NetworkErrorInGameEnableAlertDisplay = 1 };

  Event<> EBackToMenuPressed;

  // Raises condition bits (1 << stage): 1 the connection is lost, 2 the local player's turn.
  virtual void Fill(std::int32_t stageBits) = 0;
};
