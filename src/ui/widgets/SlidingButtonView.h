#pragma once
// A button that slides in from off-screen while it fades in, and back out. It starts outside and
// transparent once initialised.
#include "platform/engine/Component.h"
#include "platform/toolkit/NodeRef.h"
#include "platform/toolkit/Vec2.h"

class SlidingButtonView : public platform::Component {
public:
  // Scene data.
  platform::toolkit::NodeRef SlidingButtonCanvasGroup;  // a node with a CanvasGroup, optional
  float AnimationDuration = 0.35f;
  float XOffset = 0;
  float YOffset = -400;

  // Once: picks the moving rectangle, remembers home and outside, moves outside.
  void Init();
  void PlaySlideAnimation(bool intoScreen);

  platform::toolkit::Vec2 HomePosition() const { return _slidingButtonCanvasGroupOriginalAnchoredPosition; }
  platform::toolkit::Vec2 OutsidePosition() const { return _slidingButtonCanvasGroupOutsideScreenAnchoredPosition; }

private:
  platform::toolkit::NodeRef _slidingButtonRectTransform;
  platform::toolkit::Vec2 _slidingButtonCanvasGroupOriginalAnchoredPosition{};
  platform::toolkit::Vec2 _slidingButtonCanvasGroupOutsideScreenAnchoredPosition{};
  bool _inited = false;
};
