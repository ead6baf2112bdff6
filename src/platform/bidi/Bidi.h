#pragma once
// Right-to-left text: logical order (as typed and stored) to display order (left to right on screen),
// on ICU's bidirectional algorithm.
#include <string>
#include <string_view>

namespace platform {

// The right-to-left shaping routine the game calls for Hebrew and Arabic texts.
class RTL {
public:
  // Turns logical-order UTF-8 text into display order, line by line: the text is split at its line
  // breaks and, when wordWrapBias > 0, wrapped at spaces into lines of at most wordWrapBias characters
  // first; then every line is reordered on its own. Lines are joined again with "\n".
  //
  // - convertNumbers: the digits 0-9 are written as Arabic-Indic digits.
  // - isLtrText: the paragraph runs left to right (otherwise right to left).
  // - wordWrapBias: the wrap width in characters; 0 wraps only at the text's own line breaks.
  // - keepLtrClean: punctuation and symbols follow the standard algorithm, so they stay inside the
  //   left-to-right runs they touch. Without it they take the paragraph's direction: a right-to-left
  //   line shows ASCII punctuation in reversed position, the digit groups of "1,234" in reversed
  //   order, and markup written mirrored (">color/<") comes out as markup ("</color>").
  //
  // Paired brackets are mirrored in right-to-left runs, except '<' and '>', which rich-text tags use.
  // Arabic letters take their joined presentation forms. Invalid UTF-8 is replaced, never fatal.
  static std::string GetText(std::string_view input, bool convertNumbers = false, bool isLtrText = false,
                             int wordWrapBias = 0, bool keepLtrClean = false);
};

// One line for drawing: the standard algorithm, paragraph direction from the first strong character
// (left to right when there is none), brackets mirrored. Text without right-to-left characters comes
// back unchanged. A line break inside starts a new paragraph, reordered on its own.
std::string BidiReorderLine(std::string_view logicalUtf8);

// Whether the text holds any character of a right-to-left script (Hebrew, Arabic and the like).
bool ContainsRightToLeft(std::string_view utf8);

}  // namespace platform
