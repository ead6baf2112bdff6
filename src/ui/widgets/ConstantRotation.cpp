#include "ui/widgets/ConstantRotation.h"

#include <cmath>

#include "platform/toolkit/Node.h"
#include "ui/SceneNode.h"

void ConstantRotation::FixedUpdate() {
  platform::toolkit::Node* node = SceneNode::Of(Object());
  if (!node) return;
  // Kept within one turn so a spinner left running for hours keeps its precision.
  const float angle = std::fmod(node->Rect().LocalRotation() + (Clockwise ? -Speed : Speed), 360.0f);
  node->Rect().SetLocalRotation(angle);
}
