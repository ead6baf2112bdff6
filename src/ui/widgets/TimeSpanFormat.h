#pragma once
// A duration written with a custom time-span pattern: "d" (whole days; "dd".. pads), "h"/"hh" hours of
// the day part, "m"/"mm" minutes, "s"/"ss" seconds (truncated), "\x" a literal character and '...' a
// literal text. "hh\:mm\:ss" shows 26.5 hours as "02:30:00". Negative durations show their size.
#include <string>
#include <string_view>

std::string FormatTimeSpan(double seconds, std::string_view pattern);
