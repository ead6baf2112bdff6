/*
 * Converts between the program's own values and the backend's: 100-nanosecond ticks to and from
 * epoch timestamps, and loosely typed document values to 32-bit integers or text. The two readers
 * return none instead of throwing or truncating, so callers choose their own fallback.
 */
#include "backend/layer/DocumentValue.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/engine/CivilTime.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SystemTimeSource.h"

namespace DocumentValues {

DocumentTimestamp CurrentTimestamp() {
  const platform::Engine* engine = platform::Engine::Current();
  const std::int64_t ticks =
      engine ? engine->GetClock().UtcNowTicks() : platform::SystemTimeSource::Instance().UtcNowTicks();
  return TimestampFromTicks(ticks);
}

DocumentTimestamp TimestampFromTicks(std::int64_t utcTicks) {
  const std::int64_t sinceEpoch = utcTicks - platform::kUnixEpochTicks;
  std::int64_t seconds = sinceEpoch / platform::kTicksPerSecond;
  std::int64_t remainder = sinceEpoch % platform::kTicksPerSecond;
  // One tick before the epoch gives seconds 0 and remainder -1, which becomes seconds -1 and
  // 999,999,900 nanoseconds.
  if (remainder < 0) {  // before 1970: nanoseconds stay positive, as the backend keeps them
    remainder += platform::kTicksPerSecond;
    --seconds;
  }
  return DocumentTimestamp{seconds, static_cast<std::int32_t>(remainder * 100)};
}

std::int64_t TicksFromTimestamp(const DocumentTimestamp& timestamp) {
  // Timestamps come from outside: keep them within years 1 to 9999 so the arithmetic cannot overflow.
  constexpr std::int64_t kFirstSecond = -platform::kUnixEpochTicks / platform::kTicksPerSecond;
  constexpr std::int64_t kLastSecond = 253'402'300'799;  // 9999-12-31 23:59:59
  const std::int64_t seconds = std::clamp(timestamp.seconds, kFirstSecond, kLastSecond);
  const std::int64_t nanos = std::clamp<std::int64_t>(timestamp.nanos, 0, 999'999'999);
  // The division drops anything finer than a tick: 199 nanoseconds count as one tick.
  return platform::kUnixEpochTicks + seconds * platform::kTicksPerSecond + nanos / 100;
}

std::optional<std::int32_t> NarrowToInt32(const DocumentValue& value) {
  if (value.IsInteger()) {
    const std::int64_t number = value.AsInteger();
    if (number < std::numeric_limits<std::int32_t>::min() || number > std::numeric_limits<std::int32_t>::max()) return std::nullopt;
    return static_cast<std::int32_t>(number);
  }
  if (value.IsDouble()) {
    const double number = value.AsDouble();
    // Written as a negated equality so that NaN, which equals nothing, is refused too. 3.0 passes
    // and 3.5 does not; infinity equals its own floor and is stopped by the range tests, which
    // must precede the cast because casting an out-of-range double is undefined.
    if (!(number == std::floor(number)) || number < -2147483648.0 || number > 2147483647.0) return std::nullopt;
    return static_cast<std::int32_t>(number);
  }
  return std::nullopt;
}

std::optional<std::string> TextOf(const DocumentValue& value) {
  if (!value.IsText()) return std::nullopt;
  return value.AsText();
}

}  // namespace DocumentValues
