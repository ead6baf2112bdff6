/*
 * Runs an engine without real waiting by moving a manual clock and then calling Frame, which
 * measures the step as the clock's change since the previous frame.
 */
#include "platform/engine/HeadlessRunner.h"

namespace platform {

// The engine keeps a reference to the clock, so the clock is made first and, by member order,
// destroyed last.
HeadlessRunner::HeadlessRunner()
    : _ownedClock(std::make_unique<ManualClock>()),
      _ownedEngine(std::make_unique<Engine>(*_ownedClock)),
      _engine(_ownedEngine.get()),
      _clock(_ownedClock.get()) {}

HeadlessRunner::HeadlessRunner(Engine& engine, ManualClock& clock) : _engine(&engine), _clock(&clock) {}

HeadlessRunner::~HeadlessRunner() = default;

void HeadlessRunner::Step(double frameStep) {
  _clock->Advance(frameStep);
  _engine->Frame();
}

void HeadlessRunner::RunFrames(int count, double frameStep) {
  for (int i = 0; i < count; ++i) Step(frameStep);
}

bool HeadlessRunner::RunFor(double gameSeconds, double frameStep, int frameLimit) {
  const double end = _engine->GetClock().Time() + gameSeconds;
  // Frames longer than MaximumDeltaTime count only up to that cap: at default settings, 1 second
  // with a step of 0.5 takes three frames, not two.
  for (int frames = 0; _engine->GetClock().Time() + Clock::kTimeEpsilon < end; ++frames) {
    if (frames >= frameLimit) return false;
    Step(frameStep);
  }
  return true;
}

bool HeadlessRunner::RunUntil(const std::function<bool()>& done, int frameLimit, double frameStep) {
  // done() is checked before the limit, so success on the last allowed frame still returns true.
  for (int frames = 0; !done(); ++frames) {
    if (frames >= frameLimit) return false;
    Step(frameStep);
  }
  return true;
}

}  // namespace platform
