/*
 * Splits and decodes form or query text into a map, passing each name and value through
 * PercentDecode, so one refused piece makes ParseForm return nothing at all.
 */
#include "FormDecoding.h"

namespace servers::cloud {

namespace {
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}
}  // namespace

std::optional<std::string> PercentDecode(std::string_view text, bool plusIsSpace) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '%') {
      // Both digits must lie inside the text: "%4" is refused because 0 + 2 >= 2, while "%41"
      // gives 4 * 16 + 1 = 65, "A".
      if (i + 2 >= text.size()) return std::nullopt;
      int high = HexValue(text[i + 1]), low = HexValue(text[i + 2]);
      if (high < 0 || low < 0) return std::nullopt;
      c = static_cast<char>(high * 16 + low);
      i += 2;
    } else if (c == '+' && plusIsSpace) {
      c = ' ';
    }
    // Tested after decoding, so a raw NUL and "%00" are both refused.
    if (c == '\0') return std::nullopt;
    out += c;
  }
  return out;
}

std::optional<std::map<std::string, std::string>> ParseForm(std::string_view text, std::size_t maxFields) {
  std::map<std::string, std::string> fields;
  while (!text.empty()) {
    std::size_t amp = text.find('&');
    std::string_view pair = text.substr(0, amp);
    text = amp == std::string_view::npos ? std::string_view() : text.substr(amp + 1);
    if (pair.empty()) continue;
    std::size_t eq = pair.find('=');
    // Decoded after the split, so "%26" and "%3D" stay part of a name or value.
    auto name = PercentDecode(pair.substr(0, eq), true);
    auto value = eq == std::string_view::npos ? std::optional<std::string>("") : PercentDecode(pair.substr(eq + 1), true);
    // The size is compared before the insert, so exactly maxFields names fit. Names are compared
    // decoded: "a" and "%61" are a repeat.
    if (!name || !value || name->empty() || fields.count(*name) || fields.size() >= maxFields) return std::nullopt;
    fields.emplace(std::move(*name), std::move(*value));
  }
  return fields;
}

SplitTarget SplitRequestTarget(std::string_view target) {
  // Both parts are views into target and are valid only while its characters live.
  std::size_t mark = target.find('?');
  if (mark == std::string_view::npos) return {target, {}};
  return {target.substr(0, mark), target.substr(mark + 1)};
}

}  // namespace servers::cloud
