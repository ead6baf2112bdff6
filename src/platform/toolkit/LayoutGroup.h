#pragma once
// Places the active children of its node in a row (HorizontalLayoutGroup) or a column
// (VerticalLayoutGroup), in sibling order (or reversed), inside the padding, Spacing apart.
//
// Along either axis a child's size is its current size, unless ChildControl is set for that
// axis: then it is its preferred size (never below its minimum), and if there is room left along
// the main axis, children with a flexible size share it (ChildForceExpand counts every child as
// flexible 1). Across the main axis a controlled child gets min(preferred, room) (or the full room
// with ChildForceExpand). What is left is distributed by ChildAlignment.
// Children get anchors and pivot set to what the group needs; their size and anchored position
// are overwritten each layout. The group's own preferred size is the padded sum, so a
// ContentSizeFitter (or a parent group) can size it.
#include "platform/toolkit/Component.h"
#include "platform/toolkit/TextAnchor.h"

namespace platform::toolkit {

struct Padding {
  float Left = 0, Right = 0, Top = 0, Bottom = 0;
  bool operator==(const Padding&) const = default;
};

// min / preferred / flexible size of a node along one axis, as a group sees it.
struct LayoutSizes {
  float Min = 0, Preferred = 0, Flexible = 0;
};

class LayoutGroup : public Component {
public:
  const Padding& GetPadding() const { return _padding; }
  void SetPadding(Padding p);
  float Spacing() const { return _spacing; }
  void SetSpacing(float s);
  TextAnchor ChildAlignment() const { return _alignment; }
  void SetChildAlignment(TextAnchor a);
  bool ReverseArrangement() const { return _reverse; }
  void SetReverseArrangement(bool v);
  bool ChildControlWidth() const { return _controlWidth; }
  bool ChildControlHeight() const { return _controlHeight; }
  void SetChildControl(bool width, bool height);
  bool ChildForceExpandWidth() const { return _expandWidth; }
  bool ChildForceExpandHeight() const { return _expandHeight; }
  void SetChildForceExpand(bool width, bool height);

  bool IsVertical() const { return _vertical; }
  // The group's own sizes along an axis (0 = x, 1 = y), from its children.
  LayoutSizes SizesAlong(int axis) const;
  // Places the children in the node's current rect (the layout pass calls it).
  void Arrange() const;

  // The sizes of any node along an axis, as a parent group sees them. For the height of wrapped
  // text, widthHint is the width the node will get (negative: its current width).
  static LayoutSizes SizesOf(const Node& node, int axis, float widthHint = -1);

protected:
  explicit LayoutGroup(bool vertical) : _vertical(vertical) {}
  LayoutGroup(const LayoutGroup&) = default;

private:
  void Changed();
  float WidthHint(const Node& child) const;

  bool _vertical;
  Padding _padding;
  float _spacing = 0;
  TextAnchor _alignment = TextAnchor::UpperLeft;
  bool _reverse = false;
  bool _controlWidth = false, _controlHeight = false;
  bool _expandWidth = false, _expandHeight = false;
};

}  // namespace platform::toolkit
