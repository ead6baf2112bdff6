#pragma once
// Bindings of text labels to localisation: a bound record re-applies itself whenever the language
// changes (TranslateUtil::ELanguageChanged). Hebrew mirrors left and right alignment and may force
// bold type; Chinese and Korean use the normal style.
#include <memory>
#include <string>
#include <vector>

#include "core/Event.h"
#include "core/TranslateUtil.h"
#include "platform/toolkit/Color.h"
#include "platform/toolkit/TextAnchor.h"

namespace platform {
class GameObject;
}

enum class FontStyles { Normal = 0, Bold = 1, Italic = 2, BoldAndItalic = 3 };

// A text component as the binding sees it; the UI layer adapts its labels to this.
class IFormattableText {
public:
  virtual ~IFormattableText() = default;
  virtual platform::GameObject* gameObjectRef() const = 0;
  virtual std::string text() const = 0;
  virtual void setText(const std::string& value) = 0;
  virtual std::string font() const = 0;
  virtual void setFont(const std::string& value) = 0;
  virtual FontStyles fontStyle() const = 0;
  virtual void setFontStyle(FontStyles value) = 0;
  virtual platform::toolkit::TextAnchor alignment() const = 0;
  virtual void setAlignment(platform::toolkit::TextAnchor value) = 0;
  virtual platform::toolkit::Color color() const = 0;
  virtual void setColor(const platform::toolkit::Color& value) = 0;
};

// The binding of one text component. Not copyable: it is subscribed to the language event.
class FormattableText {
public:
  FormattableText() = default;
  virtual ~FormattableText() = default;
  FormattableText(const FormattableText&) = delete;
  FormattableText& operator=(const FormattableText&) = delete;

  std::shared_ptr<IFormattableText> TextComponent;
  FontStyles _originalFontStyle = FontStyles::Normal;
  platform::toolkit::TextAnchor OriginalAlignment = platform::toolkit::TextAnchor::UpperLeft;

  // Remembers the component's style and alignment, follows language changes, applies once.
  void Init(std::shared_ptr<IFormattableText> textComponent);
  // Re-applies the record; nothing before localisation is initialised.
  void UpdateTranslation();
  void UnsubscribeFromLanguageChangedEvent() { _languageChanged.Reset(); }
  bool IsBound() const { return _languageChanged.Attached(); }

  virtual void UpdateAlignment();
  virtual void UpdateBold();
  virtual void TranslateTextComponent();

private:
  EventSubscription _languageChanged;
};

// A translated text: key, style, replacers and affixes.
class TranslatableText : public FormattableText {
public:
  std::string TranslationKey;
  TranslateUtil::TextStyleName TextStyle = TranslateUtil::TextStyleName::Regular;
  std::vector<std::string> Replacers;
  std::string Before;
  std::string After;
  bool IgnoreAlignment = false;
  bool IgnoreBold = false;

  // With overrideParameters, also resets style, replacers and affixes; then re-translates.
  void SetKey(const std::string& value, bool overrideParameters);
  void ClearText();

  void TranslateTextComponent() override;
};
