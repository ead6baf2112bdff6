/*
 * Runs posted jobs on a single thread. Post appends under the mutex and wakes Loop, which takes
 * the oldest job and runs it with the mutex released, so a job may post more work. The destructor
 * lets a running job end before it cancels the rest on its own thread.
 */
#pragma once
// Internal to src/platform/cloud: one thread running jobs in the order posted. When it stops,
// jobs still waiting run their cancel path instead.
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

#include "platform/base/Log.h"

namespace platform::cloud {

class JobThread {
public:
  struct Job {
    std::function<void()> run;
    std::function<void()> cancel;
  };
  JobThread() : _thread([this] { Loop(); }) {}
  ~JobThread() {
    {
      std::lock_guard lock(_mutex);
      _stopping = true;
    }
    _wake.notify_all();
    _thread.join();
    for (Job& job : _jobs)
      if (job.cancel) job.cancel();
  }
  void Post(Job job) {
    {
      std::lock_guard lock(_mutex);
      if (_stopping) {
        if (job.cancel) job.cancel();
        return;
      }
      _jobs.push_back(std::move(job));
    }
    _wake.notify_one();
  }

private:
  void Loop() {
    std::unique_lock lock(_mutex);
    while (true) {
      _wake.wait(lock, [&] { return _stopping || !_jobs.empty(); });
      // Stopping wins over waiting jobs; they stay queued for the destructor to cancel.
      if (_stopping) return;
      Job job = std::move(_jobs.front());
      _jobs.pop_front();
      lock.unlock();
      // An exception leaving the thread function would end the process.
      try {
        job.run();
      } catch (const std::exception& e) {
        Log::Error("cloud: embedded job failed: ", e.what());
      }
      lock.lock();
    }
  }
  std::mutex _mutex;
  std::condition_variable _wake;
  std::deque<Job> _jobs;
  bool _stopping = false;
  // Declared last so that the queue, the mutex and the flag exist before Loop starts.
  std::thread _thread;
};

}  // namespace platform::cloud
