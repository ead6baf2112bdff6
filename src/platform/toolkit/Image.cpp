#include "platform/toolkit/Image.h"

#include <algorithm>
#include <cmath>

#include "platform/toolkit/Node.h"

namespace platform::toolkit {

void Image::SetSprite(std::optional<Sprite> sprite) {
  _sprite = std::move(sprite);
  MarkLayoutDirty();  // a layout group may size by the sprite
}

const Sprite* Image::ActiveSprite() const {
  if (_override) return &*_override;
  return _sprite ? &*_sprite : nullptr;
}

void Image::SetFillAmount(float amount) { _fillAmount = std::isfinite(amount) ? std::clamp(amount, 0.0f, 1.0f) : 1.0f; }

void Image::SetPreserveAspect(bool value) { _preserveAspect = value; }

void Image::SetNativeSize() {
  if (const Sprite* s = ActiveSprite(); s && s->Size().x > 0) GetNode().Rect().SetSize(s->Size());
}

toolkit::Rect Image::DrawRect() const {
  toolkit::Rect r = GetNode().Rect().GetRect();
  const Sprite* s = ActiveSprite();
  if (!_preserveAspect || !s || r.width <= 0 || r.height <= 0) return r;
  float aspect = s->Aspect();
  float w = r.width, h = r.height;
  if (w / h > aspect) w = h * aspect; else h = w / aspect;
  return {r.x + (r.width - w) * 0.5f, r.y + (r.height - h) * 0.5f, w, h};
}

std::vector<Vec2> Image::RadialFillFan() const {
  if (_type == Type::Simple || _fillAmount >= 1) return {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  if (_fillAmount <= 0) return {};
  // Angles in a y-up square; the sweep starts at the origin edge's middle and goes clockwise
  // (decreasing angle) or counter-clockwise. The boundary point is projected onto the square.
  float start = 0;
  switch (_fillOrigin) {
    case FillOrigin::Top: start = 90; break;
    case FillOrigin::Right: start = 0; break;
    case FillOrigin::Bottom: start = 270; break;
    case FillOrigin::Left: start = 180; break;
  }
  auto onSquare = [](float degrees) {
    float r = degrees * 3.14159265358979323846f / 180.0f;
    float dx = std::cos(r), dy = std::sin(r);
    float m = std::max(std::fabs(dx), std::fabs(dy));
    return Vec2{0.5f + 0.5f * dx / m, 0.5f + 0.5f * dy / m};
  };
  std::vector<Vec2> fan{{0.5f, 0.5f}};
  float sweep = 360 * _fillAmount;
  float dir = _clockwise ? -1.0f : 1.0f;
  fan.push_back(onSquare(start));
  // Every corner passed (corners sit at 45 + 90k degrees), then the end point.
  for (float a = 0; a < sweep;) {
    float angle = start + dir * a;
    float rel = std::fmod(angle - 45 + 3600, 90.0f);
    float toCorner = dir < 0 ? (rel == 0 ? 90 : rel) : (90 - rel);
    if (a + toCorner >= sweep) break;
    a += toCorner;
    fan.push_back(onSquare(start + dir * a));
  }
  fan.push_back(onSquare(start + dir * sweep));
  return fan;
}

}  // namespace platform::toolkit
