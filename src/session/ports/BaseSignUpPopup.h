#pragma once
// The new player's sign-up popup; the player-data master only shows it through the popup manager.
#include <string>

#include "core/Event.h"
#include "session/ports/IPopupView.h"

class BaseSignUpPopup : public virtual IPopupView {
public:
  // The name the player entered, raised by the popup's continue button.
  Event<const std::string&> SignUpBonusPopupClosed;
};
