#pragma once
// The popup shown when the local player was taken out of a game after unplayed turns.
#include <cstdint>

#include "core/EnumNames.h"
#include "session/ports/IPopupView.h"

enum class DisconnectedAfter2UnplayedTurnsScenario : std::int32_t {
  TryReenteringSavedGame = 0,
  IsActiveAI = 1,
  InactiveInPrivateGame = 2
};

template <> struct EnumNames<DisconnectedAfter2UnplayedTurnsScenario> {
  using E = DisconnectedAfter2UnplayedTurnsScenario;
  static constexpr EnumMember<E> Members[] = {{E::TryReenteringSavedGame, "TryReenteringSavedGame"},
                                              {E::IsActiveAI, "IsActiveAI"},
                                              {E::InactiveInPrivateGame, "InactiveInPrivateGame"}};
};

class IDisconnectedAfter2UnplayedTurnsPopup : public virtual IPopupView {
public:
  // Logs "DisconnectedAfter2UnplayedTurns" with "Scenario" = the scenario's member name.
  virtual void SendDisconnectedAfter2UnplayedTurnsPopupAnalytics(DisconnectedAfter2UnplayedTurnsScenario scenario) = 0;
};
