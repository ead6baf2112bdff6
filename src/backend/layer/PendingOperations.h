#pragma once
// The layer's hand-over of completions to the main thread: the requests it has started, each with what
// to do once the backend client reports it complete. The client's threads only complete the request;
// Drain, called on the main thread once a frame, runs the completions of every request that has
// completed, in the order they were started, so all the work they do happens on the main thread.
#include <chrono>
#include <cstddef>
#include <functional>
#include <vector>

#include "platform/cloud/CloudClient.h"

class PendingOperations {
public:
  using Completion = std::function<void(const platform::cloud::CloudResult&)>;

  void Add(platform::cloud::CloudHandle request, Completion completion);
  // Main thread. Completions started while draining (a completion may start another request) wait for
  // the next drain. An exception from one completion is logged and the others still run.
  void Drain();
  std::size_t Count() const { return _pending.size(); }
  // Blocks until every pending request has completed or the limit passes; true when all have.
  bool WaitForTests(std::chrono::milliseconds limit) const;

private:
  struct Entry {
    platform::cloud::CloudHandle request;
    Completion completion;
  };
  std::vector<Entry> _pending;
};
