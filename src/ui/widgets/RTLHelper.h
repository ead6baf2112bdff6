#pragma once
// Prepares text for right-to-left display when it holds Hebrew or Arabic letters.
#include <string>
#include <string_view>

class RTLHelper {
public:
  // Empty for an empty text; the text in display order when it has a letter in U+05D0..U+05EA or
  // U+0627..U+064A; otherwise the text unchanged.
  static std::string GetRTLString(std::string_view s, bool convertNumbers);
  static bool HasRightToLeftLetter(std::string_view s);
};
