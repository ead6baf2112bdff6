#pragma once
// What the session sees of a popup view: its analytics name and the two operations every popup view
// offers. The views themselves (BasePopupView and its subclasses) belong to the UI layer; the
// session's special popup interfaces derive from this one virtually, so a view has one popupName.
#include <string>

#include "session/ports/PopupData.h"

class IPopupView {
public:
  // The name by which the manager matches open popups and under which analytics report the popup;
  // callers that show a view without data set it first.
  std::string popupName;

  virtual ~IPopupView() = default;
  virtual void Fill(const PopupData& popupData) = 0;
  // False when the view decides not to open.
  virtual bool ShowPopup() = 0;
};
