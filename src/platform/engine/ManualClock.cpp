/*
 * Keeps monotonic seconds and wall-clock ticks that advance together, while setting the wall clock
 * leaves monotonic time alone.
 */
#include "platform/engine/ManualClock.h"

#include <cmath>

#include "platform/engine/CivilTime.h"

namespace platform {

ManualClock::ManualClock() : _utcTicks(CivilTime{2024, 1, 1}.ToTicks()) {}

void ManualClock::Advance(double seconds) {
  // The negated comparison also rejects NaN.
  if (!(seconds > 0)) return;
  _monotonic += seconds;
  const double ticks = seconds * static_cast<double>(kTicksPerSecond) + _wallRemainder;
  const double whole = std::floor(ticks);
  // Two half-tick steps: the first adds 0 and keeps 0.5, the second adds 1 and keeps 0.
  _wallRemainder = ticks - whole;
  _utcTicks += static_cast<std::int64_t>(whole);
}

void ManualClock::SetUtcNowTicks(std::int64_t ticks) {
  _utcTicks = ticks;
  _wallRemainder = 0;
}

void ManualClock::SetLocalOffsetSeconds(std::int64_t seconds) { _localOffsetSeconds = seconds; }

std::int64_t ManualClock::LocalNowTicks() const { return _utcTicks + _localOffsetSeconds * kTicksPerSecond; }

}  // namespace platform
