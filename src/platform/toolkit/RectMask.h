#pragma once
// Clips drawing and hit testing of the node's descendants to its own screen bounds (the
// scroll view's viewport). Nested masks intersect.
#include "platform/toolkit/Component.h"

namespace platform::toolkit {

class RectMask : public ComponentOf<RectMask> {};

}  // namespace platform::toolkit
