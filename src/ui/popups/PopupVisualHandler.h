#pragma once
// Placed on a popup's object: while the object is active the popup counts towards the backdrop.
#include "platform/engine/Component.h"

class PopupVisualHandler : public platform::Component {
public:
  bool SkipAnimation = false;  // scene data: the backdrop changes at once for this popup

protected:
  void OnEnable() override;
  void OnDisable() override;
  virtual bool Darker() const { return false; }
};
