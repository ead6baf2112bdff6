/*
 * Returns text without right-to-left letters unchanged, empty text included, and passes other text
 * through the bidi conversion.
 */
#include "ui/screens/DisplayName.h"

#include "platform/bidi/Bidi.h"

std::string DisplayName(const std::string& text) {
  if (text.empty() || !platform::ContainsRightToLeft(text)) return text;
  return platform::RTL::GetText(text, false, false, 0, false);
}
