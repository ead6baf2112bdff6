/*
 * Keeps keyframes sorted with one key per time and samples them by cubic Hermite interpolation.
 * Constructors given keys pass each one through AddKey, so Evaluate can rely on the order and use
 * a binary search.
 */
#include "platform/crypto/Curve.h"

#include <algorithm>
#include <cmath>

namespace platform {

Curve::Curve(std::initializer_list<Keyframe> keys) : Curve(std::vector<Keyframe>(keys)) {}

Curve::Curve(std::vector<Keyframe> keys) {
  for (const Keyframe& key : keys) AddKey(key);
}

Curve Curve::Linear(float t0, float v0, float t1, float v1) {
  // From (0, 0) to (2, 6) the slope is 3. Equal times would divide by zero; AddKey then keeps just
  // the second key.
  const float slope = t1 != t0 ? (v1 - v0) / (t1 - t0) : 0.0f;
  return Curve{{t0, v0, 0, slope}, {t1, v1, slope, 0}};
}

Curve Curve::EaseInOut(float t0, float v0, float t1, float v1) { return Curve{{t0, v0, 0, 0}, {t1, v1, 0, 0}}; }

void Curve::AddKey(const Keyframe& key) {
  auto at = std::lower_bound(_keys.begin(), _keys.end(), key.time,
                             [](const Keyframe& k, float time) { return k.time < time; });
  if (at != _keys.end() && at->time == key.time)
    *at = key;
  else
    _keys.insert(at, key);
}

float Curve::Evaluate(float time) const {
  if (_keys.empty()) return 0;
  if (std::isnan(time) || time <= _keys.front().time) return _keys.front().value;
  if (time >= _keys.back().time) return _keys.back().value;
  // The time now lies strictly between the first and last key, so right - 1 is valid and dt is
  // above zero.
  auto right = std::upper_bound(_keys.begin(), _keys.end(), time,
                                [](float t, const Keyframe& k) { return t < k.time; });
  const Keyframe& k1 = *right;
  const Keyframe& k0 = *(right - 1);
  if (std::isinf(k0.outTangent) || std::isinf(k1.inTangent)) return k0.value;
  const float dt = k1.time - k0.time;
  const float s = (time - k0.time) / dt;
  const float s2 = s * s;
  const float s3 = s2 * s;
  const float h00 = 2 * s3 - 3 * s2 + 1;
  const float h10 = s3 - 2 * s2 + s;
  const float h01 = -2 * s3 + 3 * s2;
  const float h11 = s3 - s2;
  // Tangents are slopes per unit of time, so they are scaled by dt to match s, which runs from 0
  // to 1.
  return h00 * k0.value + h10 * dt * k0.outTangent + h01 * k1.value + h11 * dt * k1.inTangent;
}

}  // namespace platform
