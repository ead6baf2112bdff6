#pragma once
// What a Routine can co_await. Plain values; the routine's promise turns them into waits.
//
// Every wait, except awaiting a routine that has already ended and a predicate that already holds,
// suspends until a later point of the frame loop:
//   co_await NextFrame{};              resumes in the Routines phase of the next frame
//   co_await WaitForSeconds{s};        resumes in the first Routines phase, from the next frame on, at which
//                                      game time has advanced by s (TimeScale applies; s <= 0 = next frame)
//   co_await WaitUntil{pred};          goes on at once if pred() holds; else pred is checked once a frame in
//                                      the Routines phase, from the next frame on
//   co_await WaitWhile{pred};          the same with the condition inverted
//   co_await EndOfFrame{};             resumes in the EndOfFrame phase of this frame (or of the next frame
//                                      when awaited during the EndOfFrame phase itself)
//   co_await handle;                   (a RoutineHandle) goes on at once if that routine has already ended;
//                                      else resumes once it ends, however (finished, threw, stopped): right
//                                      after its last step when it ends by itself while routines are being
//                                      resumed, otherwise at the next Routines phase that reaches this one
//   co_await OtherRoutine();           starts it on the same component and awaits it as above; stopping the
//                                      awaiting routine stops that child too
// A predicate that throws ends the routine like any exception from its body.
//
// Compiler note (g++ 12): the captures of a lambda written inside a co_await expression are destroyed
// twice. WaitUntil/WaitWhile refuse such lambdas at compile time; elsewhere (a lambda passed as an
// argument to a routine you co_await) capture only references, pointers or this, or name it first.
#include <functional>
#include <type_traits>
#include <utility>

namespace platform {

struct NextFrame {};

struct WaitForSeconds {
  double seconds;
};

namespace detail {
// g++ 12 destroys the captures of a lambda written inside a co_await expression twice (a shared_ptr
// capture then frees what it points to). Refuse such temporaries at compile time; references, pointers
// and `this` are safe to capture, since the routine's locals live as long as it waits.
template <typename F>
constexpr bool kSafeInCoAwait = std::is_lvalue_reference_v<F> || std::is_trivially_destructible_v<std::remove_cvref_t<F>>;
}  // namespace detail

struct WaitUntil {
  template <typename F>
  explicit WaitUntil(F&& predicate) : predicate(std::forward<F>(predicate)) {
    static_assert(detail::kSafeInCoAwait<F>,
                  "WaitUntil: capture only references, pointers or this in a lambda written inside co_await "
                  "(or name the lambda first); g++ 12 destroys such a lambda's captures twice");
  }
  std::function<bool()> predicate;
};

struct WaitWhile {
  template <typename F>
  explicit WaitWhile(F&& predicate) : predicate(std::forward<F>(predicate)) {
    static_assert(detail::kSafeInCoAwait<F>,
                  "WaitWhile: capture only references, pointers or this in a lambda written inside co_await "
                  "(or name the lambda first); g++ 12 destroys such a lambda's captures twice");
  }
  std::function<bool()> predicate;
};

struct EndOfFrame {};

}  // namespace platform
