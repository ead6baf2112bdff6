/*
 * Describes shapes as signed distance functions, negative inside and positive outside, and paints
 * them with soft edges. Each factory pairs such a function with a bounding box, and the combining
 * methods build new shapes from copies of the functions, so a result doesn't depend on its
 * operands staying alive. Fill then visits the pixels of the box and turns distance into coverage.
 * A box that is too small would therefore cut the shape off.
 */
#include "platform/render/Shape.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace platform::render {

namespace {

constexpr float kPi = 3.14159265358979323846f;
constexpr float kRad = kPi / 180.0f;

float Length(Point p) { return std::sqrt(p.x * p.x + p.y * p.y); }

// With y growing downwards a positive angle turns clockwise on screen: (1, 0) by 90 degrees
// becomes (0, 1), which is below.
Point Rotate(Point p, float degrees) {
  float c = std::cos(degrees * kRad), s = std::sin(degrees * kRad);
  return {p.x * c - p.y * s, p.x * s + p.y * c};
}

Shape Bounded(std::function<float(Point)> f, float minX, float minY, float maxX, float maxY) {
  Shape s;
  s.Distance = std::move(f);
  s.MinX = minX;
  s.MinY = minY;
  s.MaxX = maxX;
  s.MaxY = maxY;
  return s;
}

}  // namespace

Shape Shape::Circle(Point c, float r) {
  return Bounded([=](Point p) { return Length({p.x - c.x, p.y - c.y}) - r; }, c.x - r, c.y - r, c.x + r, c.y + r);
}

// hw is half the line width: r 10 and hw 2 cover distances 8 to 12 from the centre.
Shape Shape::Ring(Point c, float r, float hw) {
  float e = r + hw;
  return Bounded([=](Point p) { return std::abs(Length({p.x - c.x, p.y - c.y}) - r) - hw; }, c.x - e, c.y - e, c.x + e,
                 c.y + e);
}

Shape Shape::RoundedBox(Point c, Point half, float radius, float degrees) {
  // Half the diagonal reaches the corners at any rotation, so the bounds need no trigonometry.
  float e = Length(half);
  return Bounded(
      [=](Point p) {
        // Turning the point back by the angle lets the rest treat the box as upright.
        Point q = Rotate({p.x - c.x, p.y - c.y}, -degrees);
        float dx = std::abs(q.x) - half.x + radius, dy = std::abs(q.y) - half.y + radius;
        float outside = Length({std::max(dx, 0.0f), std::max(dy, 0.0f)});
        // For half (10, 6) and radius 2, the point (10, 0) gives dx 2 and dy -4, so 2 + 0 - 2 = 0,
        // on the edge. At the centre dx is -8 and dy -4, giving 0 - 4 - 2 = -6, the depth below
        // the nearest side.
        return outside + std::min(std::max(dx, dy), 0.0f) - radius;
      },
      c.x - e, c.y - e, c.x + e, c.y + e);
}

Shape Shape::Ellipse(Point c, Point r, float degrees) {
  float e = std::max(r.x, r.y);
  return Bounded(
      [=](Point p) {
        Point q = Rotate({p.x - c.x, p.y - c.y}, -degrees);
        float k0 = Length({q.x / r.x, q.y / r.y});
        float k1 = Length({q.x / (r.x * r.x), q.y / (r.y * r.y)});
        // k1 is zero at the centre, where the division below would fail. Both radii must be
        // non-zero, as they are divisors too.
        if (k1 == 0) return -std::min(r.x, r.y);
        // An estimate of the distance that is zero exactly on the outline. For radii (4, 2) the
        // point (6, 0) gives k0 1.5 and k1 0.375, so 1.5 x 0.5 / 0.375 = 2.
        return k0 * (k0 - 1) / k1;
      },
      c.x - e, c.y - e, c.x + e, c.y + e);
}

