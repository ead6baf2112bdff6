/*
 * Builds grouped number texts digit by digit without a locale; both public forms share one routine
 * and differ only at zero.
 */
#include "core/InvariantFormat.h"

namespace InvariantFormat {
namespace {

std::string Grouped(long long value) {
  // The magnitude as unsigned, so that the lowest 64-bit value has one too.
  unsigned long long magnitude = value < 0 ? 0ull - static_cast<unsigned long long>(value)
                                           : static_cast<unsigned long long>(value);
  std::string reversed;
  int digits = 0;
  // Digits come out lowest first: 1234567 builds "765,432,1", which is turned round at the end.
  // Testing after the first digit lets 0 still give "0".
  do {
    if (digits > 0 && digits % 3 == 0) reversed.push_back(',');
    reversed.push_back(static_cast<char>('0' + magnitude % 10));
    magnitude /= 10;
    ++digits;
  } while (magnitude != 0);
  if (value < 0) reversed.push_back('-');
  return {reversed.rbegin(), reversed.rend()};
}

}  // namespace

std::string GroupedNumber(long long value) { return Grouped(value); }

std::string GroupedNumberOrEmpty(long long value) { return value == 0 ? std::string() : Grouped(value); }

}  // namespace InvariantFormat
