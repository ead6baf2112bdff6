#pragma once
// Work posted from any thread, run on the main thread once per frame (the MainThreadQueue phase).
#include <functional>
#include <mutex>
#include <vector>

namespace platform {

// Worker threads keep a std::shared_ptr to the queue (Engine::MainThread), so a late Post after the
// engine has gone is simply dropped instead of touching freed memory.
class MainThreadQueue {
public:
  // Thread-safe. False (and fn dropped) once the queue is closed.
  bool Post(std::function<void()> fn);
  // Main thread: runs everything posted before the call, in posting order; work posted meanwhile waits
  // for the next drain. An exception from one item is logged and the rest still run.
  void Drain();
  // Drops pending work and refuses further posts (the engine does this when it shuts down).
  void Close();
  std::size_t PendingCount() const;

private:
  mutable std::mutex _mutex;
  std::vector<std::function<void()>> _pending;
  bool _closed = false;
};

}  // namespace platform
