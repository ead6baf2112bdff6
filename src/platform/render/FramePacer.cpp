#include "platform/render/FramePacer.h"

#include <algorithm>

namespace platform::render {

FramePacer::FramePacer(int maxFramesPerSecond) {
  if (maxFramesPerSecond > 0)
    _interval = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / maxFramesPerSecond));
}

FramePacer::Clock::duration FramePacer::FramePresented(Clock::time_point now) {
  if (_interval == Clock::duration::zero()) return Clock::duration::zero();
  // The next frame starts one interval after the one before it, or now when that is already past.
  const Clock::time_point start = _started ? std::max(now, _frameStart + _interval) : now;
  _started = true;
  _frameStart = start;
  return start - now;
}

}  // namespace platform::render
