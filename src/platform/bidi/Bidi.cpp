/*
 * Turns UTF-8 text in logical order into display order with ICU, working in UTF-16 in between. The
 * full path replaces digits if asked, shapes Arabic letters, wraps into lines, reorders each line
 * by itself and joins them with line feeds. That order matters, since shaping and wrapping both
 * need logical order. The single-line path only reorders, and leaves text without right-to-left
 * characters untouched. The functions share no mutable state.
 */
#include "platform/bidi/Bidi.h"

#include <unicode/ubidi.h>
#include <unicode/uchar.h>
#include <unicode/ushape.h>
#include <unicode/ustring.h>
#include <unicode/utf16.h>
#include <unicode/utf8.h>

#include <memory>
#include <vector>

#include "platform/base/Log.h"

namespace platform {
namespace {

using U16 = std::u16string;

constexpr UChar kRightToLeftMark = 0x200F;

U16 ToUtf16(std::string_view utf8) {
  if (utf8.empty()) return {};
  // UTF-8 never needs more UTF-16 units than it has bytes, so this size always suffices, with one
  // unit for the terminator.
  U16 out(utf8.size() + 1, u'\0');
  int32_t length = 0;
  UErrorCode status = U_ZERO_ERROR;
  // Malformed input does not fail; each bad sequence becomes U+FFFD.
  u_strFromUTF8WithSub(reinterpret_cast<UChar*>(out.data()), static_cast<int32_t>(out.size()), &length, utf8.data(),
                       static_cast<int32_t>(utf8.size()), 0xFFFD, nullptr, &status);
  if (U_FAILURE(status)) return {};
  out.resize(static_cast<std::size_t>(length));
  return out;
}

std::string ToUtf8(const U16& text) {
  if (text.empty()) return {};
  // One UTF-16 unit takes at most 3 bytes, and a surrogate pair takes 4 for its two units, so
  // three per unit is enough.
  std::string out(text.size() * 3 + 1, '\0');
  int32_t length = 0;
  UErrorCode status = U_ZERO_ERROR;
  u_strToUTF8WithSub(out.data(), static_cast<int32_t>(out.size()), &length, reinterpret_cast<const UChar*>(text.data()),
                     static_cast<int32_t>(text.size()), 0xFFFD, nullptr, &status);
  if (U_FAILURE(status)) return {};
  out.resize(static_cast<std::size_t>(length));
  return out;
}

bool IsRightToLeft(UChar32 c) {
  switch (u_charDirection(c)) {
    case U_RIGHT_TO_LEFT:
    case U_RIGHT_TO_LEFT_ARABIC:
    // The invisible controls that open a right-to-left stretch count too, even with no
    // right-to-left letter in the text.
    case U_RIGHT_TO_LEFT_EMBEDDING:
    case U_RIGHT_TO_LEFT_OVERRIDE:
    case U_RIGHT_TO_LEFT_ISOLATE:
      return true;
    default:
      return false;
  }
}

bool IsAsciiDigit(UChar c) { return c >= u'0' && c <= u'9'; }

// Characters of rich-text tags; in a right-to-left paragraph they take its direction (see the header).
bool IsMarkupCharacter(UChar32 c) { return c == '<' || c == '>' || c == '=' || c == '#' || c == '/'; }

UCharDirection RightToLeftMarkupClass(const void*, UChar32 c) {
  // The default value tells ICU to use the character's own class. Without the override these
  // characters are weak or neutral and take their direction from their neighbours.
  return IsMarkupCharacter(c) ? U_RIGHT_TO_LEFT : static_cast<UCharDirection>(U_BIDI_CLASS_DEFAULT);
}

// Lets the smart pointer close the ICU object on each return path of Reorder.
struct BidiCloser {
  void operator()(UBiDi* bidi) const { ubidi_close(bidi); }
};
using BidiPtr = std::unique_ptr<UBiDi, BidiCloser>;

// Reorders one paragraph to display order. Mirrorable characters in right-to-left runs are mirrored,
// except '<' and '>' when keepAngleBrackets (they belong to markup).
U16 Reorder(const U16& logical, UBiDiLevel paragraphLevel, bool markupTakesParagraphDirection, bool keepAngleBrackets) {
  if (logical.empty()) return {};
  UErrorCode status = U_ZERO_ERROR;
  BidiPtr bidi(ubidi_open());
  // On failure the text comes back in logical order, so it is still shown, if in the wrong order.
  if (!bidi) return logical;
  if (markupTakesParagraphDirection) {
    UBiDiClassCallback* oldCallback = nullptr;
    const void* oldContext = nullptr;
    // Must be set before ubidi_setPara, which reads the classes. It stays on the object, so the
    // second pass below uses it too.
    ubidi_setClassCallback(bidi.get(), RightToLeftMarkupClass, nullptr, &oldCallback, &oldContext, &status);
  }
  const auto* text = reinterpret_cast<const UChar*>(logical.data());
  const auto length = static_cast<int32_t>(logical.size());
  ubidi_setPara(bidi.get(), text, length, paragraphLevel, nullptr, &status);
  if (U_FAILURE(status)) {
    Log::Warning("bidi reordering failed: ", u_errorName(status));
    return logical;
  }
  // Mirror by hand, so that the chosen characters can be left alone.
  const UBiDiLevel* levels = ubidi_getLevels(bidi.get(), &status);
  U16 mirrored = logical;
  for (int32_t i = 0; U_SUCCESS(status) && i < length;) {
    int32_t start = i;
    UChar32 c;
    U16_NEXT(text, i, length, c);
    // Odd levels run right to left. Only there does a character such as '(' need its mirror image
    // ')'; at an even level it stays.
    if ((levels[start] & 1) == 0 || !u_isMirrored(c)) continue;
    if (keepAngleBrackets && (c == '<' || c == '>')) continue;
    UChar32 m = u_charMirror(c);
    // Replaces only when the mirror takes as many units as the original, so the length and the
    // later indices still match the levels.
    if (U16_LENGTH(m) == i - start) {
      if (U16_LENGTH(m) == 1) {
        mirrored[static_cast<std::size_t>(start)] = static_cast<char16_t>(m);
      } else {
        mirrored[static_cast<std::size_t>(start)] = static_cast<char16_t>(U16_LEAD(m));
        mirrored[static_cast<std::size_t>(start) + 1] = static_cast<char16_t>(U16_TRAIL(m));
      }
    }
  }
  // Same classes, so the same levels: run it again on the mirrored text and write it out.
  ubidi_setPara(bidi.get(), reinterpret_cast<const UChar*>(mirrored.data()), length, paragraphLevel, nullptr, &status);
  // Removing the control characters can only shorten the line, so its own length plus a terminator
  // is enough.
  U16 visual(logical.size() + 1, u'\0');
  int32_t written = ubidi_writeReordered(bidi.get(), reinterpret_cast<UChar*>(visual.data()),
                                         static_cast<int32_t>(visual.size()), UBIDI_REMOVE_BIDI_CONTROLS, &status);
  if (U_FAILURE(status)) {
    Log::Warning("bidi reordering failed: ", u_errorName(status));
    return logical;
  }
  visual.resize(static_cast<std::size_t>(written));
  return visual;
}

U16 ShapeArabic(const U16& text) {
  bool hasArabic = false;
  // Text without a character of the basic Arabic block skips ICU. Hebrew, for example, is returned
  // as it is.
  for (char16_t c : text) hasArabic = hasArabic || (c >= 0x0600 && c <= 0x06FF);
  if (!hasArabic) return text;
  UErrorCode status = U_ZERO_ERROR;
  // Letters are replaced by their joined presentation forms, read in logical order, so this must
  // run before Reorder. The length may change, as when lam and alef merge into one ligature.
  const uint32_t options = U_SHAPE_LETTERS_SHAPE | U_SHAPE_TEXT_DIRECTION_LOGICAL | U_SHAPE_LENGTH_GROW_SHRINK;
  U16 shaped(text.size() * 2 + 1, u'\0');
  int32_t length =
      u_shapeArabic(reinterpret_cast<const UChar*>(text.data()), static_cast<int32_t>(text.size()),
                    reinterpret_cast<UChar*>(shaped.data()), static_cast<int32_t>(shaped.size()), options, &status);
  if (U_FAILURE(status)) return text;
  shaped.resize(static_cast<std::size_t>(length));
  return shaped;
}

// Splits at line breaks and, with a width, wraps greedily at spaces (a word longer than the width is cut).
std::vector<U16> WrapLines(const U16& text, int width) {
  std::vector<U16> hardLines;
  U16 current;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char16_t c = text[i];
    // The '\r' of a "\r\n" pair is skipped, so the pair makes one break and not two.
    if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') continue;
    if (c == u'\n' || c == u'\r' || c == 0x2028 || c == 0x2029) {
      hardLines.push_back(std::move(current));
      current.clear();
    } else {
      current.push_back(c);
    }
  }
  // The rest is added even when empty: "a\n" gives two lines, the second empty, and empty text
  // gives one.
  hardLines.push_back(std::move(current));
  if (width <= 0) return hardLines;

