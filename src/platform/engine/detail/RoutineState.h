#pragma once
// Internal: the record the engine keeps for one started routine (RoutineHandle shares it).
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/engine/Routine.h"
#include "platform/engine/RoutineHandle.h"

namespace platform {
class Component;
}
namespace platform::detail {
class RoutineScheduler;
}

namespace platform::detail {

enum class WaitKind : int { None, NextFrame, Seconds, Until, While, EndOfFrame, Routine };

struct RoutineState : std::enable_shared_from_this<RoutineState> {
  RoutineScheduler* scheduler = nullptr;
  std::coroutine_handle<Routine::promise_type> frame;  // null once ended
  Component* host = nullptr;                           // null once ended
  RoutineStatus status = RoutineStatus::Running;
  bool stepping = false;  // its body is executing right now (the frame must not be destroyed)

  WaitKind wait = WaitKind::None;
  std::uint64_t waitFrame = 0;  // frame count at suspension (EndOfFrame: the frame to resume in)
  double waitDue = 0;           // Seconds: game time to resume at
  std::function<bool()> predicate;
  std::shared_ptr<RoutineState> awaited;

  std::shared_ptr<RoutineState> child;                // started by co_await Routine: stops with this one
  std::vector<std::weak_ptr<RoutineState>> waiters;  // routines awaiting this one
};

}  // namespace platform::detail
