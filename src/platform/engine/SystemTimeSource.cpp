/*
 * Serves elapsed seconds from the steady clock and wall time from the system clock, deriving local
 * ticks from UTC ticks plus the zone's current offset.
 */
#include "platform/engine/SystemTimeSource.h"

#include <chrono>
#include <ctime>

#include "platform/engine/CivilTime.h"

namespace platform {

SystemTimeSource& SystemTimeSource::Instance() {
  static SystemTimeSource instance;
  return instance;
}

double SystemTimeSource::MonotonicSeconds() const {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

std::int64_t SystemTimeSource::UtcNowTicks() const {
  const auto sinceUnix = std::chrono::system_clock::now().time_since_epoch();
  // system_clock counts from the Unix epoch; one tick is 100 ns.
  return kUnixEpochTicks + std::chrono::duration_cast<std::chrono::duration<std::int64_t, std::ratio<1, 10'000'000>>>(sinceUnix).count();
}

std::int64_t SystemTimeSource::LocalNowTicks() const {
  const std::int64_t utc = UtcNowTicks();
  // The zone lookup needs whole seconds only; the fraction dropped here is still in utc.
  const std::time_t seconds = static_cast<std::time_t>((utc - kUnixEpochTicks) / kTicksPerSecond);
  std::tm local{};
  if (localtime_r(&seconds, &local) == nullptr) return utc;
  // tm_gmtoff is seconds east of UTC, so two hours ahead gives 7200 and adds 72,000,000,000 ticks.
  return utc + static_cast<std::int64_t>(local.tm_gmtoff) * kTicksPerSecond;
}

}  // namespace platform
