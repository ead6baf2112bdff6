/*
 * Switches the sync-code screen between its loading, copy and entry panels and turns button
 * presses into events, clipboard writes or popups. Init starts in loading, and Fill supplies the
 * player's code and opens the copy panel. A submitted code puts the view back into loading, where
 * it stays until SetLoading, Fill or EnterIDPressed changes the panel.
 */
#include "ui/account/BaseSyncCodeView.h"

#include <memory>

#include "platform/toolkit/InputField.h"
#include "platform/toolkit/Node.h"
#include "session/ports/IPopupManager.h"
#include "ui/account/ClipboardHelper.h"

namespace {

// ShownCode returns a reference, so its fallback must outlive the call.
const std::string kNoCode;

// A pasted code often carries the spaces or line break around it.
std::string Trimmed(const std::string& text) {
  // For " AB12\n", first is 1 and last is 4, so four characters from index 1 give "AB12". Text of
  // blanks alone returns empty before last is computed.
  const auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return {};
  const auto last = text.find_last_not_of(" \t\r\n");
  return text.substr(first, last - first + 1);
}

void ShowRequest(std::shared_ptr<PopupData> request) {
  if (IPopupManager::Instance) IPopupManager::Instance->ShowPopup(std::move(request), false);
}

}  // namespace

void BaseSyncCodeView::Init() {
  if (CopyIDInputField) {
    CopyIDInputField->SetReadOnly(true);
    CopyIDInputField->SetTextWithoutNotify("");
  }
  if (EnterIDInputField) EnterIDInputField->SetTextWithoutNotify("");
  ShowPanels(true, false, false);
}

void BaseSyncCodeView::ShowPanels(bool loading, bool copy, bool enter) {
  if (auto* node = LoadingContainer.Get()) node->SetActive(loading);
  if (auto* node = CopyIDContainer.Get()) node->SetActive(copy);
  if (auto* node = EnterIDContainer.Get()) node->SetActive(enter);
}

// Ending the loading state always lands on the copy panel, even if the player came from the entry
// panel.
void BaseSyncCodeView::SetLoading(bool isLoading) { ShowPanels(isLoading, !isLoading, false); }

void BaseSyncCodeView::Fill(const std::string& syncID) {
  SetLoading(false);
  if (CopyIDInputField) CopyIDInputField->SetTextWithoutNotify(syncID);
}

const std::string& BaseSyncCodeView::ShownCode() const {
  return CopyIDInputField ? CopyIDInputField->Text() : kNoCode;
}

void BaseSyncCodeView::EnterIDPressed() { ShowPanels(false, false, true); }

void BaseSyncCodeView::CopySyncIDPressed() {
  ClipboardHelper::CopyToClipboard(ShownCode());
  auto toast = std::make_shared<PopupData>();
  toast->ContentKey = "idcopiedtoclipboard";
  ShowRequest(std::move(toast));
}

void BaseSyncCodeView::ShareSyncIDPressed() { EShareSyncIDPressed.Raise(ShownCode()); }

void BaseSyncCodeView::SyncAccountPressed() {
  const std::string code = EnterIDInputField ? Trimmed(EnterIDInputField->Text()) : std::string();
  if (code.empty()) {
    auto failed = std::make_shared<PopupData>();
    failed->TitleKey = "syncfailed";
    failed->ContentKey = "cannotsyncwiththisid";
    failed->ConfirmBtnTextKey = "ok";
    ShowRequest(std::move(failed));
    return;
  }
  // Loading is shown before the event, so a listener that answers at once can still replace this
  // panel.
  ShowPanels(true, false, false);
  ESyncAccountPressed.Raise(code);
}
