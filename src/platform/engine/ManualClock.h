#pragma once
// A time source that moves only when told to: tests and the headless runner step it frame by frame.
#include <cstdint>

#include "platform/engine/TimeSource.h"

namespace platform {

class ManualClock final : public TimeSource {
public:
  // Starts at monotonic 0 and at 2024-01-01 00:00:00 UTC with a local offset of zero.
  ManualClock();

  // Moves the monotonic and the wall clock forward together; negative values are ignored.
  void Advance(double seconds);
  void SetUtcNowTicks(std::int64_t ticks);
  // Local time = UTC + offset (e.g. 3 * 3600 for UTC+3).
  void SetLocalOffsetSeconds(std::int64_t seconds);

  double MonotonicSeconds() const override { return _monotonic; }
  std::int64_t UtcNowTicks() const override { return _utcTicks; }
  std::int64_t LocalNowTicks() const override;

private:
  double _monotonic = 0;
  double _wallRemainder = 0;  // sub-tick part of Advance, so many small steps do not drift
  std::int64_t _utcTicks;
  std::int64_t _localOffsetSeconds = 0;
};

}  // namespace platform
