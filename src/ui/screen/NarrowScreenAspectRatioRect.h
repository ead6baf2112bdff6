#pragma once
// Fits a background picture between a top and a bottom margin, for views that adapt to the screen.
#include "platform/toolkit/AspectRatioFitter.h"
#include "platform/toolkit/NodeRef.h"

struct NarrowScreenAspectRatioRect {
  float distanceFromTop = 0;
  float distanceFromBottom = 0;
  platform::toolkit::NodeRef RectTransformRef;      // the background
  platform::toolkit::NodeRef AspectRatioFitterRef;  // a node with an AspectRatioFitter

  void SetAspectRatioFitter(platform::toolkit::AspectRatioFitter::Mode mode) const;
};
