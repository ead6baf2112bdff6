/*
 * Compares a stored end moment with the local clock on each step, so the remaining time is worked
 * out afresh and no rounding error adds up.
 */
#include "ui/widgets/BaseCountDownView.h"

#include <cmath>

#include "platform/engine/CivilTime.h"
#include "platform/engine/Engine.h"

void BaseCountDownView::StartCountDown(float seconds) {
  // A non-finite input counts as zero, and zero or less ends the countdown inside this call,
  // before it returns.
  const double ticks = std::isfinite(seconds) ? static_cast<double>(seconds) * platform::kTicksPerSecond : 0;
  _endTime = GetEngine().GetClock().LocalNowTicks() + static_cast<std::int64_t>(std::llround(ticks));
  _shouldRun = true;
  // With game time at 0 or more, -1 passes the 0.5 s check, so the first redraw is immediate.
  _lastUpdateTime = -1;
  UpdateStep();
}

void BaseCountDownView::StartCountDownTo(std::int64_t endLocalTicks) {
  _endTime = endLocalTicks;
  _shouldRun = true;
  _lastUpdateTime = 0;
}

void BaseCountDownView::OnEnable() {
  _lastUpdateTime = 0;
  UpdateStep();
}

void BaseCountDownView::FixedUpdate() { UpdateStep(); }

void BaseCountDownView::UpdateStep() {
  if (!_shouldRun) return;
  const platform::Clock& clock = GetEngine().GetClock();
  const std::int64_t now = clock.LocalNowTicks();
  if (_endTime <= now) {
    // Zero is shown whether or not anyone listens for the end.
    UpdateTimers(0);
    // Cleared before the event so that a listener may start a new countdown from its handler.
    _shouldRun = false;
    ECountDownEnded.Raise();
    return;
  }
  if (clock.Time() - _lastUpdateTime > 0.5) {
    UpdateTimers(static_cast<double>(_endTime - now) / platform::kTicksPerSecond);
    _lastUpdateTime = clock.Time();
  }
}
