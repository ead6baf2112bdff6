#pragma once
// Takes up the screen's length beyond 16:9 with two buffers at the ends of a layout, and switches the
// canvas between matching the screen's width and its height. A screen squarer than 16:9 gives the
// buffers no size (never a negative one).
#include "platform/engine/Component.h"
#include "platform/toolkit/NodeRef.h"

class WideScreenBufferView : public platform::Component {
public:
  // Scene data.
  bool ChangeCanvasScaling = true;
  platform::toolkit::NodeRef ParentCanvasScaler;  // the node with the canvas's CanvasScaler
  platform::toolkit::NodeRef LeftBuffer;          // nodes with a LayoutElement, optional
  platform::toolkit::NodeRef RightBuffer;
  float TotalBufferSizeMultiplier = 1;

  void SetBufferSize(float totalBufferSize, bool portraitOrientation);
};
