#pragma once
// Drives an engine on a manual clock with fixed frame steps: for tests, tools and `mavo --headless`.
#include <functional>
#include <memory>

#include "platform/engine/Engine.h"
#include "platform/engine/ManualClock.h"

namespace platform {

class HeadlessRunner {
public:
  static constexpr double kDefaultFrameStep = 1.0 / 60.0;
  static constexpr int kDefaultFrameLimit = 1'000'000;

  HeadlessRunner();  // owns a ManualClock and an Engine running on it
  HeadlessRunner(Engine& engine, ManualClock& clock);  // drives an existing pair (engine built on clock)
  ~HeadlessRunner();
  HeadlessRunner(const HeadlessRunner&) = delete;
  HeadlessRunner& operator=(const HeadlessRunner&) = delete;

  Engine& GetEngine() { return *_engine; }
  ManualClock& GetManualClock() { return *_clock; }
  Scene& GetScene() { return _engine->GetScene(); }

  // Advances the clock by frameStep real seconds, then runs one frame.
  void Step(double frameStep = kDefaultFrameStep);
  void RunFrames(int count, double frameStep = kDefaultFrameStep);
  // Runs frames until game time has advanced by gameSeconds (TimeScale applies). False when frameLimit
  // frames ran first (e.g. TimeScale 0).
  bool RunFor(double gameSeconds, double frameStep = kDefaultFrameStep, int frameLimit = kDefaultFrameLimit);
  // Checks done() before each frame; true as soon as it holds, false after frameLimit frames without it.
  bool RunUntil(const std::function<bool()>& done, int frameLimit, double frameStep = kDefaultFrameStep);

private:
  std::unique_ptr<ManualClock> _ownedClock;
  std::unique_ptr<Engine> _ownedEngine;
  Engine* _engine;
  ManualClock* _clock;
};

}  // namespace platform
