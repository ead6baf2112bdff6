#pragma once
// A row: children left to right (right to left with ReverseArrangement). See LayoutGroup.h.
#include "platform/toolkit/LayoutGroup.h"

namespace platform::toolkit {

class HorizontalLayoutGroup : public LayoutGroup {
public:
  HorizontalLayoutGroup() : LayoutGroup(false) {}
  std::unique_ptr<Component> Clone() const override { return std::make_unique<HorizontalLayoutGroup>(*this); }
};

}  // namespace platform::toolkit
