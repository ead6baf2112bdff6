#pragma once
// Scene delays are floats, and a float such as 3.2f or 6.55f lies a hair above the time it names,
// which on a 60 Hz clock can push a wait one frame late. Waits and delayed calls of the table take
// them in whole microseconds.
#include <cmath>

namespace table_time {

inline double Seconds(float seconds) { return std::round(static_cast<double>(seconds) * 1e6) / 1e6; }

}  // namespace table_time