Shape Shape::Polygon(std::vector<Point> v) {
  float minX = 1e9f, minY = 1e9f, maxX = -1e9f, maxY = -1e9f;
  for (Point p : v) {
    minX = std::min(minX, p.x);
    minY = std::min(minY, p.y);
    maxX = std::max(maxX, p.x);
    maxY = std::max(maxY, p.y);
  }
  return Bounded(
      [v = std::move(v)](Point p) {
        // No points means far outside everywhere, so nothing is painted.
        if (v.empty()) return 1e9f;
        float d = (p.x - v[0].x) * (p.x - v[0].x) + (p.y - v[0].y) * (p.y - v[0].y);
        float sign = 1;
        // j starts at the last point, which brings in the closing edge. d stays a squared distance
        // until the end, saving a root per edge.
        for (std::size_t i = 0, j = v.size() - 1; i < v.size(); j = i++) {
          Point e{v[j].x - v[i].x, v[j].y - v[i].y}, w{p.x - v[i].x, p.y - v[i].y};
          float ee = e.x * e.x + e.y * e.y;
          // Clamping keeps the nearest point on the edge itself; a repeated point gives an edge of
          // length zero and t 0.
          float t = ee > 0 ? std::clamp((w.x * e.x + w.y * e.y) / ee, 0.0f, 1.0f) : 0;
          Point b{w.x - e.x * t, w.y - e.y * t};
          d = std::min(d, b.x * b.x + b.y * b.y);
          // Each edge that a horizontal ray from the point crosses flips the sign, so an odd
          // number of crossings means inside. Using >= at one end and < at the other counts a
          // corner shared by two edges once.
          bool c1 = p.y >= v[i].y, c2 = p.y < v[j].y, c3 = e.x * w.y > e.y * w.x;
          if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) sign = -sign;
        }
        return sign * std::sqrt(d);
      },
      minX, minY, maxX, maxY);
}

Shape Shape::Segment(Point a, Point b, float hw) {
  return Bounded(
      [=](Point p) {
        Point ab{b.x - a.x, b.y - a.y}, ap{p.x - a.x, p.y - a.y};
        float ll = ab.x * ab.x + ab.y * ab.y;
        // The clamp gives the line round ends; when a equals b the shape is a disc of radius hw.
        float t = ll > 0 ? std::clamp((ap.x * ab.x + ap.y * ab.y) / ll, 0.0f, 1.0f) : 0;
        return Length({ap.x - ab.x * t, ap.y - ab.y * t}) - hw;
      },
      std::min(a.x, b.x) - hw, std::min(a.y, b.y) - hw, std::max(a.x, b.x) + hw, std::max(a.y, b.y) + hw);
}

Shape Shape::Arc(Point c, float r, float hw, float from, float to) {
  // Screen y grows downwards, so counter-clockwise on screen is a negative mathematical angle.
  auto at = [&](float deg) { return Point{c.x + r * std::cos(deg * kRad), c.y - r * std::sin(deg * kRad)}; };
  Point a = at(from), b = at(to);
  // Brings the sweep into 0 to 360: from 300 to 30 is -270, which becomes 90. A sweep of a full
  // turn comes out as 0.
  float span = std::fmod(std::fmod(to - from, 360.0f) + 360.0f, 360.0f);
  float e = r + hw;
  return Bounded(
      [=](Point p) {
        Point q{p.x - c.x, c.y - p.y};
        float angle = std::atan2(q.y, q.x) / kRad;
        float rel = std::fmod(std::fmod(angle - from, 360.0f) + 360.0f, 360.0f);
        // Within the sweep this is the ring's distance; beyond it the nearer end point counts,
        // which rounds the ends.
        if (rel <= span) return std::abs(Length(q) - r) - hw;
        return std::min(Length({p.x - a.x, p.y - a.y}), Length({p.x - b.x, p.y - b.y})) - hw;
      },
      c.x - e, c.y - e, c.x + e, c.y + e);
}

