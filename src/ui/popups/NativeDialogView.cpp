#include "ui/popups/NativeDialogView.h"

#include "platform/phone/NativeAlert.h"
#include "platform/toolkit/Button.h"
#include "platform/toolkit/Label.h"
#include "platform/toolkit/Node.h"
#include "platform/toolkit/Stage.h"

namespace tk = platform::toolkit;

namespace {

// The first label at or below the node, depth first.
tk::Label* FindLabel(tk::Node& node) {
  if (auto* label = node.Get<tk::Label>()) return label;
  for (const auto& child : node.Children())
    if (tk::Label* label = FindLabel(*child)) return label;
  return nullptr;
}

void SetLabel(tk::Node* node, const std::string& text) {
  // The platform shows dialog texts as given: never as markup.
  if (tk::Label* label = node ? FindLabel(*node) : nullptr) label->SetPlainText(text);
}

}  // namespace

void NativeDialogView::Awake() {
  if (tk::Node* node = PositiveButton.Get())
    if (auto* button = node->Get<tk::Button>())
      button->OnClick().Add([this] { Answer(static_cast<int>(platform::AlertChoice::Positive)); });
  if (tk::Node* node = NegativeButton.Get())
    if (auto* button = node->Get<tk::Button>())
      button->OnClick().Add([this] { Answer(static_cast<int>(platform::AlertChoice::Negative)); });
  if (tk::Node* dialog = Dialog.Get()) dialog->SetActive(false);
}

void NativeDialogView::Answer(int choice) {
  if (_shownId != 0) platform::NativeAlert::Press(_shownId, static_cast<platform::AlertChoice>(choice));
  Update();
}

// Follows the platform's list of open dialogs: the oldest one shows until it is answered.
void NativeDialogView::Update() {
  // The back key of the frame before (the stage keeps it pressed until its next update).
  if (_shownId != 0 && _cancelable && StageRef && StageRef->Input().BackPressed())
    platform::NativeAlert::Press(_shownId, platform::AlertChoice::Cancel);
  const std::vector<platform::AlertRequest> open = platform::NativeAlert::Open();
  tk::Node* dialog = Dialog.Get();
  if (open.empty()) {
    _shownId = 0;
    if (dialog) dialog->SetActive(false);
    return;
  }
  const platform::AlertRequest& request = open.front();
  if (request.id == _shownId) return;
  _shownId = request.id;
  _cancelable = request.cancelable;
  SetLabel(Title.Get(), request.title);
  SetLabel(Message.Get(), request.message);
  SetLabel(PositiveButton.Get(), request.positive.text);
  if (tk::Node* negative = NegativeButton.Get()) {
    negative->SetActive(request.negative.has_value());
    if (request.negative) SetLabel(negative, request.negative->text);
  }
  if (dialog) dialog->SetActive(true);
}
