#pragma once
// The one popup manager. Session code reaches it through Instance; a null Instance means no popups are
// shown (headless tools, tests that do not care).
#include <memory>

#include "session/ports/BasePopupView.h"
#include "session/ports/PopupData.h"

class BasePopupManager {
public:
  static inline BasePopupManager* Instance = nullptr;

  virtual ~BasePopupManager() = default;

  // A request without a title goes to the toast; otherwise the shared simple popup shows it. The manager
  // keeps the request while the popup is listed as open.
  virtual void ShowPopup(std::shared_ptr<PopupData> popupData, bool restoreFromQueue) = 0;
  // Asks the view to show itself; it is listed as open when it did.
  virtual void ShowPopup(BasePopupView& popupView, bool restoreFromQueue) = 0;
  // Hides every open popup with the view's popupName.
  virtual void ClosePopup(BasePopupView& popupView) = 0;
  // Hides the most recently opened popup that came from a request with the same title and content keys.
  virtual void ClosePopup(const PopupData& popupData) = 0;
};
