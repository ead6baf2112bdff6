/*
 * Scrolls a content node behind a viewport by changing the content's anchored position; no
 * separate scroll offset is stored. Positions are measured afresh from the content's bounds in the
 * viewport's local space, so scaled or rotated content is handled as its bounding box. A drag runs
 * from OnDrag through ScrollBy, which moves the content, clamps it and then notifies listeners if
 * it really moved.
 */
#include "platform/toolkit/ScrollView.h"

#include <algorithm>
#include <cmath>

#include "platform/toolkit/Node.h"

namespace platform::toolkit {

namespace {
// The content's bounds in the viewport's local space.
Rect ContentBounds(const Node& viewport, const Node& content) {
  auto corners = content.WorldCorners();
  // Starts inside out, so the first corner replaces both limits.
  Vec2 lo{1e30f, 1e30f}, hi{-1e30f, -1e30f};
  for (Vec2 c : corners) {
    Vec2 p = viewport.ScreenToLocal(c);
    lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
    hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
  }
  return Rect::FromMinMax(lo, hi);
}

// Moves the content by a delta given in the viewport's local space.
void MoveContent(const Node& viewport, Node& content, Vec2 delta) {
  if (delta.x == 0 && delta.y == 0) return;
  // The anchored position lives in the space of the content's parent, which may be scaled
  // differently from the viewport, so the delta goes through screen space. With no parent or no
  // inverse, the screen delta is used as it is.
  Vec2 screen = viewport.WorldMatrix().ApplyVector(delta);
  Vec2 local = screen;
  if (const Node* parent = content.Parent())
    if (auto inverse = parent->WorldMatrix().Inverse()) local = inverse->ApplyVector(screen);
  content.Rect().SetAnchoredPosition(content.Rect().AnchoredPosition() + local);
}
}  // namespace

// An unset or destroyed viewport falls back to this component's own node.
NodeRef ScrollView::Viewport() const { return _viewport ? _viewport : GetNode().Ref(); }

Vec2 ScrollView::ViewportSize() const {
  Node* v = Viewport().Get();
  return v ? v->Rect().GetRect().Size() : Vec2{};
}

Vec2 ScrollView::ContentSize() const {
  Node* c = _content.Get();
  return c ? c->Rect().GetRect().Size() : Vec2{};
}

Vec2 ScrollView::NormalizedPosition() const {
  Node* v = Viewport().Get();
  Node* c = _content.Get();
  if (!v || !c) return {};
  Rect vb = v->Rect().GetRect();
  Rect cb = ContentBounds(*v, *c);
  Vec2 hidden = cb.Size() - vb.Size();
  Vec2 out;
  out.x = hidden.x > 0.001f ? std::clamp((vb.x - cb.x) / hidden.x, 0.0f, 1.0f) : 0.0f;
  // 0 is the bottom and 1 the top, as y grows upwards. With a viewport from -50 to 50 and content
  // 300 high starting at -250, 200 units are hidden and (-50 + 250) / 200 = 1. Content that fits
  // reports 0, which also avoids dividing by almost nothing.
  out.y = hidden.y > 0.001f ? std::clamp((vb.y - cb.y) / hidden.y, 0.0f, 1.0f) : 0.0f;
  return out;
}

void ScrollView::SetNormalizedPosition(Vec2 p) {
  Node* v = Viewport().Get();
  Node* c = _content.Get();
  if (!v || !c || !std::isfinite(p.x) || !std::isfinite(p.y)) return;
  p = {std::clamp(p.x, 0.0f, 1.0f), std::clamp(p.y, 0.0f, 1.0f)};
  Vec2 before = NormalizedPosition();
  Rect vb = v->Rect().GetRect();
  Rect cb = ContentBounds(*v, *c);
  Vec2 hidden = cb.Size() - vb.Size();
  Vec2 delta;
  if (hidden.x > 0.001f) delta.x = (vb.x - p.x * hidden.x) - cb.x;
  // Solves the formula of NormalizedPosition() for the content's edge. In the same example p.y =
  // 0.5 wants the bottom at -150, so content at -250 moves up by 100.
  if (hidden.y > 0.001f) delta.y = (vb.y - p.y * hidden.y) - cb.y;
  MoveContent(*v, *c, delta);
  if (NormalizedPosition() != before) _onValueChanged.Invoke(NormalizedPosition());
}

void ScrollView::SetHorizontalNormalizedPosition(float x) { SetNormalizedPosition({x, NormalizedPosition().y}); }
void ScrollView::SetVerticalNormalizedPosition(float y) { SetNormalizedPosition({NormalizedPosition().x, y}); }

void ScrollView::ScrollBy(Vec2 delta) {
  Node* v = Viewport().Get();
  Node* c = _content.Get();
  if (!v || !c) return;
  if (!_horizontal) delta.x = 0;
  if (!_vertical) delta.y = 0;
  Rect before = ContentBounds(*v, *c);
  MoveContent(*v, *c, delta);
  // Silent, because the comparison below does the notifying. It measures after clamping, so
  // pushing against an end raises no event.
  Clamp(false);
  Rect after = ContentBounds(*v, *c);
  if (std::fabs(after.x - before.x) > 0.001f || std::fabs(after.y - before.y) > 0.001f)
    _onValueChanged.Invoke(NormalizedPosition());
}

// Keeps the viewport covered: larger content may not leave a gap at either end; smaller content
// sticks to the top (vertical) or the left (horizontal).
void ScrollView::Clamp(bool notify) {
  Node* v = Viewport().Get();
  Node* c = _content.Get();
  if (!v || !c) return;
  Rect vb = v->Rect().GetRect();
  Rect cb = ContentBounds(*v, *c);
  Vec2 delta;
  if (cb.width > vb.width) {
    // A gap at the near edge is closed exactly: content starting at 10 in a viewport starting at 0
    // moves by -10.
    if (cb.x > vb.x) delta.x = vb.x - cb.x;
    else if (cb.x + cb.width < vb.x + vb.width) delta.x = vb.x + vb.width - (cb.x + cb.width);
  } else if (_horizontal) {
    delta.x = vb.x - cb.x;
  }
  if (cb.height > vb.height) {
    if (cb.y > vb.y) delta.y = vb.y - cb.y;
    else if (cb.y + cb.height < vb.y + vb.height) delta.y = vb.y + vb.height - (cb.y + cb.height);
  } else if (_vertical) {
    // Lines up the top edges: content from -50 to -10 in a viewport ending at 50 moves up by 60.
    delta.y = vb.y + vb.height - (cb.y + cb.height);
  }
  MoveContent(*v, *c, delta);
  if (notify && (delta.x != 0 || delta.y != 0)) _onValueChanged.Invoke(NormalizedPosition());
}

bool ScrollView::WantsDrag(Vec2 d) const {
  if (!IsActiveAndEnabled() || !_content) return false;
  // The larger component picks the axis and a tie counts as vertical. Refusing lets the dispatcher
  // offer the drag to a node further up.
  return std::fabs(d.x) > std::fabs(d.y) ? _horizontal : _vertical;
}

void ScrollView::OnBeginDrag(const PointerEventData&) { _dragging = true; }

void ScrollView::OnDrag(const PointerEventData& e) {
  Node* v = Viewport().Get();
  if (!v || !_dragging) return;
  auto inverse = v->WorldMatrix().Inverse();
  if (!inverse) return;
  // The event's delta is in screen pixels, so it is converted to the viewport's units; content
  // then follows the pointer at any canvas scale.
  ScrollBy(inverse->ApplyVector(e.Delta));
}

void ScrollView::OnEndDrag(const PointerEventData&) { _dragging = false; }

void ScrollView::RemapReferences(const NodeRemap& map) {
  // Without this, a copied scroll view would go on moving the prototype's content.
  _content = Remapped(_content, map);
  _viewport = Remapped(_viewport, map);
}

}  // namespace platform::toolkit
