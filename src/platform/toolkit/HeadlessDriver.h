#pragma once
// Drives a stage as a user would, for tests: every action goes through the real hit testing of
// PointerInput, aiming at the centre of the node's rect on screen. Actions on a node return
// false (and log why) when the pointer would not reach it: destroyed, inactive, or covered by
// another raycast target (a popup backdrop) - which is exactly what a test of blocking checks.
// Drag deltas are screen pixels (y down: negative y drags upwards).
#include <string_view>

#include "platform/toolkit/Vec2.h"

namespace platform::toolkit {

class Stage;
class Node;
class InputField;

class HeadlessDriver {
public:
  explicit HeadlessDriver(Stage& stage) : _stage(stage) {}

  bool Tap(const Node& node);
  bool Tap(std::string_view path);  // a Stage path, "Canvas/Panel/Ok"
  bool Press(const Node& node);
  void Release();                   // at the pointer's current position
  bool MoveOnto(const Node& node);
  void MoveOff();                   // to a point outside the screen
  bool Drag(const Node& node, Vec2 screenDelta, int steps = 5);
  void Back();
  // Focuses the field (as a tap would) and types text one code point per keystroke.
  bool Type(InputField& field, std::string_view utf8);
  void EndEdit(InputField& field);  // as pressing Enter

  // The screen point aimed at for a node, and whether a press there would reach it.
  Vec2 AimPoint(const Node& node) const;
  bool Reaches(const Node& node);

private:
  Stage& _stage;
};

}  // namespace platform::toolkit
