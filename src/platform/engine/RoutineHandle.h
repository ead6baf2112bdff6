#pragma once
// A shared reference to a started routine: ask whether it runs, stop it, await it.
#include <memory>

namespace platform {

class Component;
class Routine;
namespace detail {
struct RoutineState;
class RoutineScheduler;
}

enum class RoutineStatus {
  Running,   // started and not yet ended (suspended, or in the middle of a step)
  Finished,  // ran to the end of its body
  Failed,    // an exception escaped its body or a wait predicate (it was logged)
  Stopped,   // StopRoutine, StopAllRoutines, its component was disabled or destroyed, or it never started
};

const char* ToString(RoutineStatus status);

// Cheap to copy. Holding a handle keeps only a small status record alive, never the coroutine frame:
// the frame is freed as soon as the routine ends. A default-constructed handle reads as Stopped.
class RoutineHandle {
public:
  RoutineHandle() = default;

  RoutineStatus Status() const;
  bool IsRunning() const { return Status() == RoutineStatus::Running; }
  explicit operator bool() const { return _state != nullptr; }
  friend bool operator==(const RoutineHandle& a, const RoutineHandle& b) { return a._state == b._state; }

private:
  friend class detail::RoutineScheduler;
  friend class Routine;
  friend class Component;
  explicit RoutineHandle(std::shared_ptr<detail::RoutineState> state) : _state(std::move(state)) {}
  std::shared_ptr<detail::RoutineState> _state;
};

}  // namespace platform
