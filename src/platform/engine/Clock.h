#pragma once
// The engine's clocks: game time, real time, frame count, fixed step and the wall clock.
#include <cstdint>

#include "platform/engine/CivilTime.h"
#include "platform/engine/TimeSource.h"

namespace platform {

// Game time advances once per frame, at the frame's start, by
//   DeltaTime = min(real frame time, MaximumDeltaTime) * TimeScale
// and stays constant for the rest of the frame. Real time (RealtimeSinceStartup) and the wall clock are
// read live from the time source. Everything here is main-thread only.
class Clock {
public:
  static constexpr double kDefaultMaximumDeltaTime = 1.0 / 3.0;
  static constexpr double kDefaultFixedDeltaTime = 0.02;
  // Fixed steps owed beyond this many in one frame are dropped, so a large TimeScale cannot stall a frame.
  static constexpr int kMaximumFixedStepsPerFrame = 100;

  // Game time is a sum of doubles (0.1 added ten times is a hair under 1.0): waits and delayed calls
  // treat times this close as equal, so "after one second" does not slip a frame.
  static constexpr double kTimeEpsilon = 1e-9;

  explicit Clock(TimeSource& source);

  double Time() const { return _time; }                    // scaled seconds since start
  double DeltaTime() const { return _deltaTime; }          // scaled length of this frame
  double UnscaledTime() const { return _unscaledTime; }    // sum of capped, unscaled frame times
  double UnscaledDeltaTime() const { return _unscaledDeltaTime; }
  double RealtimeSinceStartup() const;                     // live, unscaled, uncapped
  std::uint64_t FrameCount() const { return _frameCount; } // frames begun; 0 before the first

  double TimeScale() const { return _timeScale; }
  void SetTimeScale(double scale);                  // 0 pauses game time; negative or NaN is refused
  double MaximumDeltaTime() const { return _maximumDeltaTime; }
  void SetMaximumDeltaTime(double seconds);         // must be > 0
  double FixedDeltaTime() const { return _fixedDeltaTime; }
  void SetFixedDeltaTime(double seconds);           // must be > 0
  double FixedTime() const { return _fixedTime; }   // game time of the latest fixed step

  std::int64_t UtcNowTicks() const { return _source.UtcNowTicks(); }
  std::int64_t LocalNowTicks() const { return _source.LocalNowTicks(); }
  CivilTime UtcNow() const { return CivilTime::FromTicks(UtcNowTicks()); }
  CivilTime LocalNow() const { return CivilTime::FromTicks(LocalNowTicks()); }

  TimeSource& Source() const { return _source; }

private:
  friend class Engine;
  void BeginFrame(double realDeltaSeconds);
  bool NextFixedStep();  // true (and FixedTime advanced) while a fixed step is owed this frame

  TimeSource& _source;
  double _startMonotonic;
  double _time = 0;
  double _deltaTime = 0;
  double _unscaledTime = 0;
  double _unscaledDeltaTime = 0;
  std::uint64_t _frameCount = 0;
  double _timeScale = 1;
  double _maximumDeltaTime = kDefaultMaximumDeltaTime;
  double _fixedDeltaTime = kDefaultFixedDeltaTime;
  double _fixedTime = 0;
  double _fixedOwed = 0;
  int _fixedStepsThisFrame = 0;
};

}  // namespace platform
