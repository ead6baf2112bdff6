/*
 * Init gives child i the point (i + 0.5) / n, and ScrollRectChanged sizes each child by its
 * distance from the scroll position; before Init it changes nothing.
 */
#include "ui/widgets/HorizontalLayoutSizeControlView.h"

#include <algorithm>
#include <cmath>

#include "platform/toolkit/LayoutElement.h"
#include "platform/toolkit/Node.h"

void HorizontalLayoutSizeControlView::Init() {
  _childrenPointOfMaxSize.clear();
  const auto n = static_cast<float>(Children.size());
  for (std::size_t i = 0; i < Children.size(); ++i) _childrenPointOfMaxSize.push_back({(static_cast<float>(i) + 0.5f) / n, 0});
}

void HorizontalLayoutSizeControlView::ScrollRectChanged(platform::toolkit::Vec2 position) {
  const float x = std::clamp(position.x, 0.0f, 1.0f);
  const std::size_t n = std::min(Children.size(), _childrenPointOfMaxSize.size());
  for (std::size_t i = 0; i < n; ++i) {
    platform::toolkit::Node* node = Children[i].Get();
    auto* element = node ? node->Get<platform::toolkit::LayoutElement>() : nullptr;
    if (!element) continue;
    const float d = std::fabs(_childrenPointOfMaxSize[i].x - x);
    platform::toolkit::Vec2 size = MaxSize;
    // With 4 children the points are 0.125, 0.375, 0.625 and 0.875. At x = 0.375 child 1 gets 300,
    // its neighbours at distance 0.25 get 200 + 100 * 0.25 = 225, and child 3 at 0.5 gets 200.
    if (d > 0.5f / static_cast<float>(n)) {
      const float f = std::clamp(0.5f - d, 0.0f, 1.0f);
      size = MinSize + (MaxSize - MinSize) * f;
    }
    element->SetPreferredWidth(size.x);
    element->SetPreferredHeight(size.y);
  }
}
