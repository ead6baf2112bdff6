/*
 * Hands out a getter that notes each web request, and lets those requests finish before the game
 * clock takes a frame.
 */
#include "support/HttpFollower.h"

#include <chrono>

#include <gtest/gtest.h>

namespace services_test {

HttpGetter HttpFollower::Getter() {
  // The lambda copies the shared pointers and not this, so a component may keep the getter longer
  // than the follower lives.
  auto urls = _urls;
  auto handles = _handles;
  return [urls, handles](const std::string& url, const platform::HttpOptions& options) {
    urls->push_back(url);
    platform::HttpHandle handle = platform::HttpClient::Get(url, options);
    handles->push_back(handle);
    return handle;
  };
}

void HttpFollower::WaitForAll() {
  for (const auto& handle : *_handles)
    if (!handle->Done()) {
      EXPECT_TRUE(handle->WaitForTests(std::chrono::seconds(60))) << handle->Url();
    }
  // A request that timed out stays listed and is waited for again next time.
  std::erase_if(*_handles, [](const platform::HttpHandle& handle) { return handle->Done(); });
}

void HttpFollower::Step(double frameStep) {
  WaitForAll();
  _runner.Step(frameStep);
}

void HttpFollower::RunFor(double seconds, double frameStep) {
  // Added steps can fall just short: ten of 0.1 give 0.9999999999999999, which without the 1e-9
  // would cost an eleventh frame.
  const double end = _runner.GetEngine().GetClock().Time() + seconds - 1e-9;
  while (_runner.GetEngine().GetClock().Time() < end) Step(frameStep);
}

bool HttpFollower::RunUntil(const std::function<bool()>& done, int frameLimit, double frameStep) {
  for (int i = 0; i < frameLimit; ++i) {
    WaitForAll();
    if (done()) return true;
    _runner.Step(frameStep);
  }
  WaitForAll();
  return done();
}

}  // namespace services_test
