/*
 * Turns each supported co_await into a request to the scheduler and owns frames that have not been
 * started. The await_transform overloads pass on the routine's state, a wait kind and its data;
 * the awaiter they return only decides whether to suspend. They dereference _state, which must be
 * set before the first resume; the initial suspension leaves time for that.
 */
#include "platform/engine/Routine.h"

#include "platform/engine/detail/RoutineScheduler.h"
#include "platform/engine/detail/RoutineState.h"

namespace platform {

using detail::RoutineAwaiter;
using detail::WaitKind;

Routine& Routine::operator=(Routine&& other) noexcept {
  if (this != &other) {
    // A coroutine handle does not free its frame by itself, so the one being replaced must be
    // destroyed here.
    if (_frame) _frame.destroy();
    // Nulls the source so that only one Routine destroys the frame.
    _frame = std::exchange(other._frame, {});
  }
  return *this;
}

Routine::~Routine() {
  if (_frame) _frame.destroy();  // never started
}

RoutineAwaiter Routine::promise_type::await_transform(NextFrame) {
  return _state->scheduler->Suspend(*_state, WaitKind::NextFrame, 0, nullptr, nullptr);
}

RoutineAwaiter Routine::promise_type::await_transform(WaitForSeconds wait) {
  return _state->scheduler->Suspend(*_state, WaitKind::Seconds, wait.seconds, nullptr, nullptr);
}

RoutineAwaiter Routine::promise_type::await_transform(WaitUntil wait) {
  // With no predicate to poll, the wait counts as already over and the body goes on without
  // suspending.
  if (!wait.predicate) return RoutineAwaiter(true);
  return _state->scheduler->Suspend(*_state, WaitKind::Until, 0, std::move(wait.predicate), nullptr);
}

RoutineAwaiter Routine::promise_type::await_transform(WaitWhile wait) {
  if (!wait.predicate) return RoutineAwaiter(true);
  return _state->scheduler->Suspend(*_state, WaitKind::While, 0, std::move(wait.predicate), nullptr);
}

RoutineAwaiter Routine::promise_type::await_transform(EndOfFrame) {
  return _state->scheduler->Suspend(*_state, WaitKind::EndOfFrame, 0, nullptr, nullptr);
}

RoutineAwaiter Routine::promise_type::await_transform(RoutineHandle other) {
  return _state->scheduler->Suspend(*_state, WaitKind::Routine, 0, nullptr, std::move(other._state));
}

RoutineAwaiter Routine::promise_type::await_transform(Routine child) {
  return _state->scheduler->AwaitChild(*_state, std::move(child));
}

RoutineStatus RoutineHandle::Status() const { return _state ? _state->status : RoutineStatus::Stopped; }

const char* ToString(RoutineStatus status) {
  switch (status) {
    case RoutineStatus::Running: return "Running";
    case RoutineStatus::Finished: return "Finished";
    case RoutineStatus::Failed: return "Failed";
    case RoutineStatus::Stopped: return "Stopped";
  }
  return "?";
}

}  // namespace platform
