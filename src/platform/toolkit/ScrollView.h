#pragma once
// A scrolled area: Content (a child of Viewport, usually taller or wider) is moved by drags and
// clamped so it never leaves a gap (no elasticity, no inertia). NormalizedPosition is 0..1 per
// axis: x 0 = left edge shown, y 1 = top shown (0 = bottom), as the menus expect.
// A scroll view only takes a drag whose dominant axis it scrolls; otherwise the drag goes to the
// next scroll view up the tree (a horizontal row slider inside a vertical list).
#include "platform/toolkit/Component.h"
#include "platform/toolkit/Listeners.h"
#include "platform/toolkit/NodeRef.h"

namespace platform::toolkit {

class ScrollView : public ComponentOf<ScrollView> {
public:
  void SetContent(NodeRef node) { _content = node; }
  void SetViewport(NodeRef node) { _viewport = node; }  // defaults to this node
  NodeRef Content() const { return _content; }
  NodeRef Viewport() const;
  bool Horizontal() const { return _horizontal; }
  void SetHorizontal(bool value) { _horizontal = value; }
  bool Vertical() const { return _vertical; }
  void SetVertical(bool value) { _vertical = value; }

  Vec2 NormalizedPosition() const;
  void SetNormalizedPosition(Vec2 position);  // clamped to 0..1; raises OnValueChanged if moved
  float HorizontalNormalizedPosition() const { return NormalizedPosition().x; }
  float VerticalNormalizedPosition() const { return NormalizedPosition().y; }
  void SetHorizontalNormalizedPosition(float x);
  void SetVerticalNormalizedPosition(float y);
  Listeners<Vec2>& OnValueChanged() { return _onValueChanged; }

  // Viewport and content sizes in canvas units.
  Vec2 ViewportSize() const;
  Vec2 ContentSize() const;
  bool IsDragging() const { return _dragging; }

  // Moves the content by a delta in canvas units (what a drag does), clamped.
  void ScrollBy(Vec2 canvasDelta);

  unsigned PointerEvents() const override { return kPointerDrag; }
  bool WantsDrag(Vec2 screenDelta) const override;
  void OnBeginDrag(const PointerEventData&) override;
  void OnDrag(const PointerEventData&) override;
  void OnEndDrag(const PointerEventData&) override;
  void OnDeactivated() override { _dragging = false; }
  void RemapReferences(const NodeRemap& map) override;

private:
  // Content offset range along each axis and the current offset (canvas units).
  void Clamp(bool notify);

  NodeRef _content, _viewport;
  bool _horizontal = false;
  bool _vertical = true;
  bool _dragging = false;
  Listeners<Vec2> _onValueChanged;
};

}  // namespace platform::toolkit
