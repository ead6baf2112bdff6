/*
 * Draws from the shared random source and maps the result, either through running sums of weights
 * or through the configured curve.
 */
#include "core/RandomHelper.h"

#include "platform/crypto/RandomSource.h"

std::int32_t RandomHelper::GetRandomChoiceByPercentage(const std::vector<std::int32_t>& percentages) {
  if (percentages.empty()) return -1;
  const float draw = platform::CurrentRandom().Value01();
  // For weights 50, 30, 20 a draw of 0.6 passes 0.5 and stops at 0.8, giving index 1. The 64-bit
  // sums keep large weights from overflowing.
  std::int64_t sum = 0;
  for (std::int32_t weight : percentages) sum += weight;
  std::int64_t running = 0;
  for (std::size_t i = 0; i < percentages.size(); ++i) {
    running += percentages[i];
    // Single precision, as the weights have always been compared; a zero sum never qualifies.
    if (sum != 0 && draw <= static_cast<float>(running) / static_cast<float>(sum))
      return static_cast<std::int32_t>(i);
  }
  return 0;
}

float RandomHelper::GetRandomPositionOnBellCurve() const {
  return RandomBellCurve.Evaluate(platform::CurrentRandom().Value01());
}

// A curve value of 0.25 between 10 and 20 gives 12.5.
float RandomHelper::GetRandomPositionOnBellCurve(float min, float max) const {
  return min + (max - min) * GetRandomPositionOnBellCurve();
}

float RandomHelper::GetRandomPositionOnReverseBellCurve() const {
  return 1.0f - RandomBellCurve.Evaluate(platform::CurrentRandom().Value01());
}

float RandomHelper::GetRandomPositionOnReverseBellCurve(float min, float max) const {
  return min + (max - min) * GetRandomPositionOnReverseBellCurve();
}
