// The layout pass: rect geometry top-down, with layout groups, content-size and aspect fitters.
//
// [SECTION] LayoutEngine: one pass over a dirty tree
// [SECTION] Sizes a group reads from a child
// [SECTION] LayoutGroup
// [SECTION] Setters of the layout components
#include <algorithm>
#include <cmath>

#include "platform/toolkit/AspectRatioFitter.h"
#include "platform/toolkit/Canvas.h"
#include "platform/toolkit/ContentSizeFitter.h"
#include "platform/toolkit/Image.h"
#include "platform/toolkit/Label.h"
#include "platform/toolkit/LayoutElement.h"
#include "platform/toolkit/LayoutGroup.h"
#include "platform/toolkit/Node.h"

namespace platform::toolkit {

namespace {
// Set while a pass runs. EnsureLayout returns at once when it is set, so rect reads made during
// the pass see the values reached so far and start no nested pass. It is one plain flag shared by
// all trees, so passes must not run on several threads at once.
bool g_inLayout = false;

// Axis 0 is x and width, axis 1 is y and height; rows and columns share their code through this
// index.
float& At(Vec2& v, int axis) { return axis == 0 ? v.x : v.y; }
float At(const Vec2& v, int axis) { return axis == 0 ? v.x : v.y; }

template <typename T>
const T* EnabledOn(const Node& node) {
  const T* c = node.Get<T>();
  // A disabled component counts as absent throughout the pass.
  return c && c->Enabled() ? c : nullptr;
}

bool IgnoredByLayout(const Node& node) {
  const LayoutElement* e = EnabledOn<LayoutElement>(node);
  // Tests the node's own active flag, so an inactive ancestor does not make a child drop out of
  // its group.
  return !node.ActiveSelf() || node.IsDestroyed() || (e && e->IgnoreLayout());
}

// Whether the parent's layout group drives this axis of the child.
bool DrivenByParent(const Node& node, int axis) {
  const Node* parent = node.Parent();
  if (!parent || IgnoredByLayout(node)) return false;
  const LayoutGroup* g = EnabledOn<LayoutGroup>(*parent);
  if (!g) return false;
  return axis == 0 ? g->ChildControlWidth() : g->ChildControlHeight();
}
}  // namespace

// [SECTION] LayoutEngine: one pass over a dirty tree

class LayoutEngine {
public:
  static void Run(Node& root) {
    g_inLayout = true;
    const Canvas* canvas = root.Get<Canvas>();
    RectTransform& rt = root._rect;
    if (canvas && canvas->IsRootCanvas()) {
      float s = canvas->ScaleFactor();
      Vec2 screen = canvas->ScreenSize();
      // Converts pixels to canvas units: a 1920 by 1080 screen at scale 1.5 gives 1280 by 720.
      Vec2 size = screen / s;
      // A local rect has its pivot at the origin: width 200 with pivot 0.5 spans -100 to 100.
      rt._rect = {-rt._pivot.x * size.x, -rt._pivot.y * size.y, size.x, size.y};
      rt._localPosition = Scale(rt._pivot, size);
      // Scales to pixels and flips y, as local y points up and screen y down. The rect's top-left
      // corner lands on (0, 0) and its bottom edge on screen.y.
      root._world = {s, 0, 0, -s, s * rt._pivot.x * size.x, screen.y - s * rt._pivot.y * size.y};
    } else {
      // A root without a root canvas has no parent to stretch over, so the anchor span is zero and
      // the size delta is the whole size.
      Fit(root, Rect{});
      Vec2 size = rt._sizeDelta;
      rt._rect = {-rt._pivot.x * size.x, -rt._pivot.y * size.y, size.x, size.y};
      rt._localPosition = rt._anchoredPosition;
      root._world = Affine2::Translation(rt._localPosition) * Affine2::Rotation(rt._rotation) *
                    Affine2::Scaling(rt._localScale);
    }
    root._layoutDirty = false;
    ArrangeChildren(root);
    g_inLayout = false;
  }

private:
  static void ArrangeChildren(Node& node) {
    // The group must run before the loop: it only writes its children's anchors, size delta and
    // position, and Place then turns those into rects. Place also visits children the group
    // ignored, which keep their own settings.
    if (const LayoutGroup* g = EnabledOn<LayoutGroup>(node)) g->Arrange();
    for (const auto& child : node._children) Place(*child, node);
  }

