#pragma once
// Marks a node as a canvas: a root of drawing and hit testing with a sorting order. A root canvas
// (created by Stage::CreateCanvas) fills the screen: its rect is the screen size divided by its
// scale factor (see CanvasScaler) and its world matrix flips y. A nested canvas with
// OverrideSorting draws (and takes input) in its own sorting order instead of its parent's, which
// is how a popup placed deep in a tree still goes over everything else.
//
// Order: canvases sort by (SortingOrder, order of appearance in a depth-first walk of the
// stage's roots); within one canvas nodes go in tree order (parents before children, siblings by
// index). Drawing walks that order forwards, hit testing backwards.
#include "platform/toolkit/Component.h"
#include "platform/toolkit/Vec2.h"

namespace platform::toolkit {

class Canvas : public ComponentOf<Canvas> {
public:
  Canvas() = default;
  // A copy belongs to no stage until one adopts it.
  Canvas(const Canvas& o)
      : ComponentOf<Canvas>(o), _sortingOrder(o._sortingOrder), _overrideSorting(o._overrideSorting) {}

  int SortingOrder() const { return _sortingOrder; }
  void SetSortingOrder(int order) { _sortingOrder = order; }
  bool OverrideSorting() const { return _overrideSorting; }
  void SetOverrideSorting(bool value) { _overrideSorting = value; }

  // Canvas units -> screen pixels (1 when there is no CanvasScaler, or for nested canvases: they
  // inherit the root's scale through the world matrix).
  float ScaleFactor() const;
  bool IsRootCanvas() const;
  // The screen a root canvas covers, in pixels (set by its Stage).
  Vec2 ScreenSize() const { return _screenSize; }

private:
  friend class Stage;
  Vec2 _screenSize{1080, 1920};
  class Stage* _stage = nullptr;  // set on root canvases of a stage
  int _sortingOrder = 0;
  bool _overrideSorting = false;
};

}  // namespace platform::toolkit
