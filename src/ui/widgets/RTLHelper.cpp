/*
 * Finds Hebrew or Arabic letters by decoding two-byte UTF-8 sequences, and passes a text on for
 * reordering when it holds one.
 */
#include "ui/widgets/RTLHelper.h"

#include "platform/bidi/Bidi.h"

bool RTLHelper::HasRightToLeftLetter(std::string_view s) {
  // Both ranges are two-byte sequences in UTF-8 (110xxxxx 10xxxxxx).
  for (std::size_t i = 0; i + 1 < s.size(); ++i) {
    const auto lead = static_cast<unsigned char>(s[i]);
    const auto next = static_cast<unsigned char>(s[i + 1]);
    if ((lead & 0xE0) != 0xC0 || (next & 0xC0) != 0x80) continue;
    // The bytes D7 90 give (0x17 << 6) | 0x10 = 0x05D0, the first Hebrew letter of the range.
    const char32_t c = static_cast<char32_t>(((lead & 0x1F) << 6) | (next & 0x3F));
    if ((c >= 0x05D0 && c <= 0x05EA) || (c >= 0x0627 && c <= 0x064A)) return true;
  }
  return false;
}

std::string RTLHelper::GetRTLString(std::string_view s, bool convertNumbers) {
  if (s.empty()) return {};
  if (!HasRightToLeftLetter(s)) return std::string(s);
  return platform::RTL::GetText(s, convertNumbers, false, 0, false);
}