  static void Place(Node& node, const Node& parent) {
    const Rect& pr = parent._rect._rect;
    // Fitters come first because they may rewrite the anchors, position and size delta read below.
    Fit(node, pr);
    RectTransform& rt = node._rect;
    // In a parent spanning -200 to 200, anchors 0.25 and 0.75 give -100 and 100; a size delta of
    // -20 then makes the width 180.
    Vec2 amin = pr.Min() + Scale(rt._anchorMin, pr.Size());
    Vec2 amax = pr.Min() + Scale(rt._anchorMax, pr.Size());
    Vec2 size = amax - amin + rt._sizeDelta;
    rt._rect = {-rt._pivot.x * size.x, -rt._pivot.y * size.y, size.x, size.y};
    // The pivot sits at its own fraction between the two anchor points, moved by the anchored
    // position.
    rt._localPosition = Lerp(amin, amax, rt._pivot) + rt._anchoredPosition;
    // Applies scale, then rotation, then translation, then the parent's matrix, which must already
    // be final; hence the top-down order.
    node._world = parent._world * Affine2::Translation(rt._localPosition) * Affine2::Rotation(rt._rotation) *
                  Affine2::Scaling(rt._localScale);
    node._layoutDirty = false;
    ArrangeChildren(node);
  }

  // Content-size and aspect fitters adjust the size delta before the rect is computed.
  static void Fit(Node& node, const Rect& parentRect) {
    RectTransform& rt = node._rect;
    // The part of the size that comes from stretched anchors. It is zero when both anchors
    // coincide, and the size is always this plus the size delta.
    Vec2 span = Scale(rt._anchorMax - rt._anchorMin, parentRect.Size());
    if (const ContentSizeFitter* f = EnabledOn<ContentSizeFitter>(node)) {
      // Width goes first so that the height of wrapped text is measured at the width just fitted.
      for (int axis = 0; axis < 2; ++axis) {
        auto fit = axis == 0 ? f->HorizontalFit() : f->VerticalFit();
        // The parent group has already written this axis, and fitting it again would undo the
        // group's arrangement.
        if (fit == ContentSizeFitter::Fit::Unconstrained || DrivenByParent(node, axis)) continue;
        float widthHint = axis == 1 ? span.x + rt._sizeDelta.x : -1;
        LayoutSizes s = LayoutGroup::SizesOf(node, axis, widthHint);
        float want = fit == ContentSizeFitter::Fit::MinSize ? s.Min : s.Preferred;
        // Only the part the anchors do not supply is stored: wanting 120 over a span of 100 leaves
        // 20.
        At(rt._sizeDelta, axis) = want - At(span, axis);
      }
    }
    if (const AspectRatioFitter* f = EnabledOn<AspectRatioFitter>(node)) {
      float ratio = f->AspectRatio();
      // Written as a negated comparison so that NaN is rejected along with zero and negative
      // ratios.
      if (!(ratio > 0) || !std::isfinite(ratio)) return;
      // Includes what the content fitter has just set, so a fitted width can drive the height.
      Vec2 size = span + rt._sizeDelta;
      Vec2 ps = parentRect.Size();
      switch (f->AspectMode()) {
        case AspectRatioFitter::Mode::None:
          break;
        case AspectRatioFitter::Mode::WidthControlsHeight:
          rt._sizeDelta.y = size.x / ratio - span.y;
          break;
        case AspectRatioFitter::Mode::HeightControlsWidth:
          rt._sizeDelta.x = size.y * ratio - span.x;
          break;
        case AspectRatioFitter::Mode::FitInParent:
        case AspectRatioFitter::Mode::EnvelopeParent: {
          bool fit = f->AspectMode() == AspectRatioFitter::Mode::FitInParent;
          bool parentWider = ps.y > 0 && ps.x / ps.y > ratio;
          // For a 400 by 200 parent and ratio 1, the parent is the wider one: FitInParent takes
          // the height and gives 200 by 200, EnvelopeParent takes the width and gives 400 by 400.
          Vec2 want = (parentWider == fit) ? Vec2{ps.y * ratio, ps.y} : Vec2{ps.x, ps.x / ratio};
          // These modes overwrite the node's anchors and position. With full stretch the delta is
          // the difference from the parent's size, and a pivot of 0.5 centres the result.
          rt._anchorMin = {0, 0};
          rt._anchorMax = {1, 1};
          rt._anchoredPosition = {0, 0};
          rt._sizeDelta = want - ps;
          break;
        }
      }
    }
  }

