#pragma once
// A 2D affine transform (2x2 linear part plus a translation): maps a node's local space to screen
// pixels. Apply(p) = (a*p.x + c*p.y + tx, b*p.x + d*p.y + ty).
#include <cmath>
#include <optional>

#include "platform/toolkit/Vec2.h"

namespace platform::toolkit {

struct Affine2 {
  float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

  static Affine2 Translation(Vec2 t) { return {1, 0, 0, 1, t.x, t.y}; }
  static Affine2 Scaling(Vec2 s) { return {s.x, 0, 0, s.y, 0, 0}; }
  // Counter-clockwise in a y-up space.
  static Affine2 Rotation(float degrees) {
    float r = degrees * 3.14159265358979323846f / 180.0f;
    float cs = std::cos(r), sn = std::sin(r);
    return {cs, sn, -sn, cs, 0, 0};
  }

  Vec2 Apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
  Vec2 ApplyVector(Vec2 v) const { return {a * v.x + c * v.y, b * v.x + d * v.y}; }
  // this * o: applies o first, then this.
  Affine2 operator*(const Affine2& o) const {
    return {a * o.a + c * o.b,       b * o.a + d * o.b,       a * o.c + c * o.d,
            b * o.c + d * o.d,       a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
  }
  std::optional<Affine2> Inverse() const {
    float det = a * d - b * c;
    if (std::fabs(det) < 1e-12f) return std::nullopt;
    float ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
    return Affine2{ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty)};
  }
  // True when the transform only scales and translates (the renderer's fast path).
  bool IsAxisAligned() const { return b == 0 && c == 0; }
  // How much one local unit grows along each axis (for choosing a raster size for text).
  Vec2 AxisScale() const { return {std::sqrt(a * a + b * b), std::sqrt(c * c + d * d)}; }
};

}  // namespace platform::toolkit
