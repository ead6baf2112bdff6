/*
 * Formats floats and doubles through one template whose json flag selects the null, exponent and
 * ".0" conventions.
 */
#include "platform/json/JsonNumberText.h"

#include <charconv>
#include <cmath>

namespace platform {
namespace {

template <typename T> void AppendShortest(std::string& out, T value, bool json) {
  if (!std::isfinite(value)) {
    if (json) out += "null";
    else out += std::isnan(value) ? "NaN" : (value > 0 ? "Infinity" : "-Infinity");
    return;
  }
  char buffer[64];
  // T keeps the argument's own type: 0.1f gives "0.1", where widening to double first would give
  // "0.10000000149011612".
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  (void)ec;  // 64 characters always hold the shortest form
  bool hasPointOrExponent = false;
  for (char* c = buffer; c != end; ++c) {
    if (*c == 'e') {
      if (!json) *c = 'E';
      hasPointOrExponent = true;
    } else if (*c == '.') {
      hasPointOrExponent = true;
    }
  }
  out.append(buffer, end);
  // 12 becomes "12.0", while "1e+20" already reads as floating-point and stays unchanged.
  if (json && !hasPointOrExponent) out += ".0";
}

}  // namespace

void AppendShortestNumber(std::string& out, double value) { AppendShortest(out, value, false); }
void AppendShortestNumber(std::string& out, float value) { AppendShortest(out, value, false); }
void AppendJsonNumber(std::string& out, double value) { AppendShortest(out, value, true); }
void AppendJsonNumber(std::string& out, float value) { AppendShortest(out, value, true); }

}  // namespace platform
