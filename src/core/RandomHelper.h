#pragma once
// Weighted random choice and samples shaped by a curve.
#include <cstdint>
#include <vector>

#include "platform/crypto/Curve.h"
#include "platform/engine/Component.h"

class RandomHelper : public platform::Component {
public:
  // Scene data: maps a uniform input in [0, 1] to an output.
  platform::Curve RandomBellCurve;

  // The index chosen with probability proportional to its weight; -1 for no weights, 0 when the
  // draw lands past every running sum (all weights 0 or negative).
  static std::int32_t GetRandomChoiceByPercentage(const std::vector<std::int32_t>& percentages);

  float GetRandomPositionOnBellCurve() const;
  float GetRandomPositionOnBellCurve(float min, float max) const;
  float GetRandomPositionOnReverseBellCurve() const;
  float GetRandomPositionOnReverseBellCurve(float min, float max) const;
};
