/*
 * Hands work from posting threads to the thread that calls Drain. One mutex guards the pending
 * list and the closed flag; Drain and Close swap the list out under it, so queued callables run or
 * are destroyed with the lock released.
 */
#include "platform/engine/MainThreadQueue.h"

#include <exception>

#include "platform/base/Log.h"

namespace platform {

bool MainThreadQueue::Post(std::function<void()> fn) {
  if (!fn) return false;
  std::lock_guard lock(_mutex);
  if (_closed) return false;
  _pending.push_back(std::move(fn));
  return true;
}

void MainThreadQueue::Drain() {
  std::vector<std::function<void()>> batch;
  {
    std::lock_guard lock(_mutex);
    if (_pending.empty()) return;
    // An item may call Post without deadlocking, and its work lands in the now empty _pending.
    batch.swap(_pending);
  }
  for (auto& fn : batch) {
    try {
      fn();
    } catch (const std::exception& error) {
      Log::Error("Exception in posted main-thread work: ", error.what());
    } catch (...) {
      Log::Error("Exception in posted main-thread work: (not a std::exception)");
    }
  }
}

void MainThreadQueue::Close() {
  std::vector<std::function<void()>> dropped;
  {
    std::lock_guard lock(_mutex);
    _closed = true;
    dropped.swap(_pending);
  }
  // dropped's captures are destroyed here, outside the lock.
}

std::size_t MainThreadQueue::PendingCount() const {
  std::lock_guard lock(_mutex);
  return _pending.size();
}

}  // namespace platform
