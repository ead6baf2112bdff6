#pragma once
// Where the engine reads time from: a monotonic clock for frame deltas and the wall clock.
#include <cstdint>

namespace platform {

// Implementations: SystemTimeSource (the real clocks) and ManualClock (tests and tools step it by hand).
// Wall-clock values are .NET-style ticks: 100 ns units since 0001-01-01 00:00:00 (see CivilTime.h).
class TimeSource {
public:
  virtual ~TimeSource() = default;
  // Seconds from an arbitrary origin; never goes backwards.
  virtual double MonotonicSeconds() const = 0;
  virtual std::int64_t UtcNowTicks() const = 0;
  // The same instant in the device's local time zone (UTC plus the zone's offset at that instant).
  virtual std::int64_t LocalNowTicks() const = 0;
};

}  // namespace platform
