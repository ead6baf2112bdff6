/*
 * Runs coroutines on behalf of components, one step at a time, until they finish, fail or are
 * stopped. Start runs the first step at once; a co_await then records a wait through Suspend or
 * AwaitChild, and the two frame passes resume routines whose wait is over. End settles the
 * counters, the host's list and the frame. Ended records stay in _all until Compact, so a pass can
 * keep its index while routines start and end around it.
 */
#include "platform/engine/detail/RoutineScheduler.h"

#include <algorithm>

#include "platform/base/Log.h"
#include "platform/engine/Component.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/detail/Guard.h"
#include "platform/engine/detail/RoutineState.h"

namespace platform::detail {

namespace {

std::shared_ptr<RoutineState> NeverStarted() {
  auto state = std::make_shared<RoutineState>();
  state->status = RoutineStatus::Stopped;
  return state;
}

}  // namespace

bool RoutineScheduler::CanRunRoutines(const Component& host) {
  return !host._destroyed && !host._inBuild && host._awake && host._enabled && host.Object().ActiveInHierarchy();
}

RoutineScheduler::~RoutineScheduler() {
  for (auto& state : _all) {
    if (state->frame && !state->stepping) state->frame.destroy();
    state->frame = {};
    state->host = nullptr;
    state->status = RoutineStatus::Stopped;
  }
}

RoutineHandle RoutineScheduler::Start(Component& host, Routine routine) {
  const auto frame = std::exchange(routine._frame, {});
  if (!frame) {
    Log::Warning("StartRoutine on ", Describe(&host), ": the routine was already started or moved from");
    return RoutineHandle(NeverStarted());
  }
  if (!CanRunRoutines(host)) {
    Log::Warning("StartRoutine on ", Describe(&host),
                 ": the component is not active and enabled (or is destroyed); the routine does not run");
    frame.destroy();
    return RoutineHandle(NeverStarted());
  }
  auto state = std::make_shared<RoutineState>();
  state->frame = frame;
  state->host = &host;
  state->scheduler = this;
  frame.promise()._state = state.get();
  // Both lists must hold the record before the first step, which may already stop this routine or
  // all of its host's.
  _all.push_back(state);
  host._routines.push_back(state);
  ++_running;
  Scene::BusyScope busy(host.GetScene());
  Step(state);
  return RoutineHandle(state);
}

void RoutineScheduler::Stop(RoutineState& state) {
  if (state.status == RoutineStatus::Running) End(state, RoutineStatus::Stopped);
}

void RoutineScheduler::StopAll(Component& host) {
  // Taken out first because End edits host._routines, which would upset the loop.
  const auto routines = std::move(host._routines);
  host._routines.clear();
  for (const auto& state : routines) Stop(*state);
}

void RoutineScheduler::Step(const std::shared_ptr<RoutineState>& keep) {
  // Bound before the resume: keep may refer to an element of _all, and a routine started by the
  // body can make that vector reallocate.
  RoutineState& state = *keep;
  if (state.wait == WaitKind::EndOfFrame) --_endOfFrameWaits;
  state.wait = WaitKind::None;
  state.predicate = nullptr;
  state.awaited.reset();
  state.child.reset();  // the child it awaited (if any) has ended
  state.stepping = true;
  state.frame.resume();
  state.stepping = false;
  if (state.status != RoutineStatus::Running) {
    // Stopped during its own step (it destroyed or disabled its component, or a child stopped it).
    if (state.frame) state.frame.destroy();
    state.frame = {};
    return;
  }
  if (!state.frame.done()) return;
  // Copied out because End destroys the frame and the promise inside it; logging also comes before
  // End, which clears the host.
  const std::exception_ptr error = state.frame.promise()._exception;
  if (error) {
    try {
      std::rethrow_exception(error);
    } catch (const std::exception& exception) {
      LogEscapedException("a routine", state.host, exception.what());
    } catch (...) {
      LogEscapedException("a routine", state.host, "(not a std::exception)");
    }
  }
  End(state, error ? RoutineStatus::Failed : RoutineStatus::Finished);
  // A parent comes before the child it started in _all, so when the child ends at index 1 the pass
  // has already gone by index 0. Waking the parent here lets it go on in the same frame instead of
  // the next.
  if (_resuming) ResumeWaitersOf(state);
}

void RoutineScheduler::End(RoutineState& state, RoutineStatus status) {
  if (state.status != RoutineStatus::Running) return;
  // Set before any destructor or nested Stop runs, so a re-entrant End returns at once and the
  // counters change once.
  state.status = status;
  --_running;
  ++_ended;
  if (state.wait == WaitKind::EndOfFrame) --_endOfFrameWaits;
  state.wait = WaitKind::None;
  if (state.host != nullptr) {
    auto& list = state.host->_routines;
    const auto found = std::find_if(list.begin(), list.end(), [&](const auto& item) { return item.get() == &state; });
    if (found != list.end()) {
      std::swap(*found, list.back());
      list.pop_back();
    }
    state.host = nullptr;
  }
  if (state.child) {
    auto child = std::move(state.child);
    Stop(*child);
  }
  // The frame goes now unless it is executing; Step frees it when the step returns.
  if (!state.stepping && state.frame) {
    // Cleared before destroy so code reached from the locals' destructors sees no frame to free
    // twice.
    const auto frame = std::exchange(state.frame, {});
    frame.destroy();  // locals' destructors run here
  }
  state.predicate = nullptr;
  state.awaited.reset();
}

bool RoutineScheduler::WaitIsOver(RoutineState& state) {
  const Clock& clock = _engine.GetClock();
  switch (state.wait) {
    // A wait begun in frame 10 is over in frame 11 at the earliest, even if its routine is reached
    // again in the same pass.
    case WaitKind::NextFrame: return clock.FrameCount() > state.waitFrame;
    case WaitKind::Seconds:
      return clock.FrameCount() > state.waitFrame && clock.Time() + Clock::kTimeEpsilon >= state.waitDue;
    case WaitKind::Until: return clock.FrameCount() > state.waitFrame && state.predicate();
    case WaitKind::While: return clock.FrameCount() > state.waitFrame && !state.predicate();
    case WaitKind::Routine: return state.awaited->status != RoutineStatus::Running;
    case WaitKind::EndOfFrame:  // only the EndOfFrame phase resumes these
    case WaitKind::None: return false;
  }
  return false;
}

void RoutineScheduler::ResumeWaiting() {
  _resuming = true;
  // Routines started during the pass are appended and not visited: they have just run their first step.
  const std::size_t count = _all.size();
  for (std::size_t i = 0; i < count; ++i) {
    RoutineState* state = _all[i].get();
    if (state->status != RoutineStatus::Running || state->stepping) continue;
    bool over = false;
    if (!RunGuarded("a routine's wait predicate", state->host, [&] { over = WaitIsOver(*state); })) {
      End(*state, RoutineStatus::Failed);
      continue;
    }
    if (over) Step(_all[i]);
  }
  _resuming = false;
  Compact();
}

void RoutineScheduler::ResumeEndOfFrame() {
  if (_endOfFrameWaits > 0) {
    _resuming = true;
    const std::uint64_t frame = _engine.GetClock().FrameCount();
    const std::size_t count = _all.size();
    for (std::size_t i = 0; i < count; ++i) {
      RoutineState* state = _all[i].get();
      // A routine that awaits again during this phase has waitFrame set to the next frame, so this
      // scan passes it over.
      if (state->status == RoutineStatus::Running && !state->stepping && state->wait == WaitKind::EndOfFrame &&
          frame >= state->waitFrame)
        Step(_all[i]);
    }
    _resuming = false;
  }
  Compact();
}

void RoutineScheduler::ResumeWaitersOf(RoutineState& ended) {
  const auto waiters = std::move(ended.waiters);
  for (const auto& weak : waiters) {
    const auto waiter = weak.lock();
    // The list can be out of date: a waiter may have been stopped or have moved on to another wait
    // since it registered.
    if (waiter && waiter->status == RoutineStatus::Running && !waiter->stepping && waiter->wait == WaitKind::Routine &&
        waiter->awaited.get() == &ended)
      Step(waiter);
  }
}

void RoutineScheduler::Compact() {
  // Runs only after a pass, as erasing shifts the indexes the pass uses. Handles may still share
  // the erased records.
  if (_ended == 0) return;
  std::erase_if(_all, [](const auto& state) { return state->status != RoutineStatus::Running; });
  _ended = 0;
}

RoutineAwaiter RoutineScheduler::Suspend(RoutineState& state, WaitKind kind, double seconds,
                                         std::function<bool()> predicate, std::shared_ptr<RoutineState> awaited) {
  // Stopped during this step (e.g. it destroyed its own component): suspend, and Step frees the frame.
  if (state.status != RoutineStatus::Running) return RoutineAwaiter(false);
  const Clock& clock = _engine.GetClock();
  const std::uint64_t frame = clock.FrameCount();
  switch (kind) {
    case WaitKind::Until:
      // A condition already met costs no frame: the routine goes on without suspending, and the
      // predicate is not stored.
      if (predicate()) return RoutineAwaiter(true);
      break;
    case WaitKind::While:
      if (!predicate()) return RoutineAwaiter(true);
      break;
    case WaitKind::Routine:
      if (!awaited || awaited->status != RoutineStatus::Running) return RoutineAwaiter(true);
      if (awaited.get() == &state) {
        Log::Error("A routine on ", Describe(state.host), " awaited itself; it goes on instead of waiting forever");
        return RoutineAwaiter(true);
      }
      // Weak, since state.awaited will own the awaited record and a strong link back would form a
      // cycle.
      awaited->waiters.push_back(state.weak_from_this());
      break;
    default: break;
  }
  state.wait = kind;
  state.waitFrame = frame;
  state.predicate = std::move(predicate);
  state.awaited = std::move(awaited);
  // Zero or negative seconds fall due now: at time 4.0, a wait of -1 is due at 4.0, yet it still
  // takes until the next frame.
  if (kind == WaitKind::Seconds) state.waitDue = clock.Time() + (seconds > 0 ? seconds : 0);
  if (kind == WaitKind::EndOfFrame) {
    // Awaited during a frame before its EndOfFrame phase: this frame's; otherwise the next frame's.
    const FramePhase phase = _engine.Phase();
    // In frame 7, an await from an earlier phase can resume in frame 7; one from the EndOfFrame
    // phase or between frames waits for frame 8.
    state.waitFrame = phase == FramePhase::None || phase == FramePhase::EndOfFrame ? frame + 1 : frame;
    ++_endOfFrameWaits;
  }
  return RoutineAwaiter(false);
}

RoutineAwaiter RoutineScheduler::AwaitChild(RoutineState& state, Routine child) {
  if (state.status != RoutineStatus::Running || state.host == nullptr) return RoutineAwaiter(false);
  // The child takes its first step here. If it ends in that step, or is refused, Suspend finds it
  // not running and the parent goes on at once.
  RoutineHandle handle = Start(*state.host, std::move(child));
  if (handle._state->status == RoutineStatus::Running) {
    if (state.status != RoutineStatus::Running) Stop(*handle._state);  // the child's first step stopped us
    else state.child = handle._state;
  }
  return Suspend(state, WaitKind::Routine, 0, nullptr, handle._state);
}

}  // namespace platform::detail
