#pragma once
// Internal: starts, resumes and stops routines for one engine.
#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

#include "platform/engine/Routine.h"
#include "platform/engine/RoutineHandle.h"

namespace platform {
class Component;
class Engine;
}

namespace platform::detail {

struct RoutineState;
enum class WaitKind : int;

class RoutineScheduler {
public:
  explicit RoutineScheduler(Engine& engine) : _engine(engine) {}
  ~RoutineScheduler();  // frees any frame still alive
  RoutineScheduler(const RoutineScheduler&) = delete;
  RoutineScheduler& operator=(const RoutineScheduler&) = delete;

  RoutineHandle Start(Component& host, Routine routine);
  void Stop(RoutineState& state);
  void StopAll(Component& host);

  void ResumeWaiting();    // the Routines phase
  void ResumeEndOfFrame(); // the EndOfFrame phase
  std::size_t RunningCount() const { return _running; }

  // The promise's co_await: records the wait, or says the routine need not suspend.
  RoutineAwaiter Suspend(RoutineState& state, WaitKind kind, double seconds, std::function<bool()> predicate,
                         std::shared_ptr<RoutineState> awaited);
  RoutineAwaiter AwaitChild(RoutineState& state, Routine child);

private:
  static bool CanRunRoutines(const Component& host);
  void Step(const std::shared_ptr<RoutineState>& state);
  void End(RoutineState& state, RoutineStatus status);
  bool WaitIsOver(RoutineState& state);
  void ResumeWaitersOf(RoutineState& state);
  void Compact();

  Engine& _engine;
  std::vector<std::shared_ptr<RoutineState>> _all;  // start order; ended ones removed by Compact
  std::size_t _running = 0;
  std::size_t _ended = 0;           // ended but still in _all
  std::size_t _endOfFrameWaits = 0; // routines waiting for EndOfFrame, so the phase can skip the scan
  bool _resuming = false;           // inside ResumeWaiting / ResumeEndOfFrame
};

}  // namespace platform::detail
