#pragma once
// The real clocks: std::chrono::steady_clock and the system wall clock with the local time zone.
#include "platform/engine/TimeSource.h"

namespace platform {

class SystemTimeSource final : public TimeSource {
public:
  static SystemTimeSource& Instance();  // stateless; shared by every engine that uses real time

  double MonotonicSeconds() const override;
  std::int64_t UtcNowTicks() const override;
  std::int64_t LocalNowTicks() const override;
};

}  // namespace platform
