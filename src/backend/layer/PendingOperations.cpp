/*
 * Splits the finished requests off the list before it runs their completions, so a completion can
 * call Add while the loop is going without disturbing it.
 */
#include "backend/layer/PendingOperations.h"

#include <algorithm>
#include <exception>
#include <utility>

#include "platform/base/Log.h"

void PendingOperations::Add(platform::cloud::CloudHandle request, Completion completion) {
  _pending.push_back(Entry{std::move(request), std::move(completion)});
}

void PendingOperations::Drain() {
  // Most frames find nothing complete: leave the list untouched then.
  if (std::none_of(_pending.begin(), _pending.end(), [](const Entry& entry) { return entry.request->Done(); })) return;
  std::vector<Entry> ready;
  std::vector<Entry> waiting;
  for (auto& entry : _pending) (entry.request->Done() ? ready : waiting).push_back(std::move(entry));
  // The list must be back in place before a completion runs: an Add made there then lands behind
  // the entries still waiting and is kept for a later pass.
  _pending = std::move(waiting);
  for (auto& entry : ready) {
    try {
      entry.completion(entry.request->Result());
    } catch (const std::exception& e) {
      platform::Log::Error("!@! A backend completion failed: ", e.what());
    } catch (...) {
      platform::Log::Error("!@! A backend completion failed");
    }
  }
}

bool PendingOperations::WaitForTests(std::chrono::milliseconds limit) const {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  for (const auto& entry : _pending) {
    // The limit covers the whole list, not each request: with 100 ms and 70 spent on the first,
    // the second gets 30. Once time is up, the rest are asked with a zero wait.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (!entry.request->WaitForTests(left > std::chrono::milliseconds(0) ? left : std::chrono::milliseconds(0))) return false;
  }
  return true;
}
