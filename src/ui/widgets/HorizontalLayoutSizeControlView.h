#pragma once
// Children of a horizontal scroller that are largest at the scroll position: the nearest child gets
// MaxSize, the others shrink with their distance from it.
#include <vector>

#include "platform/engine/Component.h"
#include "platform/toolkit/NodeRef.h"
#include "platform/toolkit/Vec2.h"

class HorizontalLayoutSizeControlView : public platform::Component {
public:
  // Scene data: nodes with a LayoutElement.
  std::vector<platform::toolkit::NodeRef> Children;
  platform::toolkit::Vec2 MinSize{200, 200};
  platform::toolkit::Vec2 MaxSize{300, 300};

  // One point per child, evenly spread over 0..1.
  void Init();
  // Bound to the scroller's value change.
  void ScrollRectChanged(platform::toolkit::Vec2 position);

private:
  std::vector<platform::toolkit::Vec2> _childrenPointOfMaxSize;
};
