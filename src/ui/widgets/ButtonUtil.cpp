/*
 * Adds press feedback to a Button or Toggle: the face child moves down while held, a click sounds,
 * and disabling can dim the canvas group and keep the face down. Init looks up the parts, records
 * the face's two positions and hooks the pointer events; the handlers and SetInteractable then
 * move the face between those positions. Parts are looked up again through their node references
 * at each use and skipped when the lookup gives null.
 */
#include "ui/widgets/ButtonUtil.h"

#include "platform/base/Log.h"
#include "platform/engine/GameObject.h"
#include "platform/toolkit/Button.h"
#include "platform/toolkit/CanvasGroup.h"
#include "platform/toolkit/EventTrigger.h"
#include "platform/toolkit/Node.h"
#include "platform/toolkit/Toggle.h"
#include "ui/SceneNode.h"
#include "ui/sound/SoundMaster.h"

namespace tk = platform::toolkit;

void ButtonUtil::Init() {
  // The flag is set at the very end, so a call that found no widget node can be repeated later,
  // while a finished one does not add the pointer handlers twice.
  if (_inited) return;
  tk::Node* node = SceneNode::Of(Object());
  if (!node) {
    platform::Log::Warning("ButtonUtil: ", Object().Path(), " has no widget node");
    return;
  }
  if (node->Get<tk::Button>() || node->Get<tk::Toggle>()) _button = node->Ref();
  if (node->Get<tk::CanvasGroup>()) _canvasGroup = node->Ref();

  if (MoveDownDistance != 0) {
    tk::Node* face = MovingChildRectTransform.Get();
    if (!face && node->ChildCount() > 0) face = &node->Child(0);
    _firstChild = face;
    if (face) {
      _firstChildOriginalPosition = face->Rect().AnchoredPosition();
      // Blocked reads _button and _canvasGroup, so both have to be looked up before this point.
      const bool startsDisabled = Blocked();
      // A button laid out disabled shows its face pressed: its rest position is higher.
      if (startsDisabled && ChangeChildPositionOnDisable) _firstChildOriginalPosition.y += MoveDownDistance;
      // With MoveDownDistance 10 and a face laid out at y 50, rest is 50 and down is 40; if it was
      // laid out disabled and moves on disable, rest is 60 and down is 50.
      _firstChildDownPosition = {_firstChildOriginalPosition.x, _firstChildOriginalPosition.y - MoveDownDistance};
      if (startsDisabled && ChangeChildPositionOnDisable) PlaceFace(_firstChildDownPosition);
    }
  }

  tk::EventTrigger* trigger = node->Get<tk::EventTrigger>();
  if (!trigger) trigger = &node->Add<tk::EventTrigger>();
  AddEventTriggerListener(*trigger, PointerEventType::PointerDown, [this] { OnPointerDown(); });
  AddEventTriggerListener(*trigger, PointerEventType::PointerUp, [this] { OnPointerUp(); });
  AddEventTriggerListener(*trigger, PointerEventType::PointerEnter, [this] { OnPointerEnter(); });
  AddEventTriggerListener(*trigger, PointerEventType::PointerExit, [this] { OnPointerExit(); });
  _inited = true;
}

void ButtonUtil::AddEventTriggerListener(tk::EventTrigger& trigger, PointerEventType eventType,
                                         std::function<void()> callback) {
  auto run = [callback = std::move(callback)](const tk::PointerEventData&) { callback(); };
  switch (eventType) {
    case PointerEventType::PointerDown: trigger.OnDown().Add(run); break;
    case PointerEventType::PointerUp: trigger.OnUp().Add(run); break;
    case PointerEventType::PointerEnter: trigger.OnEnter().Add(run); break;
    case PointerEventType::PointerExit: trigger.OnExit().Add(run); break;
  }
}

tk::Selectable* ButtonUtil::Control() const {
  tk::Node* node = _button.Get();
  if (!node) return nullptr;
  if (auto* button = node->Get<tk::Button>()) return button;
  return node->Get<tk::Toggle>();
}

tk::Button* ButtonUtil::Button() const {
  tk::Node* node = _button.Get();
  return node ? node->Get<tk::Button>() : nullptr;
}

// Gives null when the node also has a Button, matching Control, which prefers the Button.
tk::Toggle* ButtonUtil::Toggle() const {
  tk::Node* node = _button.Get();
  return node && !node->Get<tk::Button>() ? node->Get<tk::Toggle>() : nullptr;
}

tk::CanvasGroup* ButtonUtil::CanvasGroup() const {
  tk::Node* node = _canvasGroup.Get();
  return node ? node->Get<tk::CanvasGroup>() : nullptr;
}

// Without a control the answer is false, so such an object counts as blocked and ignores presses.
bool ButtonUtil::isInteractable() const {
  const tk::Selectable* control = Control();
  return control && control->Interactable();
}

bool ButtonUtil::Blocked() const {
  const tk::CanvasGroup* group = CanvasGroup();
  return !isInteractable() || (group && !group->Interactable());
}

void ButtonUtil::PlaceFace(tk::Vec2 position) {
  if (tk::Node* face = _firstChild.Get()) face->Rect().SetAnchoredPosition(position);
}

void ButtonUtil::OnPointerDown() {
  if (Blocked()) return;
  _isPointerDown = true;
  if (MoveDownDistance != 0) PlaceFace(_firstChildDownPosition);
  if (!MuteClickSound) SoundMaster::PlayClick(ClickSoundType);
}

void ButtonUtil::OnPointerUp() {
  // The canvas group is not asked here, so a held button is still released if just the group was
  // turned off meanwhile.
  if (!isInteractable()) return;
  _isPointerDown = false;
  if (MoveDownDistance != 0) PlaceFace(_firstChildOriginalPosition);
}

void ButtonUtil::OnPointerExit() {
  // The held flag stays set on leaving, which is what lets OnPointerEnter press the button again.
  if (_isPointerDown && MoveDownDistance != 0) PlaceFace(_firstChildOriginalPosition);
}

void ButtonUtil::OnPointerEnter() {
  // Sliding back onto a held button presses it again, click sound included.
  if (_isPointerDown) OnPointerDown();
}

void ButtonUtil::SetInteractable(bool value) {
  // A caller may come before Init; without it there would be no control to switch and no recorded
  // face positions.
  if (!_button.Get()) Init();
  if (tk::Selectable* control = Control()) control->SetInteractable(value);
  if (tk::CanvasGroup* group = CanvasGroup()) {
    group->SetInteractable(value);
    group->SetAlpha(value ? 1.0f : CanvasGroupDisabledAlpha);
  }
  if (ChangeChildPositionOnDisable && MoveDownDistance != 0)
    PlaceFace(value ? _firstChildOriginalPosition : _firstChildDownPosition);
}
