/*
 * Turns test actions on nodes into pointer, text and back calls on the stage's input. Tap, Press
 * and Drag ask Reaches first and send nothing unless a raycast at the centre of the node's rect
 * hits the node or one of its descendants. The driver holds no state between calls: the pointer
 * position and the focused field live in the stage's input.
 */
#include "platform/toolkit/HeadlessDriver.h"

#include "platform/base/Log.h"
#include "platform/toolkit/InputField.h"
#include "platform/toolkit/Node.h"
#include "platform/toolkit/Stage.h"
#include "platform/toolkit/Utf8.h"

namespace platform::toolkit {

Vec2 HeadlessDriver::AimPoint(const Node& node) const { return node.LocalToScreen(node.Rect().GetRect().Center()); }

bool HeadlessDriver::Reaches(const Node& node) {
  if (node.IsDestroyed() || !node.ActiveInHierarchy()) {
    Log::Info("toolkit driver: ", node.Path(), " is not active");
    return false;
  }
  auto hit = _stage.Raycast(AimPoint(node));
  if (!hit) {
    Log::Info("toolkit driver: nothing under ", node.Path());
    return false;
  }
  // A descendant counts as a hit because a child, such as the label inside a button, may be what
  // the ray meets first.
  if (hit->Target != &node && !hit->Target->IsDescendantOf(node)) {
    Log::Info("toolkit driver: ", node.Path(), " is covered by ", hit->Target->Path());
    return false;
  }
  return true;
}

bool HeadlessDriver::Tap(const Node& node) {
  if (!Reaches(node)) return false;
  Vec2 p = AimPoint(node);
  _stage.Input().PointerDown(p);
  _stage.Input().PointerUp(p);
  return true;
}

bool HeadlessDriver::Tap(std::string_view path) {
  Node* node = _stage.Find(path);
  return node && Tap(*node);
}

bool HeadlessDriver::Press(const Node& node) {
  if (!Reaches(node)) return false;
  _stage.Input().PointerDown(AimPoint(node));
  return true;
}

void HeadlessDriver::Release() { _stage.Input().PointerUp(_stage.Input().Position()); }

bool HeadlessDriver::MoveOnto(const Node& node) {
  bool reaches = Reaches(node);
  // The pointer moves even onto a covered node, so hover then goes to whatever covers it.
  if (!node.IsDestroyed()) _stage.Input().PointerMove(AimPoint(node));
  return reaches;
}

void HeadlessDriver::MoveOff() { _stage.Input().PointerMove({-100000, -100000}); }

bool HeadlessDriver::Drag(const Node& node, Vec2 delta, int steps) {
  if (!Reaches(node)) return false;
  if (steps < 1) steps = 1;
  Vec2 start = AimPoint(node);
  _stage.Input().PointerDown(start);
  // With a delta of (0, -100) and 5 steps the moves land at -20, -40 and so on to -100, so the
  // last one is already at the release point.
  for (int i = 1; i <= steps; ++i) _stage.Input().PointerMove(start + delta * (static_cast<float>(i) / steps));
  _stage.Input().PointerUp(start + delta);
  return true;
}

void HeadlessDriver::Back() { _stage.Input().PressBack(); }

bool HeadlessDriver::Type(InputField& field, std::string_view text) {
  // A field that already has the focus is not tapped again, so typing can continue even while
  // something covers it.
  if (!field.IsFocused() && !Tap(field.GetNode())) return false;
  if (!field.IsFocused()) {
    Log::Info("toolkit driver: ", field.GetNode().Path(), " did not take the focus");
    return false;
  }
  std::string one;
  for (char32_t cp : utf8::Decode(text)) {
    one.clear();
    utf8::Append(one, cp);
    _stage.Input().TypeText(one);
  }
  return true;
}

void HeadlessDriver::EndEdit(InputField& field) {
  // When the input does not hold this field as focused, DeactivateInputField ends any edit without
  // raising OnSubmit.
  if (_stage.Input().FocusedField() == &field) _stage.Input().Submit();
  else field.DeactivateInputField();
}

}  // namespace platform::toolkit
