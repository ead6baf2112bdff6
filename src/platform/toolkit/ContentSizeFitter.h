#pragma once
// Sizes its node to its content's minimum or preferred size along each axis (a scroll view's
// content sized by its vertical layout group). Applied in the layout pass before the node's
// rect is computed; a node inside a layout group that controls that axis ignores it.
#include "platform/toolkit/Component.h"

namespace platform::toolkit {

class ContentSizeFitter : public ComponentOf<ContentSizeFitter> {
public:
  enum class Fit { Unconstrained, MinSize, PreferredSize };
  Fit HorizontalFit() const { return _horizontal; }
  Fit VerticalFit() const { return _vertical; }
  void SetHorizontalFit(Fit fit);
  void SetVerticalFit(Fit fit);

private:
  Fit _horizontal = Fit::Unconstrained;
  Fit _vertical = Fit::Unconstrained;
};

}  // namespace platform::toolkit
