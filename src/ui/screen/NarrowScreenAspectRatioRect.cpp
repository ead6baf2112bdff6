/*
 * Switches the fitter's mode if there is one, then sets the background's offsets from the two
 * margins; a missing fitter does not stop the second step.
 */
#include "ui/screen/NarrowScreenAspectRatioRect.h"

#include "platform/toolkit/Node.h"

void NarrowScreenAspectRatioRect::SetAspectRatioFitter(platform::toolkit::AspectRatioFitter::Mode mode) const {
  if (platform::toolkit::Node* node = AspectRatioFitterRef.Get())
    if (auto* fitter = node->Get<platform::toolkit::AspectRatioFitter>()) fitter->SetAspectMode(mode);
  platform::toolkit::Node* rect = RectTransformRef.Get();
  if (!rect) return;
  rect->Rect().SetOffsetMin({0, distanceFromBottom});
  // The top margin is negated because it pulls the upper edge down: 100 becomes -100.
  rect->Rect().SetOffsetMax({0, -distanceFromTop});
  rect->Rect().SetAnchoredPosition({0, distanceFromBottom - distanceFromTop});
}
