#pragma once
// Internal to servers/realtime: walks a registry whose size changes, a bounded slice at a time,
// so that every entry is visited about once a round while no step holds the thread (and the
// registry's lock) for long. With more entries the steps come more often, never growing past
// the batch; with few, a round still takes minSteps steps.
#include <chrono>
#include <cstddef>

namespace servers::realtime {

class SweepCursor {
public:
  struct Slice {
    std::size_t first = 0;  // entries first, first + 1, ... count of them, wrapping at the size
    std::size_t count = 0;
    std::chrono::microseconds next{0};  // when the next step is due
  };

  SweepCursor(std::size_t batch, std::size_t minSteps, std::chrono::microseconds round)
      : _batch(batch < 1 ? 1 : batch), _minSteps(minSteps < 1 ? 1 : minSteps), _round(round) {}

  // The slice of this step, for a registry of this size now.
  Slice Next(std::size_t size);

private:
  std::size_t _batch;
  std::size_t _minSteps;
  std::chrono::microseconds _round;
  std::size_t _cursor = 0;
};

}  // namespace servers::realtime
