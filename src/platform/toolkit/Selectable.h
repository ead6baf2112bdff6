#pragma once
// Base of the controls (Button, Toggle, InputField, Dropdown): interactable flag, the visual
// state from the pointer (Normal, Highlighted while hovered, Pressed while held down over it,
// Disabled) and a transition that shows it on a target graphic (colour tint, or sprite swap on
// an Image). A control is interactable when its own flag is set and every CanvasGroup above
// allows interaction.
#include <optional>

#include "platform/toolkit/Color.h"
#include "platform/toolkit/Component.h"
#include "platform/toolkit/NodeRef.h"
#include "platform/toolkit/Sprite.h"

namespace platform::toolkit {

class Selectable : public Component {
public:
  enum class State { Normal, Highlighted, Pressed, Disabled };
  enum class Transition { None, ColorTint, SpriteSwap };
  struct ColorBlock {
    Color Normal = Color::White();
    Color Highlighted = Color::FromBytes(245, 245, 245);
    Color Pressed = Color::FromBytes(200, 200, 200);
    Color Disabled = Color::FromBytes(200, 200, 200, 128);
  };

  bool Interactable() const { return _interactable; }
  void SetInteractable(bool value);
  bool IsInteractable() const;  // own flag and canvas groups
  State CurrentState() const;
  bool IsPointerDown() const { return _pointerDown; }
  bool IsPointerInside() const { return _pointerInside; }

  // The graphic that shows the state; defaults to a Graphic on this node.
  void SetTargetGraphic(NodeRef node) { _target = node; }
  NodeRef TargetGraphic() const;
  Transition GetTransition() const { return _transition; }
  void SetTransition(Transition t) { _transition = t; }
  ColorBlock& Colors() { return _colors; }
  void SetPressedSprite(std::optional<Sprite> sprite) { _pressedSprite = std::move(sprite); }
  void SetDisabledSprite(std::optional<Sprite> sprite) { _disabledSprite = std::move(sprite); }
  const std::optional<Sprite>& PressedSprite() const { return _pressedSprite; }

  // Re-applies the state to the target graphic (the dispatcher and setters call it).
  void ApplyState();

  void RemapReferences(const NodeRemap& map) override { _target = Remapped(_target, map); }
  unsigned PointerEvents() const override { return kPointerDown | kPointerUp | kPointerEnter | kPointerExit; }
  void OnPointerDown(const PointerEventData&) override;
  void OnPointerUp(const PointerEventData&) override;
  void OnPointerEnter(const PointerEventData&) override;
  void OnPointerExit(const PointerEventData&) override;
  void OnDeactivated() override;
  // Keeps the shown state current when a canvas group above changes.
  bool WantsUpdate() const override { return true; }
  void Update(float) override { ApplyState(); }

protected:
  Selectable() = default;
  Selectable(const Selectable& other);

private:
  bool _interactable = true;
  bool _pointerDown = false;
  bool _pointerInside = false;
  NodeRef _target;
  Transition _transition = Transition::ColorTint;
  ColorBlock _colors;
  std::optional<Sprite> _pressedSprite, _disabledSprite;
};

}  // namespace platform::toolkit
