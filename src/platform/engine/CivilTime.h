#pragma once
// Calendar fields <-> .NET-style ticks (100 ns since 0001-01-01 00:00:00, proleptic Gregorian).
#include <cstdint>
#include <string>

namespace platform {

inline constexpr std::int64_t kTicksPerMillisecond = 10'000;
inline constexpr std::int64_t kTicksPerSecond = 10'000'000;
inline constexpr std::int64_t kTicksPerDay = 86'400 * kTicksPerSecond;
inline constexpr std::int64_t kUnixEpochTicks = 621'355'968'000'000'000;  // 1970-01-01 00:00:00

struct CivilTime {
  int year = 1;
  int month = 1;        // 1..12
  int day = 1;          // 1..31
  int hour = 0;
  int minute = 0;
  int second = 0;
  int millisecond = 0;
  int dayOfWeek = 1;    // 0 = Sunday .. 6 = Saturday (0001-01-01 was a Monday)

  static CivilTime FromTicks(std::int64_t ticks);  // ticks below zero are taken as zero
  std::int64_t ToTicks() const;                     // fields are not range-checked

  // "HH:mm:ss", "HH:mm:ss.fff" and "MM/dd/yyyy HH:mm:ss", zero-padded.
  std::string TimeText() const;
  std::string TimeTextWithMilliseconds() const;
  std::string DateTimeText() const;
};

}  // namespace platform
