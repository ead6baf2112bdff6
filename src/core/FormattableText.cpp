/*
 * Fits a label's alignment, style and text to the current language, working from the look the
 * label had at Init. Init and each language change go through UpdateTranslation to the virtual
 * TranslateTextComponent, which a translated label overrides to set its text before its look.
 * Because the originals are kept, leaving Hebrew restores the alignment.
 */
#include "core/FormattableText.h"

using platform::toolkit::TextAnchor;
using LanguageName = TranslateUtil::LanguageName;

namespace {

bool IsCurrentLanguage(LanguageName language) { return TranslateUtil::CurrentLanguage() == language; }

TextAnchor Mirrored(TextAnchor alignment) {
  switch (alignment) {
    case TextAnchor::UpperLeft: return TextAnchor::UpperRight;
    case TextAnchor::UpperRight: return TextAnchor::UpperLeft;
    case TextAnchor::MiddleLeft: return TextAnchor::MiddleRight;
    case TextAnchor::MiddleRight: return TextAnchor::MiddleLeft;
    case TextAnchor::LowerLeft: return TextAnchor::LowerRight;
    case TextAnchor::LowerRight: return TextAnchor::LowerLeft;
    // Centred anchors have no side to swap and stay as they are.
    default: return alignment;
  }
}

}  // namespace

void FormattableText::Init(std::shared_ptr<IFormattableText> textComponent) {
  TextComponent = std::move(textComponent);
  if (TextComponent) {
    // Must be read before the first UpdateTranslation below, or an already mirrored alignment
    // would be taken for the original.
    _originalFontStyle = TextComponent->fontStyle();
    OriginalAlignment = TextComponent->alignment();
  }
  // The handler captures this, so the token is a member and detaches when the binding dies. A
  // second Init replaces the token, which drops the earlier subscription.
  _languageChanged = TranslateUtil::ELanguageChanged.Attach([this] { UpdateTranslation(); });
  UpdateTranslation();
}

void FormattableText::UpdateTranslation() {
  if (TranslateUtil::IsInited()) TranslateTextComponent();
}

void FormattableText::TranslateTextComponent() {
  UpdateAlignment();
  UpdateBold();
}

void FormattableText::UpdateAlignment() {
  if (!TextComponent) return;
  if (IsCurrentLanguage(LanguageName::Hebrew)) {
    // Only a label still in its original alignment is mirrored, so a second refresh keeps it.
    if (TextComponent->alignment() == OriginalAlignment) TextComponent->setAlignment(Mirrored(OriginalAlignment));
  } else {
    // Set without a check, so an alignment changed elsewhere is overwritten at the next refresh.
    TextComponent->setAlignment(OriginalAlignment);
  }
}

void FormattableText::UpdateBold() {
  if (!TextComponent) return;
  const LanguageName language = TranslateUtil::CurrentLanguage();
  if (language == LanguageName::Hebrew) {
    if (TranslateUtil::BoldizeHebrewFont) TextComponent->setFontStyle(FontStyles::Bold);
  } else if (language == LanguageName::Chinese || language == LanguageName::Korean) {
    // Normal also removes an italic original; the branch below brings it back for other languages.
    TextComponent->setFontStyle(FontStyles::Normal);
  } else {
    TextComponent->setFontStyle(_originalFontStyle);
  }
}

void TranslatableText::TranslateTextComponent() {
  // An empty key leaves the shown text untouched, which is why ClearText blanks the component
  // itself.
  if (TextComponent && !TranslationKey.empty())
    TextComponent->setText(TranslateUtil::Translate(TranslationKey, TextStyle, Replacers, Before, After, false));
  if (!IgnoreAlignment) UpdateAlignment();
  if (!IgnoreBold) UpdateBold();
}

void TranslatableText::SetKey(const std::string& value, bool overrideParameters) {
  TranslationKey = value;
  if (overrideParameters) {
    TextStyle = TranslateUtil::TextStyleName::Regular;
    Replacers.clear();
    Before.clear();
    After.clear();
  }
  UpdateTranslation();
}

void TranslatableText::ClearText() {
  SetKey("", true);
  if (TextComponent) TextComponent->setText("");
}
