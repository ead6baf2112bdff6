#pragma once
// Routines: C++20 coroutines that the frame loop resumes, always started on a component.
//
//   platform::Routine Blink::Flash() {
//     for (int i = 0; i < 3; ++i) {
//       _image->SetVisible(false);
//       co_await platform::WaitForSeconds{0.25};
//       _image->SetVisible(true);
//       co_await platform::NextFrame{};
//     }
//   }
//   ... StartRoutine(Flash());
//
// Rules:
// - A Routine value does nothing until it is started; an unstarted Routine that goes away frees its frame.
// - Starting runs the body at once, up to its first suspension (or its end); see Component::StartRoutine.
// - Only the awaitables in Awaitables.h, RoutineHandle and Routine can be awaited (anything else does
//   not compile), so a routine is only ever resumed by the main thread inside the frame loop.
// - An exception escaping the body is logged with the component's path and ends the routine (Failed).
// - When the routine stops (its component is disabled or destroyed, or StopRoutine), its frame is destroyed
//   at once, or right after the current step if it is running; locals' destructors run then.
// - A member-function routine may use `this` freely: it never outlives its component. A lambda coroutine
//   must not rely on its captures (the lambda object is usually gone); pass what it needs as parameters.
#include <coroutine>
#include <exception>
#include <utility>

#include "platform/engine/Awaitables.h"
#include "platform/engine/RoutineHandle.h"

namespace platform {

namespace detail {
struct RoutineState;
class RoutineScheduler;

// The one awaiter type behind every co_await in a routine: the promise has already recorded the wait,
// so this only says whether to suspend.
class RoutineAwaiter {
public:
  explicit RoutineAwaiter(bool ready) : _ready(ready) {}
  bool await_ready() const noexcept { return _ready; }
  void await_suspend(std::coroutine_handle<>) const noexcept {}
  void await_resume() const noexcept {}

private:
  bool _ready;
};
}  // namespace detail

class [[nodiscard]] Routine {
public:
  class promise_type;

  Routine(Routine&& other) noexcept : _frame(std::exchange(other._frame, {})) {}
  Routine& operator=(Routine&& other) noexcept;
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine();

private:
  friend class detail::RoutineScheduler;
  explicit Routine(std::coroutine_handle<promise_type> frame) : _frame(frame) {}
  std::coroutine_handle<promise_type> _frame;
};

class Routine::promise_type {
public:
  Routine get_return_object() noexcept { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
  std::suspend_always initial_suspend() noexcept { return {}; }
  std::suspend_always final_suspend() noexcept { return {}; }
  void return_void() noexcept {}
  void unhandled_exception() noexcept { _exception = std::current_exception(); }

  detail::RoutineAwaiter await_transform(NextFrame wait);
  detail::RoutineAwaiter await_transform(WaitForSeconds wait);
  detail::RoutineAwaiter await_transform(WaitUntil wait);
  detail::RoutineAwaiter await_transform(WaitWhile wait);
  detail::RoutineAwaiter await_transform(EndOfFrame wait);
  detail::RoutineAwaiter await_transform(RoutineHandle other);
  detail::RoutineAwaiter await_transform(Routine child);
  // Anything else (std::suspend_always, another library's awaitable) would let the routine be resumed
  // outside the frame loop.
  template <typename T>
  void await_transform(T&&) = delete;

private:
  friend class detail::RoutineScheduler;
  detail::RoutineState* _state = nullptr;  // set when started
  std::exception_ptr _exception;
};

}  // namespace platform
