/*
 * Reads numbers and truth values back from text without consulting the process locale. Integers
 * first try a short digit loop and fall back to trimming and from_chars, while double and float
 * share one template that uses from_chars directly. Each Parse here writes value only on success;
 * on failure it leaves value alone and puts the reason in error.
 */
#include "game/DictionaryText.h"

#include <cmath>
#include <limits>

namespace dictionary_text {
namespace {

constexpr char kFormatError[] = "Input string was not in a correct format.";

std::string_view Trim(std::string_view text) {
  auto space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; };
  while (!text.empty() && space(text.front())) text.remove_prefix(1);
  while (!text.empty() && space(text.back())) text.remove_suffix(1);
  return text;
}

// from_chars takes no "+"; the invariant culture does.
std::string_view WithoutPlus(std::string_view text) {
  // "+5" becomes "5", but "+-5" keeps its plus so that from_chars refuses it instead of reading
  // -5. A lone "+" is kept and refused as well.
  if (text.size() > 1 && text[0] == '+' && text[1] != '-' && text[1] != '+') text.remove_prefix(1);
  return text;
}

template <typename T> bool ParseFloating(std::string_view text, T& value, std::string& error) {
  text = WithoutPlus(Trim(text));
  // "+Infinity" matches too, since its plus is already gone.
  if (text == "Infinity" || text == "-Infinity" || text == "NaN") {
    value = text == "NaN" ? std::numeric_limits<T>::quiet_NaN()
                          : (text[0] == '-' ? -std::numeric_limits<T>::infinity() : std::numeric_limits<T>::infinity());
    return true;
  }
  T parsed = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), parsed);
  // from_chars stops quietly at the first character it cannot use, so the end test is what refuses
  // "12x" or "1,5". Format is checked before range, so an overlong number with trailing letters
  // reports the format error.
  if (text.empty() || ec == std::errc::invalid_argument || end != text.data() + text.size()) {
    error = kFormatError;
    return false;
  }
  if (ec == std::errc::result_out_of_range) {
    error = "Value was either too large or too small for a floating-point number.";
    return false;
  }
  value = parsed;
  return true;
}

}  // namespace

bool Parse(std::string_view text, std::int32_t& value, std::string& error) {
  // Most texts are what Append writes: up to nine digits after an optional "-", which cannot overflow.
  if (!text.empty() && text.size() <= 10) {
    const bool negative = text[0] == '-';
    std::size_t k = negative ? 1 : 0;
    // Ten digits such as "2147483647" skip the loop, because only from_chars below detects
    // overflow. A lone "-" has no digits and skips it too.
    if (text.size() - k >= 1 && text.size() - k <= 9) {
      std::int32_t parsed = 0;
      for (; k < text.size(); ++k) {
        // In unsigned arithmetic a character below '0' wraps to a huge number, so the single test
        // against 9 catches both sides.
        const unsigned digit = static_cast<unsigned char>(text[k]) - static_cast<unsigned>('0');
        if (digit > 9) break;
        parsed = parsed * 10 + static_cast<std::int32_t>(digit);
      }
      // Only a text that was digits to its end is accepted; for "-120" parsed runs 1, 12, 120 and
      // is then negated. Others, such as " 12" or "+12", go on to the full path with value
      // untouched.
      if (k == text.size()) {
        value = negative ? -parsed : parsed;
        return true;
      }
    }
  }
  text = WithoutPlus(Trim(text));
  std::int32_t parsed = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), parsed);
  if (text.empty() || ec == std::errc::invalid_argument || end != text.data() + text.size()) {
    error = kFormatError;
    return false;
  }
  if (ec == std::errc::result_out_of_range) {
    error = "Value was either too large or too small for an Int32.";
    return false;
  }
  value = parsed;
  return true;
}

bool Parse(std::string_view text, double& value, std::string& error) { return ParseFloating(text, value, error); }
bool Parse(std::string_view text, float& value, std::string& error) { return ParseFloating(text, value, error); }

bool Parse(std::string_view text, bool& value, std::string& error) {
  std::string_view trimmed = Trim(text);
  // Only the first argument is folded, and only for ASCII letters, so the second must be given in
  // lower case.
  auto equalsIgnoringCase = [](std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
      char c = a[i];
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
      if (c != b[i]) return false;
    }
    return true;
  };
  if (equalsIgnoringCase(trimmed, "true")) {
    value = true;
    return true;
  }
  if (equalsIgnoringCase(trimmed, "false")) {
    value = false;
    return true;
  }
  // Quotes the text as received, with its surrounding white space.
  error = "String '" + std::string(text) + "' was not recognized as a valid Boolean.";
  return false;
}

}  // namespace dictionary_text
