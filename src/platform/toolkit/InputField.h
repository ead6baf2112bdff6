#pragma once
// A one-line text entry. The text is kept in logical order (as typed); the text label shows it
// in plain mode with VisualOrder on, so right-to-left text is reordered only when laid out for
// drawing, never in the stored value. The caret is always at the end.
//
// Editing: a click (or ActivateInputField) focuses the field; typed text is filtered by the
// content type and cut at the character limit (in code points), each accepted change raises
// OnValueChanged; Submit, focusing another field, a press elsewhere or DeactivateInputField ends
// the edit and raises OnEndEdit with the text. Read-only fields focus but do not change.
#include <string>

#include "platform/toolkit/Listeners.h"
#include "platform/toolkit/NodeRef.h"
#include "platform/toolkit/Selectable.h"

namespace platform::toolkit {

class InputField : public Selectable {
public:
  enum class ContentType { Standard, IntegerNumber, Password };

  InputField() = default;
  InputField(const InputField& other);
  std::unique_ptr<Component> Clone() const override { return std::make_unique<InputField>(*this); }

  const std::string& Text() const { return _text; }
  // Sets the text (filtered and limited like typing) and raises OnValueChanged if it changed.
  void SetText(std::string text);
  void SetTextWithoutNotify(std::string text);
  Listeners<const std::string&>& OnValueChanged() { return _onValueChanged; }
  Listeners<const std::string&>& OnEndEdit() { return _onEndEdit; }
  Listeners<const std::string&>& OnSubmit() { return _onSubmit; }

  bool ReadOnly() const { return _readOnly; }
  void SetReadOnly(bool value) { _readOnly = value; }
  int CharacterLimit() const { return _limit; }
  void SetCharacterLimit(int limit);  // 0 = none
  ContentType GetContentType() const { return _contentType; }
  void SetContentType(ContentType type);

  // The label that shows the text, and the node shown instead while the text is empty.
  void SetTextLabel(NodeRef node);
  void SetPlaceholder(NodeRef node);
  NodeRef TextLabel() const { return _label; }
  NodeRef Placeholder() const { return _placeholder; }

  bool IsFocused() const;
  void ActivateInputField();
  void DeactivateInputField();  // ends the edit (OnEndEdit) when focused

  // Keyboard input for the focused field (PointerInput routes text here).
  void InsertText(std::string_view utf8);  // one keystroke or a paste
  void Backspace();
  void Submit();  // OnSubmit then end of edit

  // What the label shows: the text, or one '*' per code point for passwords.
  std::string DisplayText() const;

  unsigned PointerEvents() const override { return Selectable::PointerEvents() | kPointerClick; }
  void OnPointerClick(const PointerEventData&) override;
  void OnDeactivated() override;
  void RemapReferences(const NodeRemap& map) override;

private:
  std::string Filtered(std::string_view text) const;
  void ApplyText(std::string text, bool notify);
  void RefreshLabel();

  std::string _text;
  Listeners<const std::string&> _onValueChanged, _onEndEdit, _onSubmit;
  bool _readOnly = false;
  int _limit = 0;
  ContentType _contentType = ContentType::Standard;
  NodeRef _label, _placeholder;
  bool _focused = false;
};

}  // namespace platform::toolkit