  auto codePoints = [](const U16& s) {
    // Width counts code points, not UTF-16 units, so a surrogate pair counts as one. Combining
    // marks count as well.
    return static_cast<int>(u_countChar32(reinterpret_cast<const UChar*>(s.data()), static_cast<int32_t>(s.size())));
  };
  std::vector<U16> lines;
  for (const U16& hard : hardLines) {
    U16 line;
    int lineLength = 0;
    // Separate from lineLength because a leading space gives an empty first word: the line has
    // then started at length 0, and the space is kept.
    bool lineStarted = false;
    std::size_t pos = 0;
    // With width 3, "aaaaa bb" first cuts off "aaa" and leaves "aa" as the open line. Adding "bb"
    // would need 2 + 1 + 2 = 5, so the result is "aaa", "aa", "bb".
    for (;;) {
      std::size_t space = hard.find(u' ', pos);
      const bool last = space == U16::npos;
      U16 word = hard.substr(pos, last ? U16::npos : space - pos);
      // A word that fits on no line is cut into pieces of the full width.
      while (codePoints(word) > width) {
        if (lineStarted) lines.push_back(std::move(line));
        int32_t cut = 0;
        // Steps over whole code points, so a cut never splits a surrogate pair.
        U16_FWD_N(word.data(), cut, static_cast<int32_t>(word.size()), width);
        lines.push_back(word.substr(0, static_cast<std::size_t>(cut)));
        word.erase(0, static_cast<std::size_t>(cut));
        line.clear();
        lineLength = 0;
        lineStarted = false;
      }
      const int wordLength = codePoints(word);
      // The 1 is the space before the word. When the word moves to the next line, that space is
      // dropped.
      if (lineStarted && lineLength + 1 + wordLength > width) {
        lines.push_back(std::move(line));
        line = word;
        lineLength = wordLength;
      } else if (lineStarted) {
        line += u' ';
        line += word;
        lineLength += 1 + wordLength;
      } else {
        line = word;
        lineLength = wordLength;
        lineStarted = true;
      }
      if (last) break;
      pos = space + 1;
    }
    // The open line still holds the last word, so it is added after the loop; an empty hard line
    // is kept this way too.
    lines.push_back(std::move(line));
  }
  return lines;
}

// In a right-to-left line, a comma between digits separates digit groups; a mark on each side keeps the
// groups apart (the marks are removed when the line is written out).
U16 SeparateDigitGroups(const U16& line) {
  U16 out;
  out.reserve(line.size());
  for (std::size_t i = 0; i < line.size(); ++i) {
    // The neighbours must be ASCII digits, so digits already converted to Arabic-Indic get no
    // marks.
    const bool groupComma = line[i] == u',' && i > 0 && i + 1 < line.size() && IsAsciiDigit(line[i - 1]) &&
                            IsAsciiDigit(line[i + 1]);
    if (groupComma) {
      // Unmarked, "1,234" is laid out as one number. With the marks the comma runs right to left
      // between two numbers, and the line shows "234,1".
      out.push_back(kRightToLeftMark);
      out.push_back(u',');
      out.push_back(kRightToLeftMark);
    } else {
      out.push_back(line[i]);
    }
  }
  return out;
}

}  // namespace

