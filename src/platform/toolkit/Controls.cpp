// Selectable, Button, Toggle and ToggleGroup.
#include <algorithm>

#include "platform/toolkit/Button.h"
#include "platform/toolkit/CanvasGroup.h"
#include "platform/toolkit/Graphic.h"
#include "platform/toolkit/Image.h"
#include "platform/toolkit/Node.h"
#include "platform/toolkit/Toggle.h"
#include "platform/toolkit/ToggleGroup.h"

namespace platform::toolkit {

// [SECTION] Selectable

Selectable::Selectable(const Selectable& other)
    : Component(other),
      _interactable(other._interactable),
      _target(other._target),
      _transition(other._transition),
      _colors(other._colors),
      _pressedSprite(other._pressedSprite),
      _disabledSprite(other._disabledSprite) {}

void Selectable::SetInteractable(bool value) {
  if (_interactable == value) return;
  _interactable = value;
  ApplyState();
}

// Combines the control's own flag with the groups above it, so the answer can change without any
// call on this object. It is computed afresh each time and not cached.
bool Selectable::IsInteractable() const {
  return _interactable && Enabled() && CanvasGroup::AllowsInteraction(GetNode());
}

// The order of the tests sets the priority: Disabled hides any press or hover. A press dragged off
// the control shows Normal, and shows Pressed again if the pointer returns before release, because
// _pointerDown stays set until then.
Selectable::State Selectable::CurrentState() const {
  if (!IsInteractable()) return State::Disabled;
  if (_pointerDown && _pointerInside) return State::Pressed;
  if (_pointerInside) return State::Highlighted;
  return State::Normal;
}

NodeRef Selectable::TargetGraphic() const {
  if (_target) return _target;
  return GetNode().Get<Graphic>() ? GetNode().Ref() : NodeRef{};
}

// Pushes the current state onto the target graphic; every handler that changes a pointer flag must
// call it afterwards or the look goes stale. Without a Graphic on the target it does nothing.
void Selectable::ApplyState() {
  Node* target = TargetGraphic().Get();
  Graphic* graphic = target ? target->Get<Graphic>() : nullptr;
  if (!graphic) return;
  State state = CurrentState();
  if (_transition == Transition::ColorTint) {
    const Color& tint = state == State::Disabled      ? _colors.Disabled
                        : state == State::Pressed     ? _colors.Pressed
                        : state == State::Highlighted ? _colors.Highlighted
                                                      : _colors.Normal;
    graphic->SetStateTint(tint);
  } else if (_transition == Transition::SpriteSwap) {
    if (auto* image = dynamic_cast<Image*>(graphic)) {
      // Highlighted and Normal have no sprite of their own, and neither has a state whose sprite
      // is unset. All of these clear the override, so a pressed or disabled sprite does not
      // linger.
      if (state == State::Pressed && _pressedSprite) image->SetOverrideSprite(_pressedSprite);
      else if (state == State::Disabled && _disabledSprite) image->SetOverrideSprite(_disabledSprite);
      else image->SetOverrideSprite(std::nullopt);
    }
  }
}

void Selectable::OnPointerDown(const PointerEventData&) {
  _pointerDown = true;
  ApplyState();
}
void Selectable::OnPointerUp(const PointerEventData&) {
  _pointerDown = false;
  ApplyState();
}
void Selectable::OnPointerEnter(const PointerEventData&) {
  _pointerInside = true;
  ApplyState();
}
void Selectable::OnPointerExit(const PointerEventData&) {
  _pointerInside = false;
  ApplyState();
}
// Forgets the press and hover on deactivation; otherwise a control hidden in mid-press could still
// count as pressed when shown again.
void Selectable::OnDeactivated() {
  _pointerDown = _pointerInside = false;
  ApplyState();
}

// [SECTION] Button

void Button::OnPointerClick(const PointerEventData&) {
  if (!IsActiveAndEnabled() || !IsInteractable()) return;
  ++_clicks;
  _onClick.Invoke();
}

// [SECTION] Toggle

Toggle::Toggle(const Toggle& other)
    : Selectable(other), _isOn(other._isOn), _checkmark(other._checkmark), _prototypeGroup(other._group) {}

Toggle::~Toggle() {
  if (_group) _group->Unregister(*this);
}

// The new state is stored before anyone is told, so listeners and the group already see it. With A
// on and B switched on in one group, the order is: B's checkmark shows, A goes off and its
// listeners get false, then B's listeners get true. Setting the current value again notifies
// nobody.
void Toggle::SetIsOn(bool on, bool notify) {
  if (_isOn == on) return;
  _isOn = on;
  ApplyCheckmark();
  if (on && _group) _group->NotifyOn(*this, notify);
  if (notify) _onValueChanged.Invoke(on);
}

void Toggle::SetCheckmark(NodeRef node) {
  _checkmark = node;
  ApplyCheckmark();
}

void Toggle::ApplyCheckmark() {
  if (Node* mark = _checkmark.Get()) mark->SetActive(_isOn);
}

// Leaves the old group before joining the new one, so a toggle is listed in one group at most.
// Joining while on switches the other members off, and their listeners are told.
void Toggle::SetGroup(ToggleGroup* group) {
  if (group == _group) return;
  if (_group) _group->Unregister(*this);
  _group = group;
  if (_group) {
    _group->Register(*this);
    if (_isOn) _group->NotifyOn(*this, true);
  }
}

ToggleGroup* Toggle::Group() const { return _group; }

void Toggle::OnPointerClick(const PointerEventData&) {
  if (!IsActiveAndEnabled() || !IsInteractable()) return;
  // A click cannot turn off the toggle that is on when its group forbids that; SetIsOn itself does
  // not check this.
  if (_isOn && _group && !_group->AllowSwitchOff()) return;
  SetIsOn(!_isOn, true);
}

// Completes what the copy constructor put off: a copy only remembers its prototype's group and
// registers here. If the group's node was copied too, the copy joins the group on the new node;
// otherwise it joins the same group as the prototype. Clearing _prototypeGroup makes this happen
// once.
void Toggle::RemapReferences(const NodeRemap& map) {
  Selectable::RemapReferences(map);
  _checkmark = Remapped(_checkmark, map);
  if (ToggleGroup* prototype = _prototypeGroup) {
    _prototypeGroup = nullptr;
    auto it = map.find(&prototype->GetNode());
    ToggleGroup* group = it != map.end() ? it->second->Get<ToggleGroup>() : prototype;
    SetGroup(group);
  }
}

// [SECTION] ToggleGroup

ToggleGroup::~ToggleGroup() {
  // Detaches the members so that a toggle outliving the group does not call Unregister on a dead
  // object.
  for (Toggle* t : _toggles) t->_group = nullptr;
}

void ToggleGroup::Register(Toggle& toggle) {
  if (std::find(_toggles.begin(), _toggles.end(), &toggle) == _toggles.end()) _toggles.push_back(&toggle);
}

void ToggleGroup::Unregister(Toggle& toggle) { std::erase(_toggles, &toggle); }

void ToggleGroup::NotifyOn(Toggle& toggle, bool notify) {
  // Walks a copy because SetIsOn can run listeners that change _toggles. The _group test then
  // skips toggles that have left the group meanwhile.
  auto others = _toggles;
  for (Toggle* t : others)
    if (t != &toggle && t->_group == this && t->IsOn()) t->SetIsOn(false, notify);
}

// Goes through SetIsOn directly, so it can leave the group with nothing on even when
// AllowSwitchOff is false.
void ToggleGroup::SetAllTogglesOff(bool notify) {
  auto toggles = _toggles;
  for (Toggle* t : toggles)
    if (t->_group == this) t->SetIsOn(false, notify);
}

bool ToggleGroup::AnyTogglesOn() const {
  return std::any_of(_toggles.begin(), _toggles.end(), [](const Toggle* t) { return t->IsOn(); });
}

std::vector<Toggle*> ToggleGroup::ActiveToggles() const {
  std::vector<Toggle*> on;
  for (Toggle* t : _toggles)
    if (t->IsOn()) on.push_back(t);
  return on;
}

}  // namespace platform::toolkit
