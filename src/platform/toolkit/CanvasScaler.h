#pragma once
// Scales a root canvas from a reference resolution (portrait 1080x1920 by default) to the
// screen. ScaleWithScreenSize blends the width and height ratios logarithmically:
//   scale = exp(lerp(ln(screenW / refW), ln(screenH / refH), MatchWidthOrHeight))
// so 0 matches width, 1 matches height. ConstantPixelSize uses ConstantScale.
#include "platform/toolkit/Component.h"
#include "platform/toolkit/Vec2.h"

namespace platform::toolkit {

class CanvasScaler : public ComponentOf<CanvasScaler> {
public:
  enum class Mode { ScaleWithScreenSize, ConstantPixelSize };

  Mode ScaleMode() const { return _mode; }
  void SetScaleMode(Mode mode);
  Vec2 ReferenceResolution() const { return _reference; }
  void SetReferenceResolution(Vec2 reference);
  float MatchWidthOrHeight() const { return _match; }
  void SetMatchWidthOrHeight(float match);  // clamped to 0..1
  float ConstantScale() const { return _constantScale; }
  void SetConstantScale(float scale);

  // The scale for a screen of this size (a degenerate size or reference gives 1).
  float ScaleFor(Vec2 screenPixels) const;

private:
  Mode _mode = Mode::ScaleWithScreenSize;
  Vec2 _reference{1080, 1920};
  float _match = 0;
  float _constantScale = 1;
};

}  // namespace platform::toolkit
