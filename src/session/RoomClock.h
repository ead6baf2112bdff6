#pragma once
// The clock on which turn ends are stored (EndOfCurrentTurnServerTimeSec): the realtime service's
// network time while it is valid (above 1000 s), carried forward by the local date-time while it is
// not, and the local date-time alone for single-player games. The room session owns one and answers
// GetServerTimeSec / TurnTimeRemainingSec with it; the turn mechanics read it as their IRoomClock.
#include <cstdint>
#include <functional>

#include "game/IRoomClock.h"

class BaseGameData;

class RoomClock : public IRoomClock {
public:
  // The service's network time in seconds (RealtimeClient::NetworkTime); none, or a value of 1000 or
  // less, means "not valid now".
  std::function<double()> NetworkTimeSource;
  // The local date-time in 100-ns ticks since the start of year 1 (platform::Clock::LocalNowTicks);
  // none reads the system clock.
  std::function<std::int64_t()> LocalTicksSource;

  // Seconds as a 64-bit float. Before any valid network time has been seen this equals the local
  // clock, because the carried-forward value starts at 0 at the earliest date-time.
  double GetServerTimeSec(bool useLocalTime) const override;

  // Seconds left in the current turn: 0 without a state; the time stored at the pause for a paused
  // single-player game; otherwise the turn's end minus now (the local clock for single-player games).
  float TurnTimeRemainingSec(const BaseGameData* gameData) const;

private:
  std::int64_t LocalNowTicks() const;

  // Advanced by every room-clock read, which is why the reads are const.
  mutable double _lastKnownNetworkTime = 0;
  mutable std::int64_t _lastKnownNetworkDateTimeTicks = 0;  // the earliest date-time
};
