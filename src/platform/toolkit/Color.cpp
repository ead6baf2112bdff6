/*
 * Turns colour text into float channels and a float channel back into a byte. Parse takes one of
 * two routes: a leading '#' sends the remaining digits through HexDigit and FromBytes, and other
 * text is lower-cased and looked up in a fixed table of names. Either route answers bad input with
 * nullopt, so callers must check before using the colour.
 */
#include "platform/toolkit/Color.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

namespace platform::toolkit {

namespace {
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}
}  // namespace

std::optional<Color> Color::Parse(std::string_view text) {
  if (!text.empty() && text[0] == '#') {
    std::string_view hex = text.substr(1);
    std::array<int, 8> d{};
    if (hex.size() != 3 && hex.size() != 4 && hex.size() != 6 && hex.size() != 8) return std::nullopt;
    for (std::size_t i = 0; i < hex.size(); ++i) {
      d[i] = HexDigit(hex[i]);
      if (d[i] < 0) return std::nullopt;
    }
    if (hex.size() <= 4) {  // short forms: each digit doubled
      // Multiplying by 17 repeats a hex digit: 8 gives 136, the same as 88 in the long form.
      int a = hex.size() == 4 ? d[3] * 17 : 255;
      return FromBytes(d[0] * 17, d[1] * 17, d[2] * 17, a);
    }
    int a = hex.size() == 8 ? d[6] * 16 + d[7] : 255;
    return FromBytes(d[0] * 16 + d[1], d[2] * 16 + d[3], d[4] * 16 + d[5], a);
  }
  struct Named {
    const char* name;
    Color color;
  };
  static const Named kNames[] = {
      {"white", White()},  {"black", Black()}, {"red", FromBytes(255, 0, 0)}, {"green", FromBytes(0, 255, 0)},
      {"blue", FromBytes(0, 0, 255)}, {"yellow", FromBytes(255, 255, 0)}, {"orange", FromBytes(255, 128, 0)},
      {"purple", FromBytes(160, 32, 240)}, {"grey", FromBytes(128, 128, 128)}, {"gray", FromBytes(128, 128, 128)},
      {"clear", Clear()},
  };
  std::string lower(text);
  // The unsigned char parameter matters: tolower is undefined for negative values, which a plain
  // char can hold for non-ASCII bytes.
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  for (const Named& n : kNames)
    if (lower == n.name) return n.color;
  return std::nullopt;
}

std::uint8_t Color::ToByte(float channel) {
  if (!(channel > 0)) return 0;  // also NaN
  if (channel >= 1) return 255;
  // Only values strictly between 0 and 1 get here, so the result fits a byte; 0.5 gives 127.5,
  // rounded to 128.
  return static_cast<std::uint8_t>(std::lround(channel * 255.0f));
}

}  // namespace platform::toolkit
