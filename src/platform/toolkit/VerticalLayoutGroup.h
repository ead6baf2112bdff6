#pragma once
// A column: children top to bottom (bottom to top with ReverseArrangement). See LayoutGroup.h.
#include "platform/toolkit/LayoutGroup.h"

namespace platform::toolkit {

class VerticalLayoutGroup : public LayoutGroup {
public:
  VerticalLayoutGroup() : LayoutGroup(true) {}
  std::unique_ptr<Component> Clone() const override { return std::make_unique<VerticalLayoutGroup>(*this); }
};

}  // namespace platform::toolkit
