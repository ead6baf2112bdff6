#pragma once
// Editable curves: keyframes with in and out tangents, evaluated by cubic Hermite interpolation.
// Before the first key the curve holds the first value, after the last key the last value.
// An infinite tangent on either side of a segment makes that segment a step (holds the left value).
#include <initializer_list>
#include <vector>

namespace platform {

struct Keyframe {
  float time = 0;
  float value = 0;
  float inTangent = 0;   // slope arriving at this key
  float outTangent = 0;  // slope leaving this key
};

class Curve {
public:
  Curve() = default;
  Curve(std::initializer_list<Keyframe> keys);
  explicit Curve(std::vector<Keyframe> keys);

  // A straight line from (t0, v0) to (t1, v1).
  static Curve Linear(float t0, float v0, float t1, float v1);
  // Smooth start and end from (t0, v0) to (t1, v1) (flat tangents).
  static Curve EaseInOut(float t0, float v0, float t1, float v1);

  // Inserts a key in time order (a key at an existing time replaces it).
  void AddKey(const Keyframe& key);
  const std::vector<Keyframe>& Keys() const { return _keys; }
  bool Empty() const { return _keys.empty(); }

  // 0 for an empty curve.
  float Evaluate(float time) const;

private:
  std::vector<Keyframe> _keys;  // sorted by time
};

}  // namespace platform
