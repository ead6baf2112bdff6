#pragma once
// The popup manager as the session calls it. The UI layer's BasePopupManager implements it and
// registers itself as Instance; a null Instance means no popups are shown (headless tools, tests).
#include <memory>

#include "session/ports/IPopupView.h"
#include "session/ports/PopupData.h"

class IPopupManager {
public:
  static inline IPopupManager* Instance = nullptr;

  virtual ~IPopupManager() = default;

  // A request without a title goes to the toast; otherwise the shared simple popup shows it. The
  // manager keeps the request while the popup is listed as open. There is no queue: restoreFromQueue
  // is accepted and ignored.
  virtual void ShowPopup(std::shared_ptr<PopupData> popupData, bool restoreFromQueue) = 0;
  // Asks the view to show itself; it is listed as open when it did.
  virtual void ShowPopup(IPopupView& popupView, bool restoreFromQueue) = 0;
  // Hides the open popups that bear the view's popupName.
  virtual void ClosePopup(IPopupView& popupView) = 0;
  // Hides the popups opened from a request with the same title and content keys.
  virtual void ClosePopup(const PopupData& popupData) = 0;
};
