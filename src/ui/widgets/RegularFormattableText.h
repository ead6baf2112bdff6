#pragma once
// The translation binding's view of one rich-text label. Writes do nothing once the label is gone;
// reads of a gone label give defaults. The font is a name the label keeps for the binding (the
// toolkit picks glyphs by its font chains).
#include <memory>
#include <string>

#include "core/FormattableText.h"
#include "platform/engine/Weak.h"
#include "platform/toolkit/NodeRef.h"

namespace platform::toolkit {
class Label;
}

class RegularFormattableText : public IFormattableText {
public:
  // The label on the object's node (nullptr when the object has none).
  explicit RegularFormattableText(platform::GameObject& object);

  // Makes TranslateText bind to the labels of its objects through this adapter. At start-up.
  static void InstallAsLabelAdapter();

  platform::toolkit::Label* TextComponent() const;

  platform::GameObject* gameObjectRef() const override;
  std::string text() const override;
  void setText(const std::string& value) override;
  std::string font() const override { return _font; }
  void setFont(const std::string& value) override;
  FontStyles fontStyle() const override;
  void setFontStyle(FontStyles value) override;
  platform::toolkit::TextAnchor alignment() const override;
  void setAlignment(platform::toolkit::TextAnchor value) override;
  platform::toolkit::Color color() const override;
  void setColor(const platform::toolkit::Color& value) override;

private:
  platform::Weak<platform::GameObject> _object;
  platform::toolkit::NodeRef _labelNode;
  std::string _font;
};
