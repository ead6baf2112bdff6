/*
 * Converts between ticks and calendar fields and formats them as text. Both directions go through
 * a day number counted from 1970-01-01. The day arithmetic starts its years in March, which puts
 * the leap day last, and groups them into 400-year eras of 146,097 days. Ticks finer than a
 * millisecond are dropped, so a round trip can lose them.
 */
#include "platform/engine/CivilTime.h"

#include <cstdio>

namespace platform {

namespace {

constexpr std::int64_t kDaysFrom0001To1970 = 719'162;

// Days since 1970-01-01 of a proleptic Gregorian date (H. Hinnant's days_from_civil).
std::int64_t DaysFromCivil(std::int64_t y, int m, int d) {
  // January and February belong to the previous March-based year: 2024-02-29 is day 365, counted
  // from zero, of the year that began in March 2023.
  y -= m <= 2;
  // Division truncates toward zero, so negative years are shifted first to round down: year -1
  // falls in era -1, not 0.
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const std::int64_t yoe = y - era * 400;
  const std::int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146'097 + doe - 719'468;
}

void CivilFromDays(std::int64_t z, int& year, int& month, int& day) {
  z += 719'468;
  const std::int64_t era = (z >= 0 ? z : z - 146'096) / 146'097;
  const std::int64_t doe = z - era * 146'097;
  // Removes the leap days before dividing by 365. The era's last day, 146,096, becomes 145,999 and
  // gives year 399 instead of 400.
  const std::int64_t yoe = (doe - doe / 1460 + doe / 36'524 - doe / 146'096) / 365;
  const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const std::int64_t mp = (5 * doy + 2) / 153;
  day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  year = static_cast<int>(yoe + era * 400 + (month <= 2));
}

}  // namespace

CivilTime CivilTime::FromTicks(std::int64_t ticks) {
  if (ticks < 0) ticks = 0;
  const std::int64_t days = ticks / kTicksPerDay;
  std::int64_t rest = ticks % kTicksPerDay;
  CivilTime time;
  CivilFromDays(days - kDaysFrom0001To1970, time.year, time.month, time.day);
  time.hour = static_cast<int>(rest / (3600 * kTicksPerSecond));
  rest %= 3600 * kTicksPerSecond;
  time.minute = static_cast<int>(rest / (60 * kTicksPerSecond));
  rest %= 60 * kTicksPerSecond;
  time.second = static_cast<int>(rest / kTicksPerSecond);
  time.millisecond = static_cast<int>(rest % kTicksPerSecond / kTicksPerMillisecond);
  // Day 0 was a Monday, hence the + 1; 1970-01-01, day 719,162, gives 4, a Thursday.
  time.dayOfWeek = static_cast<int>((days + 1) % 7);
  return time;
}

std::int64_t CivilTime::ToTicks() const {
  const std::int64_t days = DaysFromCivil(year, month, day) + kDaysFrom0001To1970;
  // Out-of-range times simply carry over: minute 90 counts as an hour and a half.
  const std::int64_t seconds = days * 86'400 + hour * 3600 + minute * 60 + second;
  return seconds * kTicksPerSecond + std::int64_t{millisecond} * kTicksPerMillisecond;
}

std::string CivilTime::TimeText() const {
  char text[16];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d", hour, minute, second);
  return text;
}

std::string CivilTime::TimeTextWithMilliseconds() const {
  char text[24];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d.%03d", hour, minute, second, millisecond);
  return text;
}

std::string CivilTime::DateTimeText() const {
  char text[40];
  std::snprintf(text, sizeof text, "%02d/%02d/%04d %02d:%02d:%02d", month, day, year, hour, minute, second);
  return text;
}

}  // namespace platform
