/*
 * Routes requests to the basic popup or the toast, opens special views directly, and keeps
 * _openPopups in step with them. Record adds an entry, replacing an older one for the same view or
 * title, and the two ClosePopup forms remove entries and hide their views. Views read SortingLayer
 * while opening, so whether an entry is recorded before or after the show affects its order.
 */
#include "ui/popups/BasePopupManager.h"

#include "platform/base/Log.h"
#include "ui/popups/BasePopupView.h"
#include "ui/popups/BaseSimplePopup.h"
#include "ui/popups/BaseToastNotification.h"

namespace {

bool SameKeys(const PopupData& a, const PopupData& b) { return a.TitleKey == b.TitleKey && a.ContentKey == b.ContentKey; }

}  // namespace

void BasePopupManager::Init() {
  Instance = this;
  IPopupManager::Instance = this;
}

void BasePopupManager::OnDestroy() {
  if (Instance == this) Instance = nullptr;
  if (IPopupManager::Instance == this) IPopupManager::Instance = nullptr;
}

// With the default layer of 5, a basic popup opened on an empty list is already recorded and reads
// 6, while a special popup opened on an empty list reads 5.
int BasePopupManager::SortingLayer() const { return DefaultPopupSortingLayer + static_cast<int>(_openPopups.size()); }

void BasePopupManager::ShowPopup(std::shared_ptr<PopupData> popupData, bool /*restoreFromQueue*/) {
  if (!popupData) return;
  if (popupData->ContentType() == PopupData::ContentTypes::Toast) {
    if (!ToastNotification) {
      platform::Log::Warning("!@! no toast view for ", popupData->ToString());
      return;
    }
    ToastNotification->Fill(*popupData);
    ToastNotification->ShowPopup();
    return;
  }
  if (!BasicPopup) {
    platform::Log::Warning("!@! no basic popup for ", popupData->ToString());
    return;
  }
  // Listed before it shows, so its own entry counts in its sorting order.
  Record(*BasicPopup, popupData);
  // Filled before it shows, since Fill sets the name that ShowPopup reports to analytics. If the
  // basic popup is already open, the new content simply takes over.
  BasicPopup->Fill(*popupData);
  BasicPopup->ShowPopup();
}

void BasePopupManager::ShowPopup(IPopupView& popupView, bool /*restoreFromQueue*/) {
  auto* view = dynamic_cast<BasePopupView*>(&popupView);
  if (!view) {
    platform::Log::Error("!@! ShowPopup: \"", popupView.popupName, "\" is no popup view; not shown");
    return;
  }
  // Recorded only after the view agrees to open, so a refusal leaves the list untouched.
  if (view->ShowPopup()) Record(*view, nullptr);
}

// Removes at most one entry, then appends, so a view shown again moves to the newest place.
// Special popups carry no data and can match by view only.
void BasePopupManager::Record(BasePopupView& view, std::shared_ptr<PopupData> data) {
  for (auto it = _openPopups.begin(); it != _openPopups.end(); ++it) {
    const bool sameTitle = it->Data && data && it->Data->TitleKey == data->TitleKey;
    // A view is listed once. Another open view of the same class keeps its entry: dropping it would
    // leave it on screen with no way to close it through the manager.
    const bool sameView = it->View == &view;
    if (sameTitle || sameView) {
      _openPopups.erase(it);
      // The erase has invalidated the iterator, so the loop must stop here.
      break;
    }
  }
  _openPopups.push_back({&view, std::move(data)});
}

void BasePopupManager::ClosePopup(IPopupView& popupView) {
  // A copy, so the comparison does not depend on what HidePopup does to the view.
  const std::string name = popupView.popupName;
  for (std::size_t i = 0; i < _openPopups.size();) {
    BasePopupView* view = _openPopups[i].View;
    // A named close takes every open view with that name, not just the one passed in.
    const bool match = name.empty() ? static_cast<IPopupView*>(view) == &popupView : view->popupName == name;
    if (match && view->IsOpen) {
      // Erased before hiding, so code reached from HidePopup finds the list up to date. The index
      // stays put because the next entry has moved into this slot.
      _openPopups.erase(_openPopups.begin() + static_cast<std::ptrdiff_t>(i));
      view->HidePopup();
    } else {
      ++i;
    }
  }
}

void BasePopupManager::ClosePopup(const PopupData& popupData) {
  for (std::size_t i = 0; i < _openPopups.size();) {
    const OpenPopup& entry = _openPopups[i];
    if (entry.Data && SameKeys(*entry.Data, popupData)) {
      // The entry is a reference into the vector and dangles after the erase, so the view pointer
      // is taken out first.
      BasePopupView* view = entry.View;
      _openPopups.erase(_openPopups.begin() + static_cast<std::ptrdiff_t>(i));
      view->HidePopup();
    } else {
      ++i;
    }
  }
}

bool BasePopupManager::IsPopupOpen(const PopupData& popupData) const {
  for (const OpenPopup& entry : _openPopups)
    if (entry.Data && entry.View->IsOpen && SameKeys(*entry.Data, popupData)) return true;
  return false;
}
