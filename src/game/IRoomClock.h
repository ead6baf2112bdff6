#pragma once
// The room clock as the turn mechanics see it: the room session implements it (its clock is shared by
// every device of the room); tests use a manual one.

class IRoomClock {
public:
  virtual ~IRoomClock() = default;
  // Seconds on the room's clock, or on this device's clock when useLocalTime is set (single-player games).
  virtual double GetServerTimeSec(bool useLocalTime) const = 0;
};
