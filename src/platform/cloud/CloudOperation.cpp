/*
 * Hands one result from the thread that completes an operation to the threads that poll or wait
 * for it. Complete writes the result first and the done flag last; Done reads the flag, and Result
 * gives out the stored result only once the flag is set.
 */
#include <atomic>
#include <condition_variable>
#include <mutex>

#include "platform/cloud/CloudClient.h"

namespace platform::cloud {

struct CloudOperation::Sync {
  std::atomic<bool> done{false};
  std::mutex mutex;
  std::condition_variable finished;
};

std::shared_ptr<CloudOperation::Sync> CloudOperation::MakeSync() { return std::make_shared<Sync>(); }

// The acquire load pairs with the release store in Complete, so a thread that reads true can read
// _result without a lock.
bool CloudOperation::Done() const { return _sync->done.load(std::memory_order_acquire); }

const CloudResult& CloudOperation::Result() const {
  // Its error is None, so Result().Ok() is true even while the operation is pending; Success()
  // therefore tests Done() as well.
  static const CloudResult kPending;
  return Done() ? _result : kPending;
}

bool CloudOperation::WaitForTests(std::chrono::milliseconds limit) const {
  std::unique_lock lock(_sync->mutex);
  return _sync->finished.wait_for(lock, limit, [&] { return Done(); });
}

void CloudOperation::Complete(CloudResult result) {
  if (Done()) return;
  _result = std::move(result);
  {
    // Storing the flag under the mutex keeps a waiter from testing it, missing notify_all and then
    // sleeping until its limit.
    std::lock_guard lock(_sync->mutex);
    _sync->done.store(true, std::memory_order_release);  // last: every field is in place
  }
  _sync->finished.notify_all();
}

const char* ToString(CloudError error) {
  switch (error) {
    case CloudError::None: return "None";
    case CloudError::NotReady: return "NotReady";
    case CloudError::Network: return "Network";
    case CloudError::Unauthenticated: return "Unauthenticated";
    case CloudError::PermissionDenied: return "PermissionDenied";
    case CloudError::NotFound: return "NotFound";
    case CloudError::AlreadyExists: return "AlreadyExists";
    case CloudError::InvalidArgument: return "InvalidArgument";
    case CloudError::RateLimited: return "RateLimited";
    case CloudError::TooLarge: return "TooLarge";
    case CloudError::Failed: return "Failed";
    case CloudError::Internal: return "Internal";
  }
  return "?";
}

const char* ToString(Readiness readiness) {
  switch (readiness) {
    case Readiness::Checking: return "Checking";
    case Readiness::Available: return "Available";
    case Readiness::UnavailableBadAddress: return "UnavailableBadAddress";
    case Readiness::UnavailableStore: return "UnavailableStore";
  }
  return "?";
}

}  // namespace platform::cloud
