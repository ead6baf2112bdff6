#pragma once
// A sprite (or a plain colour rectangle when there is none) stretched over the node's rect,
// tinted by the graphic colour. Filled images show only FillAmount of a radial sweep (the seat's
// timer ring): RadialFillFan() gives the polygon to draw.
#include <optional>
#include <vector>

#include "platform/toolkit/Graphic.h"
#include "platform/toolkit/Sprite.h"

namespace platform::toolkit {

class Image : public Graphic {
public:
  enum class Type { Simple, Filled };
  enum class FillOrigin { Bottom, Right, Top, Left };  // where a radial sweep starts

  std::unique_ptr<Component> Clone() const override { return std::make_unique<Image>(*this); }

  const std::optional<Sprite>& GetSprite() const { return _sprite; }
  void SetSprite(std::optional<Sprite> sprite);
  // A sprite a Button shows instead while pressed/disabled (sprite swap); cleared with nullopt.
  void SetOverrideSprite(std::optional<Sprite> sprite) { _override = std::move(sprite); }
  // What to draw: the override sprite if set, else the sprite (nullptr: a plain rectangle).
  const Sprite* ActiveSprite() const;

  Type GetType() const { return _type; }
  void SetType(Type type) { _type = type; }
  float FillAmount() const { return _fillAmount; }
  void SetFillAmount(float amount);  // clamped to 0..1
  FillOrigin GetFillOrigin() const { return _fillOrigin; }
  void SetFillOrigin(FillOrigin origin) { _fillOrigin = origin; }
  bool FillClockwise() const { return _clockwise; }
  void SetFillClockwise(bool clockwise) { _clockwise = clockwise; }
  bool PreserveAspect() const { return _preserveAspect; }
  void SetPreserveAspect(bool value);

  // Sets the node's size to the sprite's pixel size.
  void SetNativeSize();

  // The part of the rect to draw, as a triangle fan in normalised rect coordinates (0..1, y up,
  // first point the centre). Empty for FillAmount 0; for Simple images (or a full fill) the four
  // corners. uv = the same point mapped onto the sprite region.
  std::vector<Vec2> RadialFillFan() const;
  // The drawn rect inside the node's rect (local space): the rect, or for PreserveAspect the
  // largest centred rect with the sprite's aspect.
  toolkit::Rect DrawRect() const;

private:
  std::optional<Sprite> _sprite;
  std::optional<Sprite> _override;
  Type _type = Type::Simple;
  float _fillAmount = 1;
  FillOrigin _fillOrigin = FillOrigin::Top;
  bool _clockwise = true;
  bool _preserveAspect = false;
};

}  // namespace platform::toolkit
