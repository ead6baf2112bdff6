#pragma once
// Anti-aliased vector shapes as signed distance functions (in pixels, negative inside), filled into
// a Pixmap with one distance evaluation per pixel of the shape's bounds. Used to draw card art.
#include <functional>
#include <vector>

#include "platform/render/Pixmap.h"

namespace platform::render {

struct Point {
  float x = 0, y = 0;
};

struct Shape {
  std::function<float(Point)> Distance;
  float MinX = 0, MinY = 0, MaxX = 0, MaxY = 0;  // where Distance can be negative

  static Shape Circle(Point centre, float radius);
  static Shape Ring(Point centre, float radius, float halfWidth);
  // A rectangle with rounded corners, turned by degrees about its centre.
  static Shape RoundedBox(Point centre, Point half, float cornerRadius, float degrees = 0);
  static Shape Ellipse(Point centre, Point radii, float degrees = 0);
  static Shape Polygon(std::vector<Point> points);  // any simple polygon
  static Shape Segment(Point a, Point b, float halfWidth);  // a stroke with round caps
  // Part of a ring from one angle to another (degrees, counter-clockwise on screen, 0 = +x).
  static Shape Arc(Point centre, float radius, float halfWidth, float fromDegrees, float toDegrees);

  Shape Union(const Shape& other) const;
  Shape Intersect(const Shape& other) const;
  Shape Subtract(const Shape& other) const;
  Shape Grown(float pixels) const;  // an outline of the shape is Grown(w) drawn below it
  // Turned by a half turn about pivot (the lower-right corner index of a card).
  Shape HalfTurned(Point pivot) const;
};

using Paint = std::function<Rgba(Point)>;

void Fill(Pixmap& target, const Shape& shape, Rgba colour);
void Fill(Pixmap& target, const Shape& shape, const Paint& paint);

// Regular shapes used as marks.
std::vector<Point> StarPoints(Point centre, float outer, float inner, int spikes, float degrees = -90);
std::vector<Point> RegularPolygon(Point centre, float radius, int sides, float degrees = -90);

}  // namespace platform::render
