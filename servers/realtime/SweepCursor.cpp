#include "SweepCursor.h"

#include <algorithm>

namespace servers::realtime {

SweepCursor::Slice SweepCursor::Next(std::size_t size) {
  if (size == 0) {
    _cursor = 0;
    return {0, 0, _round / static_cast<long>(_minSteps)};
  }
  if (_cursor >= size) _cursor = 0;  // the registry shrank under the cursor: start the round again
  std::size_t steps = std::max(_minSteps, (size + _batch - 1) / _batch);
  std::size_t count = (size + steps - 1) / steps;
  Slice slice{_cursor, count, _round / static_cast<long>(steps)};
  _cursor = (_cursor + count) % size;
  return slice;
}

}  // namespace servers::realtime
