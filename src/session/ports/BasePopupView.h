#pragma once
// A popup that is its own scene object; shown and hidden through the popup manager.
#include <string>

class BasePopupView {
public:
  // The name by which the manager matches open popups and under which analytics report the popup; the
  // caller sets it before handing the view to the manager.
  std::string popupName;

  virtual ~BasePopupView() = default;
};