Shape Shape::Union(const Shape& o) const {
  auto f = Distance, g = o.Distance;
  return Bounded([f, g](Point p) { return std::min(f(p), g(p)); }, std::min(MinX, o.MinX), std::min(MinY, o.MinY),
                 std::max(MaxX, o.MaxX), std::max(MaxY, o.MaxY));
}

Shape Shape::Intersect(const Shape& o) const {
  auto f = Distance, g = o.Distance;
  // A point is inside when both distances are negative, so the larger one decides, and the overlap
  // of the boxes is enough.
  return Bounded([f, g](Point p) { return std::max(f(p), g(p)); }, std::max(MinX, o.MinX), std::max(MinY, o.MinY),
                 std::min(MaxX, o.MaxX), std::min(MaxY, o.MaxY));
}

Shape Shape::Subtract(const Shape& o) const {
  auto f = Distance, g = o.Distance;
  // Negating g swaps its inside and outside. Cutting away never enlarges a shape, so the bounds
  // stay.
  return Bounded([f, g](Point p) { return std::max(f(p), -g(p)); }, MinX, MinY, MaxX, MaxY);
}

Shape Shape::Grown(float px) const {
  auto f = Distance;
  // Moves the outline outwards by px; a negative px shrinks the shape.
  return Bounded([f, px](Point p) { return f(p) - px; }, MinX - px, MinY - px, MaxX + px, MaxY + px);
}

Shape Shape::HalfTurned(Point pivot) const {
  auto f = Distance;
  // A half turn undoes itself, so the same formula maps points back. The bounds swap ends: with
  // the pivot at 50, 10 to 30 becomes 70 to 90.
  return Bounded([f, pivot](Point p) { return f({2 * pivot.x - p.x, 2 * pivot.y - p.y}); }, 2 * pivot.x - MaxX,
                 2 * pivot.y - MaxY, 2 * pivot.x - MinX, 2 * pivot.y - MinY);
}

void Fill(Pixmap& target, const Shape& shape, const Paint& paint) {
  // One spare pixel on each side leaves room for the soft edge, and the clamp keeps the loops
  // inside the target.
  int x0 = std::max(0, static_cast<int>(std::floor(shape.MinX)) - 1);
  int y0 = std::max(0, static_cast<int>(std::floor(shape.MinY)) - 1);
  int x1 = std::min(target.Width() - 1, static_cast<int>(std::ceil(shape.MaxX)) + 1);
  int y1 = std::min(target.Height() - 1, static_cast<int>(std::ceil(shape.MaxY)) + 1);
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) {
      Point centre{x + 0.5f, y + 0.5f};
      // An outline through the pixel's centre gives 0.5; half a pixel further in gives full
      // coverage and half a pixel further out none.
      float coverage = 0.5f - shape.Distance(centre);
      if (coverage <= 0) continue;
      target.Blend(x, y, paint(centre), std::min(coverage, 1.0f));
    }
}

void Fill(Pixmap& target, const Shape& shape, Rgba colour) {
  Fill(target, shape, [colour](Point) { return colour; });
}

std::vector<Point> StarPoints(Point c, float outer, float inner, int spikes, float degrees) {
  std::vector<Point> points;
  for (int i = 0; i < spikes * 2; ++i) {
    float r = i % 2 == 0 ? outer : inner;
    // Outer and inner points alternate, 180 / spikes degrees apart: 5 spikes make 10 points in
    // steps of 36. The first spike points along degrees, so -90 is up.
    float a = (degrees + 180.0f * i / spikes) * kRad;
    points.push_back({c.x + r * std::cos(a), c.y + r * std::sin(a)});
  }
  return points;
}

std::vector<Point> RegularPolygon(Point c, float radius, int sides, float degrees) {
  std::vector<Point> points;
  for (int i = 0; i < sides; ++i) {
    // Three sides from -90 degrees put corners at -90, 30 and 150, a triangle with its tip up.
    float a = (degrees + 360.0f * i / sides) * kRad;
    points.push_back({c.x + radius * std::cos(a), c.y + radius * std::sin(a)});
  }
  return points;
}

}  // namespace platform::render
