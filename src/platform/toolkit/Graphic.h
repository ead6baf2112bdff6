#pragma once
// Base of the drawable components (Image, Label): a colour, whether hit testing sees it, and a
// state tint that a Button/Toggle transition sets. The renderer draws with DrawColor() and
// multiplies in the canvas-group alpha from the draw list.
#include "platform/toolkit/Color.h"
#include "platform/toolkit/Component.h"

namespace platform::toolkit {

class Graphic : public Component {
public:
  const Color& GetColor() const { return _color; }
  void SetColor(const Color& color) { _color = color; }
  bool RaycastTarget() const { return _raycastTarget; }
  void SetRaycastTarget(bool value) { _raycastTarget = value; }

  const Color& StateTint() const { return _stateTint; }
  void SetStateTint(const Color& tint) { _stateTint = tint; }
  Color DrawColor() const { return _color * _stateTint; }

protected:
  Graphic() = default;
  Graphic(const Graphic&) = default;

private:
  Color _color = Color::White();
  Color _stateTint = Color::White();
  bool _raycastTarget = true;
};

}  // namespace platform::toolkit
