#pragma once
// Number texts in the invariant culture ("," groups of three), written by hand so that the machine's
// locale never changes what players see. Dates and times: platform::CivilTime.
#include <string>

namespace InvariantFormat {

// "#,##0": digit groups of three separated by ",", at least one digit; "-" before negatives.
std::string GroupedNumber(long long value);

// "#,###": as above, but 0 gives the empty text.
std::string GroupedNumberOrEmpty(long long value);

}  // namespace InvariantFormat
