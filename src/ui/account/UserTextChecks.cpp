/*
 * Validates and normalizes short strings without keeping any state between calls. The e-mail check
 * decodes UTF-8 to code points, splits them at '@' and then at dots, and tests the pieces with
 * small predicates. Splitting keeps empty pieces, which is how doubled, leading and trailing
 * separators are caught. The room code functions work together: one derives the digit count from
 * the largest number, the other takes such a count.
 */
#include "ui/account/UserTextChecks.h"

#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <vector>

#include "platform/toolkit/Utf8.h"

namespace {

using Chars = std::vector<char32_t>;

bool IsLatinLetter(char32_t cp) { return (cp >= U'a' && cp <= U'z') || (cp >= U'A' && cp <= U'Z'); }
bool IsAsciiDigit(char32_t cp) { return cp >= U'0' && cp <= U'9'; }
bool IsWordOrHyphen(char32_t cp) { return cp == U'-' || UserTextChecks::IsWordCharacter(cp); }

// Starts with one part and adds another at each separator, so the result is never empty: "a..b"
// gives "a", "" and "b", and empty text gives one empty part.
std::vector<Chars> Split(const Chars& text, char32_t separator) {
  std::vector<Chars> parts(1);
  for (char32_t cp : text) {
    if (cp == separator)
      parts.emplace_back();
    else
      parts.back().push_back(cp);
  }
  return parts;
}

bool AllWordOrHyphen(const Chars& part) {
  for (char32_t cp : part)
    if (!IsWordOrHyphen(cp)) return false;
  return true;
}

bool LocalPartMatches(const Chars& local) {
  const std::vector<Chars> groups = Split(local, U'.');
  for (const Chars& group : groups)
    if (group.empty() || !AllWordOrHyphen(group)) return false;
  // Single characters of any allowed kind pass once there is a dot, so "7.8" is accepted while "7"
  // alone is not.
  if (groups.size() >= 2) return true;  // dotted word groups
  // One group: a single Latin letter, or at least two word characters.
  return groups[0].size() >= 2 || IsLatinLetter(groups[0][0]);
}

bool IPv4PartMatches(const Chars& part) {
  if (part.empty() || part.size() > 3) return false;
  for (char32_t cp : part)
    if (!IsAsciiDigit(cp)) return false;
  if (part.size() < 3) return true;
  // Three digits: 000-199, 200-249 or 250-255.
  if (part[0] == U'0' || part[0] == U'1') return true;
  if (part[0] != U'2') return false;
  // For 249 the middle digit settles it; 255 needs the last digit too, and 256 fails there.
  if (part[1] <= U'4') return true;
  return part[1] == U'5' && part[2] <= U'5';
}

bool DomainMatches(const Chars& domain) {
  const std::vector<Chars> labels = Split(domain, U'.');
  if (labels.size() == 4) {
    bool ipv4 = true;
    for (const Chars& label : labels) ipv4 = ipv4 && IPv4PartMatches(label);
    if (ipv4) return true;
  }
  // Four labels that are not an IPv4 address still get here and are judged as a name, as in
  // "mail.example.co.uk".
  if (labels.size() < 2) return false;
  const Chars& top = labels.back();
  if (top.size() < 2 || top.size() > 4) return false;
  for (char32_t cp : top)
    if (!IsLatinLetter(cp)) return false;
  for (std::size_t i = 0; i + 1 < labels.size(); ++i) {
    const Chars& label = labels[i];
    if (label.size() < 2 || !IsLatinLetter(label[0]) || !AllWordOrHyphen(label)) return false;
  }
  return true;
}

}  // namespace

bool UserTextChecks::IsWordCharacter(char32_t cp) {
  // Underscore counts as connector punctuation, but the hyphen is in none of these categories, so
  // IsWordOrHyphen adds it.
  switch (u_charType(static_cast<UChar32>(cp))) {
    case U_UPPERCASE_LETTER:
    case U_LOWERCASE_LETTER:
    case U_TITLECASE_LETTER:
    case U_MODIFIER_LETTER:
    case U_OTHER_LETTER:
    case U_NON_SPACING_MARK:
    case U_DECIMAL_DIGIT_NUMBER:
    case U_CONNECTOR_PUNCTUATION:
      return true;
    default:
      return false;
  }
}

bool UserTextChecks::MatchesEmailPattern(std::string_view email) {
  // The limit counts UTF-8 bytes, not characters, and is applied before any decoding.
  if (email.empty() || email.size() > MaxEmailLength) return false;
  const Chars chars = platform::toolkit::utf8::Decode(email);
  for (char32_t cp : chars)
    if (cp == platform::toolkit::utf8::kReplacement) return false;
  const std::vector<Chars> halves = Split(chars, U'@');
  if (halves.size() != 2) return false;
  return LocalPartMatches(halves[0]) && DomainMatches(halves[1]);
}

std::string UserTextChecks::RemoveCharactersOutsideBasicPlane(std::string_view text) {
  std::string kept;
  for (char32_t cp : platform::toolkit::utf8::Decode(text)) {
    if (cp >= 0x10000 || cp == platform::toolkit::utf8::kReplacement) continue;
    platform::toolkit::utf8::Append(kept, cp);
  }
  return kept;
}

int UserTextChecks::RoomCodeLength(std::int32_t maxNumber) {
  int length = 0;
  // Counts the powers of ten below maxNumber: 1000000 gives 6, 1000001 gives 7. The 64-bit counter
  // matters because the step after 1000000000 would overflow 32 bits.
  for (std::int64_t n = 1; n < maxNumber; n *= 10) ++length;
  // A maximum of 1 or less counts no powers, yet a code still has one digit.
  return length < 1 ? 1 : length;
}

bool UserTextChecks::IsRoomCode(std::string_view code, int length) {
  if (static_cast<int>(code.size()) != length) return false;
  for (char c : code)
    if (c < '0' || c > '9') return false;
  return true;
}

std::string UserTextChecks::LowerInvariant(std::string_view text) {
  std::string out;
  icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())))
      .toLower(icu::Locale::getRoot())
      .toUTF8String(out);
  return out;
}