  friend class LayoutGroup;
};

void Node::EnsureLayout() const {
  if (g_inLayout) return;
  const Node* root = this;
  while (root->_parent) root = root->_parent;
  // Only the root's flag is tested, and a pass covers the whole tree. The const_cast lets const
  // readers trigger the layout they depend on.
  if (root->_layoutDirty) LayoutEngine::Run(const_cast<Node&>(*root));
}

// [SECTION] Sizes a group reads from a child

LayoutSizes LayoutGroup::SizesOf(const Node& node, int axis, float widthHint) {
  LayoutSizes s;
  // The first enabled source wins, in the order group, label, image; they are not combined. A
  // LayoutElement below then replaces individual values.
  if (const LayoutGroup* g = EnabledOn<LayoutGroup>(node)) {
    s = g->SizesAlong(axis);
  } else if (const Label* label = EnabledOn<Label>(node)) {
    if (axis == 0) {
      s.Preferred = label->PreferredSize().x;
    } else {
      // A negative hint means the width is unknown, so the node's last computed rect stands in.
      float width = widthHint >= 0 ? widthHint : node._rect._rect.width;
      s.Preferred = label->WordWrap() && width > 0 ? label->PreferredHeight(width) : label->PreferredSize().y;
    }
  } else if (const Image* image = EnabledOn<Image>(node)) {
    if (const Sprite* sprite = image->ActiveSprite()) s.Preferred = At(sprite->Size(), axis);
  }
  if (const LayoutElement* e = EnabledOn<LayoutElement>(node)) {
    float mn = axis == 0 ? e->MinWidth() : e->MinHeight();
    float pf = axis == 0 ? e->PreferredWidth() : e->PreferredHeight();
    float fx = axis == 0 ? e->FlexibleWidth() : e->FlexibleHeight();
    // Negative values mean unset and leave the measured size alone; zero is a real override.
    if (mn >= 0) s.Min = mn;
    if (pf >= 0) s.Preferred = pf;
    if (fx >= 0) s.Flexible = fx;
  }
  // The shrinking in Arrange relies on preferred being at least the minimum: min 80 with preferred
  // 50 becomes 80.
  s.Preferred = std::max(s.Preferred, s.Min);
  return s;
}

// [SECTION] LayoutGroup

namespace {
// A child's size along an axis from its own settings (the group does not control that axis).
float CurrentSize(const Node& child, const Node& parent, int axis) {
  const RectTransform& rt = child.Rect();
  float span = At(rt.AnchorMax(), axis) - At(rt.AnchorMin(), axis);
  (void)parent;
  // After Arrange has pinned both anchors to one point, the span is zero and the size delta alone
  // is read back, so repeated passes keep the same size.
  return At(rt.SizeDelta(), axis) + (span != 0 ? span * At(parent.Rect().GetRect().Size(), axis) : 0);
}

struct Item {
  Node* node;
  LayoutSizes main, cross;
};
}  // namespace

LayoutSizes LayoutGroup::SizesAlong(int axis) const {
  const Node& node = GetNode();
  int main = _vertical ? 1 : 0;
  bool control = axis == 0 ? _controlWidth : _controlHeight;
  bool expand = axis == 0 ? _expandWidth : _expandHeight;
  float pad = axis == 0 ? _padding.Left + _padding.Right : _padding.Top + _padding.Bottom;
  LayoutSizes total;
  int count = 0;
  for (const auto& child : node.Children()) {
    if (IgnoredByLayout(*child)) continue;
    LayoutSizes s;
    if (control) {
      // SizesOf calls back into SizesAlong when the child is itself a group, so nested groups are
      // measured from the leaves up.
      s = SizesOf(*child, axis, axis == 1 ? WidthHint(*child) : -1.0f);
      // Forced expansion gives a weight of at least 1 and leaves a larger weight as it is.
      if (expand) s.Flexible = std::max(s.Flexible, 1.0f);
    } else {
      s.Min = s.Preferred = CurrentSize(*child, node, axis);
    }
    // Children add up along the group's direction, while across it the largest one decides.
    if (axis == main) {
      total.Min += s.Min;
      total.Preferred += s.Preferred;
      total.Flexible += s.Flexible;
    } else {
      total.Min = std::max(total.Min, s.Min);
      total.Preferred = std::max(total.Preferred, s.Preferred);
      total.Flexible = std::max(total.Flexible, s.Flexible);
    }
    ++count;
  }
  // Three children of 50 with spacing 10 and padding 5 on both sides prefer 150 + 20 + 10 = 180.
  if (axis == main && count > 1) {
    total.Min += _spacing * (count - 1);
    total.Preferred += _spacing * (count - 1);
  }
  total.Min += pad;
  total.Preferred += pad;
  return total;
}

// The width a child will get from this group, for measuring the height of wrapped text.
float LayoutGroup::WidthHint(const Node& child) const {
  if (!_vertical || !_controlWidth) return CurrentSize(child, GetNode(), 0);
  float inner = GetNode()._rect._rect.width - _padding.Left - _padding.Right;
  if (_expandWidth) return std::max(0.0f, inner);
  LayoutSizes w = SizesOf(child, 0);
  // The same clamp as Arrange applies across a column without forced expansion, so the measured
  // height matches the width the child will receive.
  return std::max(w.Min, std::min(w.Preferred, inner));
}

void LayoutGroup::Arrange() const {
  const Node& node = GetNode();
  // Already final for this pass: the node's rect is computed before its children are arranged.
  const Rect& r = node._rect._rect;
  int main = _vertical ? 1 : 0, cross = 1 - main;
  bool controlMain = main == 0 ? _controlWidth : _controlHeight;
  bool controlCross = cross == 0 ? _controlWidth : _controlHeight;
  bool expandMain = main == 0 ? _expandWidth : _expandHeight;
  bool expandCross = cross == 0 ? _expandWidth : _expandHeight;

  std::vector<Item> items;
  for (const auto& child : node.Children()) {
    if (IgnoredByLayout(*child)) continue;
    Item it{child.get(), {}, {}};
    // Heights may depend on widths (wrapped text): a column knows its children's widths first;
    // a row measures heights once the widths are shared out, below.
    if (controlMain) {
      it.main = SizesOf(*child, main, main == 1 ? WidthHint(*child) : -1.0f);
    } else {
      // With minimum equal to preferred, an uncontrolled child is never shrunk.
      it.main.Min = it.main.Preferred = CurrentSize(*child, node, main);
    }
    if (expandMain) it.main.Flexible = std::max(it.main.Flexible, 1.0f);
    if (!controlCross) it.cross.Min = it.cross.Preferred = CurrentSize(*child, node, cross);
    items.push_back(it);
  }
  // Besides saving work, this keeps the unsigned items.size() - 1 below from wrapping around.
  if (items.empty()) return;
  // Only the order changes; padding and alignment keep their sides.
  if (_reverse) std::reverse(items.begin(), items.end());

  float padMainStart = main == 0 ? _padding.Left : _padding.Top;
  float padMainSum = main == 0 ? _padding.Left + _padding.Right : _padding.Top + _padding.Bottom;
  float padCrossStart = cross == 0 ? _padding.Left : _padding.Top;
  float padCrossSum = cross == 0 ? _padding.Left + _padding.Right : _padding.Top + _padding.Bottom;
  float innerMain = At(r.Size(), main) - padMainSum - _spacing * (items.size() - 1);
  float innerCross = At(r.Size(), cross) - padCrossSum;

  float sumMin = 0, sumPref = 0, sumFlex = 0;
  for (const Item& it : items) {
    sumMin += it.main.Min;
    sumPref += it.main.Preferred;
    sumFlex += it.main.Flexible;
  }
  // Sizes along the main axis: shrink from preferred towards min when short of room; share any
  // room left by flexible weight. A slot is the room given to a child; without control the child
  // keeps its size inside its slot.
  std::vector<float> slot(items.size()), size(items.size());
  float t = 1;
  // Two children with min 50 and preferred 100 in a room of 150 give t = (150 - 100) / (200 - 100)
  // = 0.5, so each gets 75. Below the sum of minimums t stays 0 and the children overflow. The
  // test sumPref > sumMin also prevents a division by zero.
  if (controlMain && innerMain < sumPref && sumPref > sumMin)
    t = std::clamp((innerMain - sumMin) / (sumPref - sumMin), 0.0f, 1.0f);
  float used = 0;
  for (std::size_t i = 0; i < items.size(); ++i) {
    size[i] = controlMain ? items[i].main.Min + t * (items[i].main.Preferred - items[i].main.Min) : items[i].main.Preferred;
    slot[i] = size[i];
    used += slot[i];
  }
  float extra = innerMain - used;
  if (extra > 0 && sumFlex > 0) {
    for (std::size_t i = 0; i < items.size(); ++i) {
      // Spare room of 60 with weights 1 and 2 is shared as 20 and 40.
      float share = extra * items[i].main.Flexible / sumFlex;
      slot[i] += share;
      if (controlMain) size[i] += share;
    }
    // The slots now fill the room, so alignment has nothing left to shift the whole block by.
    used = innerMain;
  }
  // Measured only now because a row's wrapped labels need their final widths, held in size[i], to
  // know their heights.
  if (controlCross)
    for (std::size_t i = 0; i < items.size(); ++i)
      items[i].cross = cross == 1 ? SizesOf(*items[i].node, 1, size[i]) : SizesOf(*items[i].node, 0);
  float mainFrac = main == 0 ? HorizontalFraction(_alignment) : VerticalFractionFromTop(_alignment);
  float crossFrac = cross == 0 ? HorizontalFraction(_alignment) : VerticalFractionFromTop(_alignment);
  // Leftover room moves the block by the alignment fraction. When the children overflow, the clamp
  // keeps the first one at the start padding.
  float cursor = padMainStart + std::max(0.0f, innerMain - used) * mainFrac;

  for (std::size_t i = 0; i < items.size(); ++i) {
    Node& child = *items[i].node;
    float crossSize = items[i].cross.Preferred;
    if (controlCross) {
      crossSize = expandCross ? innerCross : std::max(items[i].cross.Min, std::min(items[i].cross.Preferred, innerCross));
      // A child's minimum beats the available room, so it may stick out of the group.
      if (expandCross) crossSize = std::max(crossSize, items[i].cross.Min);
    }
    // Places a child that did not grow with its slot: size 40 in a slot of 100 at fraction 0.5
    // starts 30 further on.
    float mainPos = cursor + (slot[i] - size[i]) * mainFrac;  // from the start edge (left or top)
    float crossPos = padCrossStart + (innerCross - crossSize) * crossFrac;
    // Distances from the left and from the top, turned into a rect in the group's y-up space.
    float left = main == 0 ? mainPos : crossPos;
    float top = main == 0 ? crossPos : mainPos;
    float w = main == 0 ? size[i] : crossSize;
    float h = main == 0 ? crossSize : size[i];
    // With r.y = -100, height 200, top 10 and h 30, the child's bottom edge is at 60.
    Vec2 childMin{r.x + left, r.y + r.height - top - h};
    RectTransform& rt = child._rect;
    // Both anchors go to the group's top-left corner, so the size delta is the full size and the
    // anchored position is the pivot's offset from that corner. Place then rebuilds exactly this
    // rect.
    rt._anchorMin = rt._anchorMax = {0, 1};
    rt._sizeDelta = {w, h};
    rt._anchoredPosition = childMin + Scale(rt._pivot, {w, h}) - Vec2{r.x, r.y + r.height};
    cursor += slot[i] + _spacing;
  }
}

// The setters do not compare with the old value, so even setting the same one marks the layout
// dirty.
void LayoutGroup::Changed() { MarkLayoutDirty(); }
void LayoutGroup::SetPadding(Padding p) { _padding = p; Changed(); }
void LayoutGroup::SetSpacing(float s) { _spacing = s; Changed(); }
void LayoutGroup::SetChildAlignment(TextAnchor a) { _alignment = a; Changed(); }
void LayoutGroup::SetReverseArrangement(bool v) { _reverse = v; Changed(); }
void LayoutGroup::SetChildControl(bool width, bool height) { _controlWidth = width; _controlHeight = height; Changed(); }
void LayoutGroup::SetChildForceExpand(bool width, bool height) { _expandWidth = width; _expandHeight = height; Changed(); }

// [SECTION] Setters of the layout components

void LayoutElement::SetMinWidth(float v) { _minWidth = v; MarkLayoutDirty(); }
void LayoutElement::SetMinHeight(float v) { _minHeight = v; MarkLayoutDirty(); }
void LayoutElement::SetPreferredWidth(float v) { _prefWidth = v; MarkLayoutDirty(); }
void LayoutElement::SetPreferredHeight(float v) { _prefHeight = v; MarkLayoutDirty(); }
void LayoutElement::SetFlexibleWidth(float v) { _flexWidth = v; MarkLayoutDirty(); }
void LayoutElement::SetFlexibleHeight(float v) { _flexHeight = v; MarkLayoutDirty(); }
// An ignored child takes no slot and keeps its own anchors, but it is still placed in the parent's
// rect.
void LayoutElement::SetIgnoreLayout(bool v) { _ignore = v; MarkLayoutDirty(); }
void ContentSizeFitter::SetHorizontalFit(Fit fit) { _horizontal = fit; MarkLayoutDirty(); }
void ContentSizeFitter::SetVerticalFit(Fit fit) { _vertical = fit; MarkLayoutDirty(); }
void AspectRatioFitter::SetAspectMode(Mode mode) { _mode = mode; MarkLayoutDirty(); }
// Stored unchecked; Fit leaves the size alone for a ratio that is not positive and finite.
void AspectRatioFitter::SetAspectRatio(float ratio) { _ratio = ratio; MarkLayoutDirty(); }

}  // namespace platform::toolkit
