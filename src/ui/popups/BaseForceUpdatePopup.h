#pragma once
// Tells the player this version may no longer be used: a native dialog that cannot be dismissed,
// whose buttons open the store page and quit, or quit. The view is listed as open by the manager
// although its own object never shows.
#include "ui/popups/BaseNativePopup.h"

class BaseForceUpdatePopup : public BaseNativePopup {
public:
  bool ShowPopup() override;
  void ForceUpdateOKButtonPressed();
  void ForceUpdateCancelButtonPressed();
};
