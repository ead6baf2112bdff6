#pragma once
// An axis-aligned rectangle: position of its minimum corner and its size. In a node's local space
// y grows upwards (xMin/yMin is the bottom-left corner); in screen space y grows downwards.
#include <algorithm>

#include "platform/toolkit/Vec2.h"

namespace platform::toolkit {

struct Rect {
  float x = 0, y = 0, width = 0, height = 0;

  static constexpr Rect FromMinMax(Vec2 min, Vec2 max) { return {min.x, min.y, max.x - min.x, max.y - min.y}; }
  constexpr Vec2 Min() const { return {x, y}; }
  constexpr Vec2 Max() const { return {x + width, y + height}; }
  constexpr Vec2 Size() const { return {width, height}; }
  constexpr Vec2 Center() const { return {x + width * 0.5f, y + height * 0.5f}; }
  // Inclusive of the minimum edges, exclusive of the maximum ones, so adjacent rects share no point.
  constexpr bool Contains(Vec2 p) const { return p.x >= x && p.y >= y && p.x < x + width && p.y < y + height; }
  constexpr bool operator==(const Rect&) const = default;

  // The overlap of two rects; empty (zero size) when they do not meet.
  static Rect Intersect(const Rect& a, const Rect& b) {
    float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    float x1 = std::min(a.x + a.width, b.x + b.width), y1 = std::min(a.y + a.height, b.y + b.height);
    return {x0, y0, std::max(0.f, x1 - x0), std::max(0.f, y1 - y0)};
  }
};

}  // namespace platform::toolkit
