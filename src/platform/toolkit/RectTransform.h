#pragma once
// A node's rectangle relative to its parent's, in the parent's canvas units (y up):
// the anchors are fractions of the parent rect, the pivot a fraction of this rect,
// AnchoredPosition the pivot's offset from the anchor reference point, SizeDelta the size beyond
// the anchors' span. OffsetMin/OffsetMax are the same data seen as edge offsets.
//   rect in parent = anchors span +/- offsets; position = anchored position; size = span + sizeDelta.
// Setters mark the tree's layout dirty; computed values (GetRect, world corners) are brought up
// to date on demand.
#include "platform/toolkit/Rect.h"
#include "platform/toolkit/Vec2.h"

namespace platform::toolkit {

class Node;

class RectTransform {
public:
  Vec2 AnchorMin() const { return _anchorMin; }
  Vec2 AnchorMax() const { return _anchorMax; }
  Vec2 Pivot() const { return _pivot; }
  Vec2 AnchoredPosition() const { return _anchoredPosition; }
  Vec2 SizeDelta() const { return _sizeDelta; }
  Vec2 LocalScale() const { return _localScale; }
  float LocalRotation() const { return _rotation; }  // degrees, counter-clockwise

  void SetAnchorMin(Vec2 v);
  void SetAnchorMax(Vec2 v);
  void SetAnchors(Vec2 min, Vec2 max);
  void SetPivot(Vec2 v);
  void SetAnchoredPosition(Vec2 v);
  void SetSizeDelta(Vec2 v);
  void SetLocalScale(Vec2 v);
  void SetLocalRotation(float degrees);

  // Edge offsets: lower-left corner from the min anchor, upper-right corner from the max anchor.
  Vec2 OffsetMin() const;
  Vec2 OffsetMax() const;
  void SetOffsetMin(Vec2 v);
  void SetOffsetMax(Vec2 v);
  // Stretches to fill the parent with the given insets (anchors 0..1).
  void Stretch(float left = 0, float bottom = 0, float right = 0, float top = 0);
  // Sets the size along each axis keeping anchors and pivot (Unity's SetSizeWithCurrentAnchors).
  void SetSize(Vec2 size);

  // The computed rect in local space, relative to the pivot (so x = -pivot.x * width).
  const Rect& GetRect() const;
  Vec2 Size() const { return GetRect().Size(); }
  // The pivot's position in the parent's local space.
  Vec2 LocalPosition() const;

private:
  friend class Node;
  friend class LayoutEngine;
  friend class LayoutGroup;
  explicit RectTransform(Node& owner) : _owner(&owner) {}
  RectTransform(const RectTransform&) = default;
  RectTransform& operator=(const RectTransform&) = default;
  void Changed();

  Node* _owner;
  Vec2 _anchorMin{0.5f, 0.5f};
  Vec2 _anchorMax{0.5f, 0.5f};
  Vec2 _pivot{0.5f, 0.5f};
  Vec2 _anchoredPosition{};
  Vec2 _sizeDelta{100, 100};
  Vec2 _localScale{1, 1};
  float _rotation = 0;
  // Computed by the layout pass.
  Rect _rect{};
  Vec2 _localPosition{};
};

}  // namespace platform::toolkit
