/*
 * Turns a number of seconds into text in a single pass over the pattern, copying literals and
 * replacing a run of d, h, m or s with its number. The four numbers are worked out before the
 * pass, from the size of the duration in whole milliseconds.
 */
#include "ui/widgets/TimeSpanFormat.h"

#include <cmath>
#include <cstdint>

namespace {

std::string Padded(std::int64_t value, std::size_t width) {
  std::string digits = std::to_string(value);
  if (digits.size() < width) digits.insert(0, width - digits.size(), '0');
  return digits;
}

}  // namespace

std::string FormatTimeSpan(double seconds, std::string_view pattern) {
  // Whole milliseconds, as a time span made from seconds keeps them.
  const double size = std::isfinite(seconds) ? std::fabs(seconds) : 0;
  const auto millis = static_cast<std::int64_t>(std::llround(size * 1000));
  // Rounding comes before this cut: 59.9996 s is 60000 ms and counts as one minute, while 59.9994
  // s stays at 59 seconds.
  const std::int64_t totalSeconds = millis / 1000;
  const std::int64_t parts[] = {totalSeconds / 86400, totalSeconds / 3600 % 24, totalSeconds / 60 % 60, totalSeconds % 60};
  std::string out;
  for (std::size_t i = 0; i < pattern.size();) {
    const char c = pattern[i];
    if (c == '\\' && i + 1 < pattern.size()) {
      out += pattern[i + 1];
      i += 2;
    } else if (c == '\'' || c == '"') {
      // Without a closing quote the rest of the pattern is literal.
      const std::size_t end = pattern.find(c, i + 1);
      out += pattern.substr(i + 1, end == std::string_view::npos ? std::string_view::npos : end - i - 1);
      i = end == std::string_view::npos ? pattern.size() : end + 1;
    } else if (c == 'd' || c == 'h' || c == 'm' || c == 's') {
      std::size_t run = 1;
      while (i + run < pattern.size() && pattern[i + run] == c) ++run;
      const int index = c == 'd' ? 0 : c == 'h' ? 1 : c == 'm' ? 2 : 3;
      // The run length is a minimum width: 123 days under "dd" stay "123".
      out += Padded(parts[index], run);
      i += run;
    } else {
      out += c;  // other characters pass as they are
      ++i;
    }
  }
  return out;
}
