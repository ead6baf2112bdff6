#pragma once
// The base of every popup view: a scene component whose object is active exactly while the popup is
// open. Shown and closed through the popup manager, never directly.
#include "platform/engine/Component.h"
#include "session/ports/IPopupView.h"

namespace platform::toolkit {
class Canvas;
}

class BasePopupView : public platform::Component, public virtual IPopupView {
public:
  // True from a successful ShowPopup to the next HidePopup.
  bool IsOpen = false;
  // The popup's own canvas (optional): each opening puts it above the popups already open.
  platform::toolkit::Canvas* canvas = nullptr;

  // Takes the request's analytics name.
  void Fill(const PopupData& popupData) override;
  // Opens the popup: sorting order from the manager, object activated, analytics sent. An open popup
  // stays as it is (no new order, no analytics) and answers true. Subclasses may refuse (false).
  bool ShowPopup() override;
  // Closes the view only; the manager's list is the manager's business (close through it).
  virtual void HidePopup();
  // Reports popupName to analytics; an empty name reports nothing.
  virtual void SendPopupAnalytics();
  // For close buttons: asks the manager to close this view.
  void CloseThisPopupPressed();
};
