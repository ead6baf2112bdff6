/*
 * Keeps one logical string and sends each edit, typed, erased or set by code, through ApplyText,
 * which filters it, stops if nothing changed, refreshes the label and raises the change event when
 * asked. Focus is recorded both in the field's own flag and in the stage's input, and
 * ActivateInputField and DeactivateInputField update the two together.
 */
#include "platform/toolkit/InputField.h"

#include "platform/toolkit/Label.h"
#include "platform/toolkit/Node.h"
#include "platform/toolkit/Stage.h"
#include "platform/toolkit/Utf8.h"

namespace platform::toolkit {

// Listeners and focus are left out, so a copy starts unfocused and without subscribers. Its label
// references still name the source's nodes until RemapReferences runs.
InputField::InputField(const InputField& other)
    : Selectable(other),
      _text(other._text),
      _readOnly(other._readOnly),
      _limit(other._limit),
      _contentType(other._contentType),
      _label(other._label),
      _placeholder(other._placeholder) {}

std::string InputField::Filtered(std::string_view text) const {
  std::vector<char32_t> kept;
  for (char32_t cp : utf8::Decode(text)) {
    // The limit counts kept code points, so rejected ones use up no room: with limit 3, an integer
    // field turns "1a2b34" into "123".
    if (_limit > 0 && static_cast<int>(kept.size()) >= _limit) break;
    if (_contentType == ContentType::IntegerNumber && !(cp >= '0' && cp <= '9')) continue;
    if (cp < 0x20 || cp == 0x7F) continue;  // one line: no controls, no line breaks
    kept.push_back(cp);
  }
  return utf8::Encode(kept);
}

void InputField::ApplyText(std::string text, bool notify) {
  std::string filtered = Filtered(text);
  // The comparison comes after filtering, so a rejected keystroke raises no event.
  if (filtered == _text) return;
  _text = std::move(filtered);
  RefreshLabel();
  if (notify) _onValueChanged.Invoke(_text);
}

void InputField::SetText(std::string text) { ApplyText(std::move(text), true); }
void InputField::SetTextWithoutNotify(std::string text) { ApplyText(std::move(text), false); }

void InputField::SetCharacterLimit(int limit) {
  _limit = limit < 0 ? 0 : limit;
  ApplyText(_text, false);
}

void InputField::SetContentType(ContentType type) {
  _contentType = type;
  ApplyText(_text, false);
  // ApplyText returns early when the text is unchanged, yet switching to or from Password still
  // changes what the label shows.
  RefreshLabel();
}

void InputField::SetTextLabel(NodeRef node) {
  _label = node;
  RefreshLabel();
}

void InputField::SetPlaceholder(NodeRef node) {
  _placeholder = node;
  RefreshLabel();
}

std::string InputField::DisplayText() const {
  if (_contentType != ContentType::Password) return _text;
  return std::string(utf8::Decode(_text).size(), '*');
}

void InputField::RefreshLabel() {
  if (Node* node = _label.Get())
    if (Label* label = node->Get<Label>()) {
      label->SetVisualOrder(true);
      label->SetPlainText(DisplayText());
    }
  if (Node* placeholder = _placeholder.Get()) placeholder->SetActive(_text.empty());
}

bool InputField::IsFocused() const { return _focused; }

void InputField::ActivateInputField() {
  if (_focused || !IsActiveAndEnabled()) return;
  _focused = true;
  if (Stage* stage = Stage::Of(GetNode())) stage->Input().SetFocus(this);
}

void InputField::DeactivateInputField() {
  if (!_focused) return;
  // Cleared before the calls below, so a listener that calls back in stops at the guard and
  // OnEndEdit is not raised twice.
  _focused = false;
  if (Stage* stage = Stage::Of(GetNode())) stage->Input().ClearFocus(this);
  _onEndEdit.Invoke(_text);
}

void InputField::InsertText(std::string_view text) {
  if (!_focused || _readOnly || !IsInteractable()) return;
  ApplyText(_text + std::string(text), true);
}

void InputField::Backspace() {
  if (!_focused || _readOnly || !IsInteractable() || _text.empty()) return;
  std::vector<char32_t> cps = utf8::Decode(_text);
  // Removes a whole code point, which may be several bytes of UTF-8.
  cps.pop_back();
  ApplyText(utf8::Encode(cps), true);
}

void InputField::Submit() {
  if (!_focused) return;
  _onSubmit.Invoke(_text);
  // Does nothing if an OnSubmit listener has already ended the edit.
  DeactivateInputField();
}

void InputField::OnPointerClick(const PointerEventData&) {
  if (IsActiveAndEnabled() && IsInteractable()) ActivateInputField();
}

void InputField::OnDeactivated() {
  Selectable::OnDeactivated();
  DeactivateInputField();
}

void InputField::RemapReferences(const NodeRemap& map) {
  Selectable::RemapReferences(map);
  _label = Remapped(_label, map);
  _placeholder = Remapped(_placeholder, map);
}

}  // namespace platform::toolkit
