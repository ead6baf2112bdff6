#pragma once
// The stage's single pointer (mouse or one touch) and keyboard focus. All pointer state lives
// here: the pressed node, the hovered chain, the drag, the focused input field; widgets only get
// events. Positions are screen pixels. Events are delivered synchronously inside the call.
//
// What each widget receives (P = the node pressed, a Button; S = a scroll view above P):
//   input                                  P receives                       S receives
//   PointerDown over P                      Enter (if not hovered), Down     -
//   PointerMove off P (still held)          Exit (state: not pressed)        -
//   PointerMove back onto P                 Enter (state: pressed again)     -
//   PointerUp over P, no drag               Up, Click (if interactable)      -
//   PointerUp off P                         Up                               -
//   PointerMove > DragThreshold from press  (no Click any more)              BeginDrag, Drag (only
//     (S takes it only along an axis it       [if no one wants the drag,       if it wants the
//     scrolls; else the next one up)          the press stays clickable]       dominant axis)
//   PointerMove while dragging              -                                Drag
//   PointerUp while dragging                Up                               EndDrag
//   PressBack / Cancel while held           Up, Exit, no Click               EndDrag
//   P disabled mid-press, then PointerUp    Up, no Click                     -
//   P destroyed mid-press, then PointerUp   nothing                          EndDrag (if dragging)
// A touch (PointerDown) also hovers; a mouse hovers with PointerMove while not pressed.
// A press that hits nothing, or hits a node that is not an input field, ends the current edit.
#include <string_view>
#include <vector>

#include "platform/toolkit/Listeners.h"
#include "platform/toolkit/NodeRef.h"
#include "platform/toolkit/Vec2.h"

namespace platform::toolkit {

class Stage;
class InputField;

class PointerInput {
public:
  explicit PointerInput(Stage& stage) : _stage(stage) {}

  // Returns whether a raycast target of the toolkit took the press (so it must not reach the
  // 3D table below).
  bool PointerDown(Vec2 screen);
  void PointerMove(Vec2 screen);
  void PointerUp(Vec2 screen);
  // Ends a press with no click (pressed widget gets Up and Exit, a drag ends).
  void Cancel();

  // The platform back key (Escape). Cancels a press in progress, raises OnBack, and
  // BackPressed() is true from then until the end of the next Stage::Update.
  void PressBack();
  bool BackPressed() const { return _backPending; }
  Listeners<>& OnBack() { return _onBack; }

  // Keyboard text for the focused field (ignored without one).
  void TypeText(std::string_view utf8);
  void Backspace();
  void Submit();

  bool IsPressed() const { return _pressed; }
  Vec2 Position() const { return _position; }
  Node* PressedNode() const { return _press.Get(); }   // the node that got Down
  Node* DraggedNode() const { return _drag.Get(); }    // the node taking the drag
  Node* HoveredNode() const;                           // deepest hovered node
  InputField* FocusedField() const;
  float DragThreshold() const { return _dragThreshold; }
  void SetDragThreshold(float pixels) { _dragThreshold = pixels; }

  // Focus bookkeeping for InputField; focusing another field ends the previous edit.
  void SetFocus(InputField* field);
  void ClearFocus(const InputField* field);
  // Stage::Update calls this once a frame.
  void EndFrame();

private:
  void UpdateHover(Node* hit);
  void EndPress(bool allowClick, Node* hit);

  Stage& _stage;
  bool _pressed = false;
  Vec2 _position{-1, -1};
  Vec2 _pressPosition{};
  Vec2 _lastPosition{};
  NodeRef _press;        // receiver of Down/Up
  NodeRef _clickTarget;  // receiver of Click, if still eligible
  NodeRef _drag;
  NodeRef _pressHit;     // the raycast target under the press
  bool _dragging = false;
  bool _dragDecided = false;  // the threshold was crossed once; drag takers were asked
  bool _eligibleForClick = false;
  std::vector<NodeRef> _hovered;  // every node that got Enter, outermost first
  NodeRef _focusNode;    // node of the focused InputField
  float _dragThreshold = 10;
  bool _backPending = false;
  Listeners<> _onBack;
};

}  // namespace platform::toolkit
