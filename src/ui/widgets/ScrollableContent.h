#pragma once
// Fades the arrows that tell a scroll view holds more content, and scrolls back to the top.
#include "platform/engine/Component.h"
#include "platform/toolkit/NodeRef.h"
#include "platform/toolkit/Vec2.h"

class ScrollableContent : public platform::Component {
public:
  // Scene data: the scroll view's node, and arrow nodes with a CanvasGroup.
  platform::toolkit::NodeRef ScrollRectRef;
  bool HasLeftRightFadeArrows = false;
  platform::toolkit::NodeRef LeftArrow, RightArrow;
  bool HasUpDownFadeArrows = false;
  platform::toolkit::NodeRef UpArrow, DownArrow;
  float ArrowFadeThreshold = 0.1f;  // the share of the scroll range over which an arrow fades

  // position: 0..1 from left to right and from bottom to top.
  void ScrollRectValueChange(platform::toolkit::Vec2 position);
  void TopButton();

protected:
  void Awake() override;
  void OnEnable() override;
  void OnDestroy() override;

private:
  std::uint64_t _listener = 0;
};
