#pragma once
// A result popup of the table: opened and closed through the popup manager (on its own when the scene
// has none), and closed by its own named delayed calls as well as by the 2D view's reset.
#include "ui/popups/BasePopupView.h"

class ResultPopupView : public BasePopupView {
public:
  bool IsShown() const;

protected:
  void OpenPopup();
  void ClosePopupNow();
};
