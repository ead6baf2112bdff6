#pragma once
// Keeps its node's rect at AspectRatio (width / height):
//   WidthControlsHeight  height = width / ratio
//   HeightControlsWidth  width = height * ratio
//   FitInParent          the largest rect of that ratio inside the parent, centred
//   EnvelopeParent       the smallest rect of that ratio covering the parent, centred
// Applied in the layout pass; a ratio <= 0 (or not finite) leaves the rect alone.
#include "platform/toolkit/Component.h"

namespace platform::toolkit {

class AspectRatioFitter : public ComponentOf<AspectRatioFitter> {
public:
  enum class Mode { None, WidthControlsHeight, HeightControlsWidth, FitInParent, EnvelopeParent };
  Mode AspectMode() const { return _mode; }
  void SetAspectMode(Mode mode);
  float AspectRatio() const { return _ratio; }
  void SetAspectRatio(float ratio);

private:
  Mode _mode = Mode::None;
  float _ratio = 1;
};

}  // namespace platform::toolkit
