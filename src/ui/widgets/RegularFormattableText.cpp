/*
 * Carries text, style, alignment and colour between the translation code and one label. The
 * constructor keeps a reference to the object's node if that has a Label, and the accessors go
 * through TextComponent, which looks the label up again on each call. No raw pointer is kept, so a
 * label that has gone shows up as null. InstallAsLabelAdapter registers a factory that builds
 * these adapters for TranslateText.
 */
#include "ui/widgets/RegularFormattableText.h"

#include "core/TranslateText.h"
#include "platform/engine/GameObject.h"
#include "platform/toolkit/Label.h"
#include "platform/toolkit/Node.h"
#include "ui/SceneNode.h"

using platform::toolkit::Label;

RegularFormattableText::RegularFormattableText(platform::GameObject& object) : _object(object) {
  platform::toolkit::Node* node = SceneNode::Of(object);
  if (node && node->Get<Label>()) _labelNode = node->Ref();
}

void RegularFormattableText::InstallAsLabelAdapter() {
  TranslateText::LabelAdapterFactory = [](platform::GameObject& object) -> std::shared_ptr<IFormattableText> {
    auto adapter = std::make_shared<RegularFormattableText>(object);
    // For an object without a label the caller gets nullptr rather than an adapter whose writes do
    // nothing.
    if (!adapter->TextComponent()) return nullptr;
    return adapter;
  };
}

Label* RegularFormattableText::TextComponent() const {
  platform::toolkit::Node* node = _labelNode.Get();
  return node ? node->Get<Label>() : nullptr;
}

platform::GameObject* RegularFormattableText::gameObjectRef() const { return _object.Get(); }

std::string RegularFormattableText::text() const {
  const Label* label = TextComponent();
  return label ? label->Text() : std::string();
}

void RegularFormattableText::setText(const std::string& value) {
  if (Label* label = TextComponent()) label->SetText(value);
}

void RegularFormattableText::setFont(const std::string& value) {
  // The name is stored for font() and the label itself is not touched; once the label is gone the
  // old name stays.
  if (TextComponent()) _font = value;
}

FontStyles RegularFormattableText::fontStyle() const {
  const Label* label = TextComponent();
  if (!label) return FontStyles::Normal;
  // The two enums are matched by name and not by cast, so their numeric values need not agree. A
  // new style needs a case here and in setFontStyle, or it is reported as Normal.
  switch (label->GetFontStyle()) {
    case Label::FontStyle::Bold: return FontStyles::Bold;
    case Label::FontStyle::Italic: return FontStyles::Italic;
    case Label::FontStyle::BoldItalic: return FontStyles::BoldAndItalic;
    case Label::FontStyle::Normal: break;
  }
  return FontStyles::Normal;
}

void RegularFormattableText::setFontStyle(FontStyles value) {
  Label* label = TextComponent();
  if (!label) return;
  switch (value) {
    case FontStyles::Bold: label->SetFontStyle(Label::FontStyle::Bold); break;
    case FontStyles::Italic: label->SetFontStyle(Label::FontStyle::Italic); break;
    case FontStyles::BoldAndItalic: label->SetFontStyle(Label::FontStyle::BoldItalic); break;
    case FontStyles::Normal: label->SetFontStyle(Label::FontStyle::Normal); break;
  }
}

platform::toolkit::TextAnchor RegularFormattableText::alignment() const {
  const Label* label = TextComponent();
  return label ? label->Alignment() : platform::toolkit::TextAnchor::UpperLeft;
}

void RegularFormattableText::setAlignment(platform::toolkit::TextAnchor value) {
  if (Label* label = TextComponent()) label->SetAlignment(value);
}

platform::toolkit::Color RegularFormattableText::color() const {
  const Label* label = TextComponent();
  return label ? label->GetColor() : platform::toolkit::Color::White();
}

void RegularFormattableText::setColor(const platform::toolkit::Color& value) {
  if (Label* label = TextComponent()) label->SetColor(value);
}
