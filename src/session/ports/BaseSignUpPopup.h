#pragma once
// The new player's sign-up popup; the player-data master only shows it through the popup manager.
#include <string>

#include "core/Event.h"
#include "session/ports/IPopupView.h"

class BaseSignUpPopup : public virtual IPopupView {
public:
  // The name the player entered, raised by the popup's continue button.
  Event<const std::string&> SignUpBonusPopupClosed;
  // The flow allows it in the menu only: a popup asked for during a game waits, pending, for the menu.
  bool DisplayAllowed = true;
  bool PendingShow = false;
};
