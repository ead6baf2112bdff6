#pragma once
// What a widget learns about a pointer event. Positions are screen pixels (top-left origin,
// y down); Delta is the movement since the previous pointer event.
#include "platform/toolkit/Vec2.h"

namespace platform::toolkit {

class Node;

struct PointerEventData {
  Vec2 Position;
  Vec2 Delta;
  Vec2 PressPosition;
  bool Dragging = false;
  Node* Target = nullptr;  // the node whose component receives this event
  Node* Hit = nullptr;     // the raycast target under the pointer (may be a descendant of Target)
};

}  // namespace platform::toolkit
