/*
 * Advances scaled and unscaled time once per frame and hands out fixed steps. BeginFrame caps the
 * real delta, scales it and adds it to _fixedOwed; NextFixedStep is then called until it returns
 * false, each true paying off one step.
 */
#include "platform/engine/Clock.h"

#include <algorithm>
#include <cmath>

#include "platform/base/Log.h"

namespace platform {

Clock::Clock(TimeSource& source) : _source(source), _startMonotonic(source.MonotonicSeconds()) {}

double Clock::RealtimeSinceStartup() const { return _source.MonotonicSeconds() - _startMonotonic; }

void Clock::SetTimeScale(double scale) {
  // Written as a negated comparison so that NaN is refused too.
  if (!(scale >= 0) || std::isinf(scale)) {
    Log::Warning("Clock: refused time scale ", scale, " (must be a finite value >= 0)");
    return;
  }
  _timeScale = scale;
}

void Clock::SetMaximumDeltaTime(double seconds) {
  // Infinity is accepted here and removes the cap on a frame's delta.
  if (!(seconds > 0)) {
    Log::Warning("Clock: refused maximum delta time ", seconds, " (must be > 0)");
    return;
  }
  _maximumDeltaTime = seconds;
}

void Clock::SetFixedDeltaTime(double seconds) {
  if (!(seconds > 0) || std::isinf(seconds)) {
    Log::Warning("Clock: refused fixed delta time ", seconds, " (must be a finite value > 0)");
    return;
  }
  _fixedDeltaTime = seconds;
}

void Clock::BeginFrame(double realDeltaSeconds) {
  const double real = realDeltaSeconds > 0 ? realDeltaSeconds : 0;  // also NaN
  _unscaledDeltaTime = std::min(real, _maximumDeltaTime);
  _deltaTime = _unscaledDeltaTime * _timeScale;
  _unscaledTime += _unscaledDeltaTime;
  _time += _deltaTime;
  ++_frameCount;
  _fixedOwed += _deltaTime;
  _fixedStepsThisFrame = 0;
}

bool Clock::NextFixedStep() {
  if (_fixedOwed + kTimeEpsilon < _fixedDeltaTime) return false;
  if (_fixedStepsThisFrame >= kMaximumFixedStepsPerFrame) {
    // Too far behind: drop the debt rather than stall the frame.
    _fixedOwed = 0;
    // Fixed time jumps to game time, so the dropped steps leave no lasting lag.
    _fixedTime = _time;
    return false;
  }
  ++_fixedStepsThisFrame;
  // The tolerance above can grant a step slightly early, so the remainder is kept from going
  // negative.
  _fixedOwed = std::max(0.0, _fixedOwed - _fixedDeltaTime);
  _fixedTime += _fixedDeltaTime;
  return true;
}

}  // namespace platform
