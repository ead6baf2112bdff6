/*
 * Makes the formattable text on wake and, if there is one, unsubscribes it from the language event
 * on destroy.
 */
#include "ui/widgets/FormatLanguageText.h"

#include "ui/widgets/RegularFormattableText.h"

void FormatLanguageText::Awake() {
  FormattableText = std::make_shared<::FormattableText>();
  FormattableText->Init(std::make_shared<RegularFormattableText>(Object()));
}

void FormatLanguageText::OnDestroy() {
  if (FormattableText) FormattableText->UnsubscribeFromLanguageChangedEvent();
}
