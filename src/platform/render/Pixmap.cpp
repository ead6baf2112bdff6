/*
 * Stores an image as one block of bytes, four per pixel, row after row from the top. Reads outside
 * it give transparent black and writes outside it do nothing, so callers may draw across the
 * edges. Draw relies on this and sends each source pixel through Blend.
 */
#include "platform/render/Pixmap.h"

#include <algorithm>
#include <cmath>

namespace platform::render {

// Negative sizes become 0. The pixel block is sized from the clamped members, which are declared,
// and so initialised, before it.
Pixmap::Pixmap(int width, int height, Rgba fill)
    : _width(std::max(width, 0)), _height(std::max(height, 0)), _pixels(static_cast<std::size_t>(_width) * _height * 4) {
  for (std::size_t i = 0; i < _pixels.size(); i += 4) {
    _pixels[i] = fill.r;
    _pixels[i + 1] = fill.g;
    _pixels[i + 2] = fill.b;
    _pixels[i + 3] = fill.a;
  }
}

Rgba Pixmap::At(int x, int y) const {
  if (x < 0 || y < 0 || x >= _width || y >= _height) return {0, 0, 0, 0};
  const std::uint8_t* p = &_pixels[(static_cast<std::size_t>(y) * _width + x) * 4];
  return {p[0], p[1], p[2], p[3]};
}

void Pixmap::Set(int x, int y, Rgba c) {
  if (x < 0 || y < 0 || x >= _width || y >= _height) return;
  std::uint8_t* p = &_pixels[(static_cast<std::size_t>(y) * _width + x) * 4];
  p[0] = c.r;
  p[1] = c.g;
  p[2] = c.b;
  p[3] = c.a;
}

void Pixmap::Blend(int x, int y, Rgba c, float coverage) {
  if (x < 0 || y < 0 || x >= _width || y >= _height) return;
  float sa = std::clamp(coverage, 0.0f, 1.0f) * (c.a / 255.0f);
  if (sa <= 0) return;
  std::uint8_t* p = &_pixels[(static_cast<std::size_t>(y) * _width + x) * 4];
  float da = p[3] / 255.0f;
  // Half-covered white over opaque black gives oa 1 and a colour of 128. Over a transparent pixel
  // oa is 0.5 and dividing by it keeps the colour at 255. The early return above keeps oa above
  // zero.
  float oa = sa + da * (1 - sa);
  auto mix = [&](std::uint8_t s, std::uint8_t d) {
    return static_cast<std::uint8_t>(std::lround((s * sa + d * da * (1 - sa)) / oa));
  };
  p[0] = mix(c.r, p[0]);
  p[1] = mix(c.g, p[1]);
  p[2] = mix(c.b, p[2]);
  p[3] = static_cast<std::uint8_t>(std::lround(oa * 255));
}

void Pixmap::Draw(const Pixmap& src, int x, int y, bool halfTurn) {
  for (int sy = 0; sy < src.Height(); ++sy)
    for (int sx = 0; sx < src.Width(); ++sx) {
      Rgba c = halfTurn ? src.At(src.Width() - 1 - sx, src.Height() - 1 - sy) : src.At(sx, sy);
      if (c.a == 0) continue;
      // The alpha travels as coverage, so the colour is made opaque to keep it from counting
      // twice.
      Rgba opaque = c;
      opaque.a = 255;
      Blend(x + sx, y + sy, opaque, c.a / 255.0f);
    }
}

}  // namespace platform::render
