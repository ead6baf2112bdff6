/*
 * Converts local ticks and an optional network reading into seconds, then measures a turn's stored
 * end against them. Reads that don't ask for local time share two mutable fields, so each one
 * moves the base from which the next fallback continues. Local reads leave both fields alone.
 */
#include "session/RoomClock.h"

#include <chrono>

#include "game/BaseGameData.h"

namespace {

constexpr double kTicksPerSecond = 10'000'000.0;
constexpr double kMinValidNetworkTime = 1000.0;
// Ticks from 0001-01-01 to the Unix epoch.
constexpr std::int64_t kUnixEpochTicks = 621'355'968'000'000'000;

}  // namespace

std::int64_t RoomClock::LocalNowTicks() const {
  if (LocalTicksSource) return LocalTicksSource();
  const auto sinceEpoch = std::chrono::system_clock::now().time_since_epoch();
  return kUnixEpochTicks + std::chrono::duration_cast<std::chrono::nanoseconds>(sinceEpoch).count() / 100;
}

double RoomClock::GetServerTimeSec(bool useLocalTime) const {
  const std::int64_t now = LocalNowTicks();
  if (useLocalTime) return static_cast<double>(now) / kTicksPerSecond;
  const double network = NetworkTimeSource ? NetworkTimeSource() : 0.0;
  if (network > kMinValidNetworkTime) {
    _lastKnownNetworkTime = network;
  } else {
    // A read 25,000,000 ticks after the previous one adds 2.5 s.
    _lastKnownNetworkTime += static_cast<double>(now - _lastKnownNetworkDateTimeTicks) / kTicksPerSecond;
  }
  // Stored on both paths; otherwise the next fallback would count an interval twice.
  _lastKnownNetworkDateTimeTicks = now;
  return _lastKnownNetworkTime;
}

float RoomClock::TurnTimeRemainingSec(const BaseGameData* gameData) const {
  if (!gameData) return 0.0f;
  const bool single = gameData->PlayersType == BaseGameData::GamePlayersType::Single;
  if (single && gameData->IsPaused) return gameData->RemaningTimeAtStartOfPauseSec;
  // Subtracted as double before narrowing; negative once the end has passed.
  return static_cast<float>(gameData->EndOfCurrentTurnServerTimeSec - GetServerTimeSec(single && !gameData->IsPaused));
}
