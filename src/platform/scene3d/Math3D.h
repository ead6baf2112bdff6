/*
 * Provides copyable value types and the vector, quaternion and colour arithmetic on them.
 * Rotations are built by AxisAngle, chained with the quaternion product and applied with Rotate.
 * Rotate and Conjugate count on unit length, which AxisAngle yields and Normalized restores after
 * blending or long chains.
 */
#pragma once
// Small value types for the 3D table: vectors, rotations as unit quaternions, colours.
#include <cmath>

namespace platform::scene3d {

struct Vec2 {
  float x = 0, y = 0;
};

struct Vec3 {
  float x = 0, y = 0, z = 0;

  Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
  Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
  Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
  Vec3& operator+=(Vec3 o) { return *this = *this + o; }
  bool operator==(const Vec3&) const = default;
  float Length() const { return std::sqrt(x * x + y * y + z * z); }
};

inline Vec3 Scaled(Vec3 a, Vec3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
inline float Dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline Vec3 Cross(Vec3 a, Vec3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
inline Vec3 Lerp(Vec3 a, Vec3 b, float t) { return a + (b - a) * t; }

constexpr float kDegToRad = 3.14159265358979323846f / 180.0f;

// A unit quaternion; the default is no turn.
struct Quat {
  float w = 1, x = 0, y = 0, z = 0;

  static Quat AxisAngle(Vec3 axis, float degrees) {
    float len = axis.Length();
    // A zero axis has no direction, so it means no turn. Otherwise the length is divided out and
    // the axis need not be a unit vector: {0, 0, 2} by 90 degrees gives s = 0.354 and z = 0.707.
    if (len == 0) return {};
    float half = degrees * kDegToRad * 0.5f;
    float s = std::sin(half) / len;
    return {std::cos(half), axis.x * s, axis.y * s, axis.z * s};
  }
  static Quat AboutZ(float degrees) { return AxisAngle({0, 0, 1}, degrees); }
  static Quat AboutY(float degrees) { return AxisAngle({0, 1, 0}, degrees); }

  // this * o turns by o first, then by this.
  Quat operator*(Quat o) const {
    return {w * o.w - x * o.x - y * o.y - z * o.z, w * o.x + x * o.w + y * o.z - z * o.y,
            w * o.y - x * o.z + y * o.w + z * o.x, w * o.z + x * o.y - y * o.x + z * o.w};
  }
  // Equals q * v * conjugate(q) for a unit q, with fewer multiplications. A quarter turn about z
  // on (1, 0, 0) makes t = (0, 1.414, 0), then adds (0, 1, 0) and (-1, 0, 0), giving (0, 1, 0).
  Vec3 Rotate(Vec3 v) const {
    Vec3 q{x, y, z};
    Vec3 t = Cross(q, v) * 2.0f;
    return v + t * w + Cross(q, t);
  }
  // This is the inverse rotation only while the quaternion has unit length.
  Quat Conjugate() const { return {w, -x, -y, -z}; }
  Quat Normalized() const {
    float len = std::sqrt(w * w + x * x + y * y + z * z);
    if (len == 0) return {};
    return {w / len, x / len, y / len, z / len};
  }
};

// Normalised linear interpolation along the shorter arc.
inline Quat Nlerp(Quat a, Quat b, float t) {
  float dot = a.w * b.w + a.x * b.x + a.y * b.y + a.z * b.z;
  // q and -q are the same rotation, so b is negated when it lies on the far side; otherwise the
  // blend would take the long way round.
  float sign = dot < 0 ? -1.0f : 1.0f;
  Quat r{a.w + (b.w * sign - a.w) * t, a.x + (b.x * sign - a.x) * t, a.y + (b.y * sign - a.y) * t,
         a.z + (b.z * sign - a.z) * t};
  return r.Normalized();
}

// Linear RGBA in [0, 1].
struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  bool operator==(const Color&) const = default;
  Color operator*(Color o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
};

inline Color Lerp(Color a, Color b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

}  // namespace platform::scene3d
