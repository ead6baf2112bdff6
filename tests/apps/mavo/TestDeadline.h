#pragma once
// One test's time on the real clock, shared by all its waits: a program that hangs fails the wait it
// hangs in, which prints what the programs wrote, before the test runner's limit (300 s) kills the
// test and everything it would have said.
#include <algorithm>
#include <chrono>

class TestDeadline {
public:
  explicit TestDeadline(std::chrono::seconds budget = std::chrono::seconds(270))
      : _end(std::chrono::steady_clock::now() + budget) {}

  // The time left, at most limit (and never less than a second, so a last wait still looks once).
  std::chrono::milliseconds Left(std::chrono::milliseconds limit) const {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(_end - std::chrono::steady_clock::now());
    return std::clamp(left, std::chrono::milliseconds(1000), std::max(limit, std::chrono::milliseconds(1000)));
  }

private:
  std::chrono::steady_clock::time_point _end;
};
