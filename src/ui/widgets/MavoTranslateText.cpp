/*
 * Reuses a TranslatableText that is already set, binding it to a new wrapper.
 */
#include "ui/widgets/MavoTranslateText.h"

#include "ui/widgets/RegularFormattableText.h"

void MavoTranslateText::InitTranslatableText() {
  if (!TranslatableTextRef) TranslatableTextRef = std::make_shared<TranslatableText>();
  TranslatableTextRef->Init(std::make_shared<RegularFormattableText>(Object()));
}
