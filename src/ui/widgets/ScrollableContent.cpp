/*
 * Sets the alpha of the arrows from the scroll position and the sizes of viewport and content.
 * Awake subscribes ScrollRectValueChange to the scroll view, OnEnable calls it once after a short
 * delay, and OnDestroy unsubscribes. The scroll view is looked up again on each use, and the work
 * is skipped when it is gone.
 */
#include "ui/widgets/ScrollableContent.h"

#include <algorithm>

#include "platform/toolkit/CanvasGroup.h"
#include "platform/toolkit/Node.h"
#include "platform/toolkit/ScrollView.h"
#include "platform/tween/Tweener.h"

namespace tk = platform::toolkit;

namespace {

tk::ScrollView* ScrollOf(const tk::NodeRef& ref) {
  tk::Node* node = ref.Get();
  return node ? node->Get<tk::ScrollView>() : nullptr;
}

void SetAlpha(const tk::NodeRef& ref, float alpha) {
  tk::Node* node = ref.Get();
  if (auto* group = node ? node->Get<tk::CanvasGroup>() : nullptr) group->SetAlpha(alpha);
}

}  // namespace

void ScrollableContent::Awake() {
  if (tk::ScrollView* scroll = ScrollOf(ScrollRectRef))
    _listener = scroll->OnValueChanged().Add([this](tk::Vec2 position) { ScrollRectValueChange(position); });
}

void ScrollableContent::OnDestroy() {
  // The listener captures this, so it must not stay on a scroll view that outlives the component.
  if (tk::ScrollView* scroll = ScrollOf(ScrollRectRef)) scroll->OnValueChanged().Remove(_listener);
}

void ScrollableContent::OnEnable() {
  if (!ScrollOf(ScrollRectRef)) return;
  // After the layout of the first frames, so the arrows are right before the player scrolls.
  Invoke("InvokedScrollRectValueChange", 0.1, [this] {
    if (tk::ScrollView* scroll = ScrollOf(ScrollRectRef)) ScrollRectValueChange(scroll->NormalizedPosition());
  });
}

void ScrollableContent::ScrollRectValueChange(tk::Vec2 position) {
  tk::ScrollView* scroll = ScrollOf(ScrollRectRef);
  if (!scroll) return;
  const tk::Vec2 container = scroll->ViewportSize();
  const tk::Vec2 content = scroll->ContentSize();
  // A zero threshold shows an arrow fully as soon as there is anything to scroll to.
  auto fade = [this](float share) {
    if (ArrowFadeThreshold <= 0) return share > 0 ? 1.0f : 0.0f;
    // With a threshold of 0.1, a share of 0.05 gives alpha 0.5, and 0.1 or more gives 1.
    return std::clamp(share / ArrowFadeThreshold, 0.0f, 1.0f);
  };
  if (HasLeftRightFadeArrows) {
    const bool wider = content.x > container.x;
    // The share is the distance from the edge the arrow points to: at x = 0.95 the left arrow is
    // fully shown and the right one is at half alpha. Content that fits hides both, whatever the
    // position.
    SetAlpha(LeftArrow, wider ? fade(position.x) : 0);
    SetAlpha(RightArrow, wider ? fade(1 - position.x) : 0);
  }
  if (HasUpDownFadeArrows) {
    const bool taller = content.y > container.y;
    SetAlpha(DownArrow, taller ? fade(position.y) : 0);
    SetAlpha(UpArrow, taller ? fade(1 - position.y) : 0);
  }
}

void ScrollableContent::TopButton() {
  tk::ScrollView* scroll = ScrollOf(ScrollRectRef);
  if (!scroll) return;
  tk::NodeRef ref = ScrollRectRef;
  // The target 1 is the top, reached in 0.3 seconds from the present position. The callback holds
  // its own copy of the reference and checks it on each step, as the view may go during the tween.
  platform::Tweens().Value(this, scroll->VerticalNormalizedPosition(), 1, 0.3f, [ref](float y) {
    if (tk::ScrollView* s = ScrollOf(ref)) s->SetVerticalNormalizedPosition(y);
  });
}
