#pragma once
// A spinner: turns its element about its own z axis by Speed degrees every fixed step.
#include "platform/engine/Component.h"

class ConstantRotation : public platform::Component {
public:
  bool Clockwise = false;
  float Speed = 0.3f;  // degrees per fixed step

protected:
  void FixedUpdate() override;
};
