/*
 * Converts between UTF-8 bytes and code points. Decode replaces bad input instead of failing, and
 * Append is its inverse for one code point, which Encode applies to a whole sequence.
 */
#pragma once
// UTF-8 helpers used inside the toolkit (not part of its interface).
#include <string>
#include <string_view>
#include <vector>

namespace platform::toolkit::utf8 {

constexpr char32_t kReplacement = 0xFFFD;

// Decodes UTF-8; every malformed sequence (bad lead, truncated, overlong, surrogate, too large)
// becomes one U+FFFD and decoding resumes at the next byte.
inline void Decode(std::string_view s, std::vector<char32_t>& out) {
  std::size_t i = 0;
  while (i < s.size()) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    if (len == 0 || i + len > s.size()) {
      out.push_back(kReplacement);
      ++i;
      continue;
    }
    char32_t cp = len == 1 ? c : len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
    bool ok = true;
    for (int k = 1; k < len && ok; ++k) {
      unsigned char cc = static_cast<unsigned char>(s[i + k]);
      ok = (cc >> 6) == 2;
      cp = (cp << 6) | (cc & 0x3F);
    }
    // Smallest code point allowed for each length, indexed by len. A lower value is an overlong
    // form: C0 80 decodes to 0, below 0x80, and is rejected.
    static constexpr char32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
    if (!ok || cp < kMin[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
      out.push_back(kReplacement);
      ++i;
      continue;
    }
    out.push_back(cp);
    i += len;
  }
}

inline std::vector<char32_t> Decode(std::string_view s) {
  std::vector<char32_t> out;
  Decode(s, out);
  return out;
}

// Does no validation, so the caller must keep out surrogates and values above 0x10FFFF.
inline void Append(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

inline std::string Encode(const std::vector<char32_t>& cps) {
  std::string out;
  for (char32_t cp : cps) Append(out, cp);
  return out;
}

}  // namespace platform::toolkit::utf8
