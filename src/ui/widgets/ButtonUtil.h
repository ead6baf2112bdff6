#pragma once
// Attached to every tactile button (or toggle): presses the button's face down while a finger is on
// it, plays the button's click sound on each press, and switches between the interactable and the
// disabled look (a disabled face rests in the pressed position, the canvas group dims).
#include "platform/engine/Component.h"
#include "platform/toolkit/NodeRef.h"
#include "platform/toolkit/Vec2.h"
#include "session/ports/ISoundPlayer.h"

namespace platform::toolkit {
class Button;
class CanvasGroup;
class EventTrigger;
class Selectable;
class Toggle;
struct PointerEventData;
}  // namespace platform::toolkit

class ButtonUtil : public platform::Component {
public:
  // Scene data.
  float MoveDownDistance = 0;  // layout units; 0: the face never moves
  ISoundPlayer::ButtonClickType ClickSoundType = ISoundPlayer::ButtonClickType::Neutral;
  bool MuteClickSound = false;
  bool ChangeChildPositionOnDisable = true;
  float CanvasGroupDisabledAlpha = 1;
  platform::toolkit::NodeRef MovingChildRectTransform;  // none: the first child of the button's node

  // Once; runs when the component wakes.
  void Init();
  void SetInteractable(bool value);
  bool isInteractable() const;

  void OnPointerDown();
  void OnPointerUp();
  void OnPointerEnter();
  void OnPointerExit();
  // Appends a pointer-trigger entry for the event type (down, up, enter or exit).
  enum class PointerEventType { PointerDown, PointerUp, PointerEnter, PointerExit };
  static void AddEventTriggerListener(platform::toolkit::EventTrigger& trigger, PointerEventType eventType,
                                      std::function<void()> callback);

  platform::toolkit::Button* Button() const;
  platform::toolkit::Toggle* Toggle() const;
  platform::toolkit::CanvasGroup* CanvasGroup() const;
  bool IsPointerDown() const { return _isPointerDown; }

protected:
  void Awake() override { Init(); }
  void OnDisable() override { OnPointerUp(); }

private:
  platform::toolkit::Selectable* Control() const;
  bool Blocked() const;  // the control or its canvas group is not interactable
  void PlaceFace(platform::toolkit::Vec2 position);

  bool _isPointerDown = false;
  platform::toolkit::NodeRef _firstChild;
  platform::toolkit::Vec2 _firstChildOriginalPosition{};
  platform::toolkit::Vec2 _firstChildDownPosition{};
  platform::toolkit::NodeRef _button;  // the node of the selectable control
  platform::toolkit::NodeRef _canvasGroup;
  bool _inited = false;
};
