#pragma once
// The one popup manager. A titled request is shown by the basic popup, an untitled one by the toast;
// a special popup is a view of its own that callers hand over directly. The manager keeps the ordered
// list of open popups (oldest first), opens each one above those already listed, and closes popups by
// name or by request. There is no queue and no priority: a new popup shows at once.
//
// Closing rules, where they guard against losing a popup:
//   - a view with an empty popupName matches only itself when closing by view (unnamed popups do not
//     close each other);
//   - a special popup replaces a listed entry only when it is that same view, so an open popup is
//     never dropped from the list while it stays on screen;
//   - IsPopupOpen counts only views that are still open.
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "session/ports/IPopupManager.h"
#include "session/ports/PopupData.h"

class BasePopupView;
class BaseSimplePopup;
class BaseToastNotification;
class BaseNativePopup;

class BasePopupManager : public platform::Component, public IPopupManager {
public:
  static constexpr int kDefaultPopupSortingLayer = 5;

  struct OpenPopup {
    BasePopupView* View = nullptr;
    std::shared_ptr<PopupData> Data;  // none for a special popup
    std::string ToString() const { return Data ? Data->ToString() : "Special Popup"; }
  };

  static inline BasePopupManager* Instance = nullptr;

  // Scene data.
  BaseSimplePopup* BasicPopup = nullptr;
  BaseToastNotification* ToastNotification = nullptr;
  BaseNativePopup* NativePopup = nullptr;
  int DefaultPopupSortingLayer = kDefaultPopupSortingLayer;

  // Makes this the process-wide manager (also for the session layer).
  void Init();

  void ShowPopup(std::shared_ptr<PopupData> popupData, bool restoreFromQueue = false) override;
  // Views that are no BasePopupView cannot be shown (logged).
  void ShowPopup(IPopupView& popupView, bool restoreFromQueue = false) override;
  void ClosePopup(IPopupView& popupView) override;
  void ClosePopup(const PopupData& popupData) override;
  bool IsPopupOpen(const PopupData& popupData) const;

  // DefaultPopupSortingLayer plus the number of listed popups, at the moment of reading.
  int SortingLayer() const;
  const std::vector<OpenPopup>& OpenPopups() const { return _openPopups; }

protected:
  void OnDestroy() override;

private:
  void Record(BasePopupView& view, std::shared_ptr<PopupData> data);

  std::vector<OpenPopup> _openPopups;
};
