#pragma once
// The engine: owns the scene, the clocks, the schedulers, and runs the frame loop.
#include <functional>
#include <memory>

#include "platform/engine/Application.h"
#include "platform/engine/Clock.h"
#include "platform/engine/FramePhase.h"
#include "platform/engine/MainThreadQueue.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneLoader.h"
#include "platform/engine/SystemTimeSource.h"
#include "platform/engine/detail/DelayedCalls.h"
#include "platform/engine/detail/RoutineScheduler.h"

namespace platform {

// One per program (tests make one per test). Main-thread only, except MainThread()->Post.
//
// Frame() runs one frame, in this order:
//   1. Clocks          game time advances by the capped, scaled real time since the previous frame
//   2. Start           components that became active and enabled before this frame, creation order
//   3. FixedUpdate     once per owed fixed step
//   4. Update          started, active components, creation order
//   5. LateUpdate      same order
//   6. MainThreadQueue work posted from other threads (before routines, so a routine waiting on a
//                      result a worker posted sees it this frame)
//   7. Routines        routines whose wait is over, in the order they were started
//   8. DelayedCalls    due named delayed calls, in due-time order
//   9. SceneLoading    asynchronous loads progress; a ready one activates
//  10. EndOfFrame      routines awaiting EndOfFrame
//  and then the destruction point for everything destroyed during the frame (see Scene).
// An exception escaping a callback, routine step, delayed call or posted item is caught and logged with
// where it came from, and the frame goes on with the next item.
class Engine {
public:
  explicit Engine(TimeSource& timeSource = SystemTimeSource::Instance());
  // Destroys every object (OnDisable/OnDestroy), then any routine frames and delayed calls left.
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // The most recently constructed engine that still exists, or nullptr: for code with no component
  // at hand (services asking for the game time).
  static Engine* Current();

  // Runs one frame, taking the real frame time from the time source. Calling it from inside a frame is
  // refused with an error.
  void Frame();
  bool InFrame() const { return _phase != FramePhase::None; }
  FramePhase Phase() const { return _phase; }

  Clock& GetClock() { return _clock; }
  const Clock& GetClock() const { return _clock; }
  Scene& GetScene() { return _scene; }
  SceneLoader& Scenes() { return _sceneLoader; }
  Application& App() { return _application; }
  // Hand this to worker threads; see MainThreadQueue.
  const std::shared_ptr<MainThreadQueue>& MainThread() const { return _mainThread; }
  bool Post(std::function<void()> fn) { return _mainThread->Post(std::move(fn)); }

  // Counts, for tests and the benchmark.
  std::size_t RunningRoutineCount() const { return _routines.RunningCount(); }
  std::size_t PendingDelayedCallCount() const { return _delayedCalls.PendingCount(); }

private:
  friend class Component;
  friend class Scene;
  friend class SceneLoader;
  friend class detail::RoutineScheduler;

  Clock _clock;
  double _lastFrameMonotonic;
  FramePhase _phase = FramePhase::None;
  std::shared_ptr<MainThreadQueue> _mainThread;
  detail::RoutineScheduler _routines;
  detail::DelayedCalls _delayedCalls;
  Scene _scene;  // after the schedulers: destroying objects stops routines and cancels calls
  SceneLoader _sceneLoader;
  Application _application;
  Engine* _previousCurrent;
};

}  // namespace platform