std::string RTL::GetText(std::string_view input, bool convertNumbers, bool isLtrText, int wordWrapBias,
                         bool keepLtrClean) {
  if (input.empty()) return {};
  U16 text = ToUtf16(input);
  if (convertNumbers)
    for (char16_t& c : text)
      if (IsAsciiDigit(c)) c = static_cast<char16_t>(0x0660 + (c - u'0'));
  text = ShapeArabic(text);
  const UBiDiLevel level = isLtrText ? 0 : 1;
  // Both adjustments, the markup direction and the digit-group marks, apply only to right-to-left
  // paragraphs, and keepLtrClean turns both off.
  const bool tweakRightToLeft = !isLtrText && !keepLtrClean;
  U16 result;
  bool first = true;
  // Wrapping comes before reordering so that the first words read land on the first line. The
  // marks are added after it and so do not count toward the width.
  for (const U16& line : WrapLines(text, wordWrapBias)) {
    if (!first) result.push_back(u'\n');
    first = false;
    result += Reorder(tweakRightToLeft ? SeparateDigitGroups(line) : line, level, tweakRightToLeft, true);
  }
  return ToUtf8(result);
}

std::string BidiReorderLine(std::string_view logicalUtf8) {
  // This return also keeps malformed bytes as they are, where the conversion below would replace
  // them.
  if (!ContainsRightToLeft(logicalUtf8)) return std::string(logicalUtf8);
  // The paragraph takes the direction of its first strong character, or left to right if it has
  // none. Angle brackets are mirrored like other pairs here.
  return ToUtf8(Reorder(ToUtf16(logicalUtf8), UBIDI_DEFAULT_LTR, false, false));
}

bool ContainsRightToLeft(std::string_view utf8) {
  const auto* bytes = reinterpret_cast<const uint8_t*>(utf8.data());
  const auto length = static_cast<int32_t>(utf8.size());
  for (int32_t i = 0; i < length;) {
    UChar32 c;
    U8_NEXT(bytes, i, length, c);
    // U8_NEXT gives a negative value for a malformed sequence and moves past it, so bad bytes are
    // skipped.
    if (c >= 0 && IsRightToLeft(c)) return true;
  }
  return false;
}

}  // namespace platform
