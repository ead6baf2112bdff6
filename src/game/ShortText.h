#pragma once
// Equality of short texts (player ids, dictionary keys) compared in place with word loads: the derived-data
// rebuild and the dictionary compare a text for nearly every card, and a call to memcmp for each costs
// more than the comparison itself.
#include <cstdint>
#include <cstring>
#include <string_view>

namespace short_text {
inline std::uint64_t Load64(const char* p) {
  std::uint64_t word;
  std::memcpy(&word, p, 8);
  return word;
}
inline std::uint32_t Load32(const char* p) {
  std::uint32_t word;
  std::memcpy(&word, p, 4);
  return word;
}
}  // namespace short_text

inline bool SameShortText(std::string_view a, std::string_view b) {
  using short_text::Load32;
  using short_text::Load64;
  const std::size_t n = a.size();
  if (n != b.size()) return false;
  const char* x = a.data();
  const char* y = b.data();
  if (n >= 8) {
    // Whole words, then the last eight bytes (overlapping the words before them).
    for (std::size_t k = 0; k + 8 <= n; k += 8)
      if (Load64(x + k) != Load64(y + k)) return false;
    return Load64(x + n - 8) == Load64(y + n - 8);
  }
  if (n >= 4) return Load32(x) == Load32(y) && Load32(x + n - 4) == Load32(y + n - 4);
  for (std::size_t k = 0; k < n; ++k)
    if (x[k] != y[k]) return false;
  return true;
}

// Copies text to out. Short texts are copied as two overlapping loads and stores: a call to memcpy for a
// key of a few bytes costs more, and its branches on the size are hard to predict.
inline void CopyShortText(char* out, std::string_view text) {
  const char* p = text.data();
  const std::size_t n = text.size();
  if (n >= 8 && n <= 16) {
    const std::uint64_t head = short_text::Load64(p), tail = short_text::Load64(p + n - 8);
    std::memcpy(out, &head, 8);
    std::memcpy(out + n - 8, &tail, 8);
  } else if (n >= 4 && n < 8) {
    const std::uint32_t head = short_text::Load32(p), tail = short_text::Load32(p + n - 4);
    std::memcpy(out, &head, 4);
    std::memcpy(out + n - 4, &tail, 4);
  } else if (n > 0 && n < 4) {
    const char first = p[0], middle = p[n / 2], last = p[n - 1];
    out[0] = first;
    out[n / 2] = middle;
    out[n - 1] = last;
  } else if (n > 16) {
    std::memcpy(out, p, n);
  }
}
