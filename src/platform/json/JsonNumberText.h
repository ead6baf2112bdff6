#pragma once
// Shortest round-trip texts of floating-point numbers, independent of the process locale.
#include <string>

namespace platform {

// The shortest text that reads back to the same float or double, "." as the decimal point and an upper-case
// exponent when one is shorter ("1234.5", "0", "1E+20", "1E-05"); "Infinity", "-Infinity" and "NaN" for
// values that are not finite.
void AppendShortestNumber(std::string& out, double value);
void AppendShortestNumber(std::string& out, float value);

// The same digits as JSON wants them: an integral value gets ".0" ("0.0", "12.0") so that the text reads
// back as a floating-point number; a value that is not finite is written as null.
void AppendJsonNumber(std::string& out, double value);
void AppendJsonNumber(std::string& out, float value);

}  // namespace platform
