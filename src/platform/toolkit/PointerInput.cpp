// The pointer dispatcher (see the table in PointerInput.h).
#include "platform/toolkit/PointerInput.h"

#include <algorithm>

#include "platform/toolkit/InputField.h"
#include "platform/toolkit/Node.h"
#include "platform/toolkit/Stage.h"

namespace platform::toolkit {

namespace {
// The nearest node from `hit` upwards with an active component that wants one of `mask`.
Node* FindHandler(Node* hit, unsigned mask) {
  // One node can be passed over for an ancestor: a component that is disabled or wants other
  // events doesn't count, so Down and Click may resolve to different nodes for the same hit.
  for (Node* n = hit; n; n = n->Parent())
    for (const auto& c : n->Components())
      if ((c->PointerEvents() & mask) && c->IsActiveAndEnabled()) return n;
  return nullptr;
}

// Sends one event to every component of the node that wants it; stops if the node goes away.
template <typename Fn>
void Send(Node* node, unsigned mask, Fn&& fn) {
  if (!node) return;
  NodeRef ref = node->Ref();
  // Collected before any call, so a handler that adds components to the node can't disturb the
  // loop. The active check waits until just before each call, so a component disabled by an
  // earlier handler is skipped.
  std::vector<Component*> targets;
  for (const auto& c : node->Components())
    if (c->PointerEvents() & mask) targets.push_back(c.get());
  for (Component* c : targets) {
    if (!ref.Get()) return;
    if (c->IsActiveAndEnabled()) fn(*c);
  }
}
}  // namespace

bool PointerInput::PointerDown(Vec2 screen) {
  // A second Down without an Up ends the first press with no click, so its widgets still get their
  // Up.
  if (_pressed) Cancel();
  _position = _lastPosition = _pressPosition = screen;
  auto hit = _stage.Raycast(screen);
  Node* hitNode = hit ? hit->Target : nullptr;
  // Hover goes first so that a touch delivers Enter before Down.
  UpdateHover(hitNode);

  Node* downTarget = FindHandler(hitNode, kPointerDown);
  Node* clickTarget = FindHandler(hitNode, kPointerClick);
  // A press anywhere but on the focused field ends its edit.
  if (InputField* focused = FocusedField())
    if (!clickTarget || clickTarget->Get<InputField>() != focused) focused->DeactivateInputField();

  // The whole press is recorded before Down is sent, so a handler that asks for PressedNode() or
  // calls Cancel() acts on this press and not on the previous one.
  _pressed = true;
  _press = downTarget;
  _clickTarget = clickTarget;
  _pressHit = hitNode;
  _drag = {};
  _dragging = false;
  _dragDecided = false;
  _eligibleForClick = true;
  PointerEventData e{screen, {}, screen, false, downTarget, hitNode};
  Send(_press.Get(), kPointerDown, [&](Component& c) { c.OnPointerDown(e); });
  return hit.has_value();
}

void PointerInput::PointerMove(Vec2 screen) {
  // Must be taken before _lastPosition is overwritten on the next line.
  Vec2 delta = screen - _lastPosition;
  _lastPosition = _position = screen;
  auto hit = _stage.Raycast(screen);
  UpdateHover(hit ? hit->Target : nullptr);
  if (!_pressed) return;

  // Drag takers are asked once per press, on the first move that reaches the threshold. If none
  // accepts, _dragDecided stays set, later moves don't ask again, and the press can still click.
  if (!_dragging && !_dragDecided && (screen - _pressPosition).Length() >= _dragThreshold) {
    _dragDecided = true;
    Vec2 total = screen - _pressPosition;
    Node* taker = nullptr;
    // Walks up from the node that was hit, not from the one that got Down, and stops at the first
    // component that accepts the direction. An inner scroll view that refuses a sideways drag thus
    // leaves it to an outer one.
    for (Node* n = _pressHit.Get(); n && !taker; n = n->Parent())
      for (const auto& c : n->Components())
        if ((c->PointerEvents() & kPointerDrag) && c->IsActiveAndEnabled() && c->WantsDrag(total)) {
          taker = n;
          break;
        }
    if (taker) {
      _drag = taker;
      _dragging = true;
      _eligibleForClick = false;
      // The first Delta is the whole way from the press, so the distance spent on reaching the
      // threshold isn't lost: with a threshold of 10, moves of 6 and 5 pixels in one direction
      // start the drag with 11. Later moves send just their own step.
      PointerEventData e{screen, total, _pressPosition, true, taker, hit ? hit->Target : nullptr};
      Send(taker, kPointerDrag, [&](Component& c) { c.OnBeginDrag(e); });
      // Reads _drag again instead of using taker: if a BeginDrag handler destroyed the node or
      // cancelled the press, the reference is empty and no Drag follows.
      Send(_drag.Get(), kPointerDrag, [&](Component& c) { c.OnDrag(e); });
    }
    return;
  }
  if (_dragging) {
    Node* dragNode = _drag.Get();
    PointerEventData e{screen, delta, _pressPosition, true, dragNode, hit ? hit->Target : nullptr};
    Send(dragNode, kPointerDrag, [&](Component& c) { c.OnDrag(e); });
  }
}

void PointerInput::PointerUp(Vec2 screen) {
  if (!_pressed) return;
  // A release at a new position is played as a move first, so hover and drag see the final point.
  // A press released 30 pixels away without a move between can still become a drag and lose its
  // click.
  if (screen != _position) PointerMove(screen);
  auto hit = _stage.Raycast(screen);
  EndPress(true, hit ? hit->Target : nullptr);
}

void PointerInput::EndPress(bool allowClick, Node* hit) {
  PointerEventData e{_position, {}, _pressPosition, _dragging, nullptr, hit};
  bool dragging = _dragging;
  // The press is copied to locals and the members are cleared before any event goes out. A handler
  // that calls Cancel() then finds nothing pressed, and one that starts a new press doesn't have
  // it wiped afterwards. The order sent is Up, Click, EndDrag.
  NodeRef press = _press, click = _clickTarget, drag = _drag;
  bool eligible = _eligibleForClick && allowClick;
  _pressed = false;
  _dragging = false;
  _press = _clickTarget = _drag = _pressHit = {};

  e.Target = press.Get();
  Send(press.Get(), kPointerUp, [&](Component& c) { c.OnPointerUp(e); });
  if (eligible) {
    // Looked up after Up was delivered, so a node disabled during the press or by its Up handler
    // is no longer found and gets no click.
    Node* releaseTarget = FindHandler(hit, kPointerClick);
    if (releaseTarget && releaseTarget == click.Get()) {
      e.Target = releaseTarget;
      Send(releaseTarget, kPointerClick, [&](Component& c) { c.OnPointerClick(e); });
    }
  }
  if (dragging) {
    e.Target = drag.Get();
    Send(drag.Get(), kPointerDrag, [&](Component& c) { c.OnEndDrag(e); });
  }
}

void PointerInput::Cancel() {
  if (!_pressed) return;
  EndPress(false, nullptr);
  // An empty hit sends Exit to the whole hovered chain. Without a press Cancel() returns earlier
  // and leaves hover alone.
  UpdateHover(nullptr);
}

// Compares the old and new chains and tells only the nodes that differ. Moving from child B to its
// sibling C under A sends Exit to B and Enter to C, while A hears nothing. Exits run innermost
// first, Enters outermost first.
void PointerInput::UpdateHover(Node* hit) {
  std::vector<Node*> chain;  // outermost first
  for (Node* n = hit; n; n = n->Parent())
    for (const auto& c : n->Components())
      if ((c->PointerEvents() & (kPointerEnter | kPointerExit)) && c->IsActiveAndEnabled()) {
        chain.push_back(n);
        break;
      }
  std::reverse(chain.begin(), chain.end());
  std::vector<NodeRef> old = std::move(_hovered);
  _hovered.clear();
  // Stored before the events are sent, so HoveredNode() called in a handler already reports the
  // new chain.
  for (Node* n : chain) _hovered.push_back(n->Ref());
  PointerEventData e{_position, {}, _pressPosition, _dragging, nullptr, hit};
  for (auto it = old.rbegin(); it != old.rend(); ++it) {
    Node* n = it->Get();
    if (!n || std::find(chain.begin(), chain.end(), n) != chain.end()) continue;
    e.Target = n;
    Send(n, kPointerExit, [&](Component& c) { c.OnPointerExit(e); });
  }
  for (Node* n : chain) {
    bool was = std::any_of(old.begin(), old.end(), [n](const NodeRef& r) { return r.Get() == n; });
    if (was) continue;
    NodeRef ref = n->Ref();
    if (!ref.Get()) continue;
    e.Target = n;
    Send(n, kPointerEnter, [&](Component& c) { c.OnPointerEnter(e); });
  }
}

Node* PointerInput::HoveredNode() const {
  for (auto it = _hovered.rbegin(); it != _hovered.rend(); ++it)
    if (Node* n = it->Get()) return n;
  return nullptr;
}

void PointerInput::PressBack() {
  // The press ends before listeners run, and the flag is set before them too, so they see no press
  // in progress and BackPressed() as true.
  Cancel();
  _backPending = true;
  _onBack.Invoke();
}

void PointerInput::EndFrame() { _backPending = false; }

InputField* PointerInput::FocusedField() const {
  Node* node = _focusNode.Get();
  InputField* field = node ? node->Get<InputField>() : nullptr;
  // The stored node alone isn't proof of focus: the field must still exist and report itself
  // focused.
  return field && field->IsFocused() ? field : nullptr;
}

void PointerInput::SetFocus(InputField* field) {
  InputField* previous = FocusedField();
  if (previous == field) return;
  // Replaced before the previous field is deactivated, so a ClearFocus(previous) call made during
  // that deactivation no longer matches and leaves the new focus in place.
  _focusNode = field ? field->GetNode().Ref() : NodeRef{};
  if (previous) previous->DeactivateInputField();
}

void PointerInput::ClearFocus(const InputField* field) {
  // Clears for the current field or when the stored node is gone; a late call from some other
  // field is ignored.
  if (FocusedField() == field || !_focusNode.Get()) _focusNode = {};
}

void PointerInput::TypeText(std::string_view utf8) {
  if (InputField* field = FocusedField()) field->InsertText(utf8);
}

void PointerInput::Backspace() {
  if (InputField* field = FocusedField()) field->Backspace();
}

void PointerInput::Submit() {
  if (InputField* field = FocusedField()) field->Submit();
}

}  // namespace platform::toolkit
