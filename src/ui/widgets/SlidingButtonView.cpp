/*
 * Slides a button between its laid-out place and one shifted by XOffset and YOffset, fading it if
 * it has a canvas group. Init records both places and moves the button outside; PlaySlideAnimation
 * calls it first, so an earlier call is optional. Without a canvas group the component's own node
 * moves and nothing fades.
 */
#include "ui/widgets/SlidingButtonView.h"

#include "platform/toolkit/CanvasGroup.h"
#include "platform/toolkit/Node.h"
#include "platform/tween/Tweener.h"
#include "ui/SceneNode.h"

namespace tk = platform::toolkit;

namespace {

tk::CanvasGroup* GroupOf(const tk::NodeRef& ref) {
  tk::Node* node = ref.Get();
  return node ? node->Get<tk::CanvasGroup>() : nullptr;
}

}  // namespace

void SlidingButtonView::Init() {
  // A second run would take the outside place for the original one and shift the button again.
  if (_inited) return;
  tk::CanvasGroup* group = GroupOf(SlidingButtonCanvasGroup);
  _slidingButtonRectTransform = group ? SlidingButtonCanvasGroup : tk::NodeRef(SceneNode::Of(Object()));
  if (group) group->SetAlpha(0);
  tk::Node* moving = _slidingButtonRectTransform.Get();
  // _inited stays false here, so the next call tries again.
  if (!moving) return;
  _slidingButtonCanvasGroupOriginalAnchoredPosition = moving->Rect().AnchoredPosition();
  // An original place of (100, 0) with XOffset -300 and YOffset 0 gives (-200, 0).
  _slidingButtonCanvasGroupOutsideScreenAnchoredPosition = _slidingButtonCanvasGroupOriginalAnchoredPosition + tk::Vec2{XOffset, YOffset};
  moving->Rect().SetAnchoredPosition(_slidingButtonCanvasGroupOutsideScreenAnchoredPosition);
  _inited = true;
}

void SlidingButtonView::PlaySlideAnimation(bool intoScreen) {
  Init();
  platform::TweenEngine& tweens = platform::Tweens();
  // Tweens still running are left to run beside the new ones.
  if (tk::CanvasGroup* group = GroupOf(SlidingButtonCanvasGroup)) {
    tk::NodeRef ref = SlidingButtonCanvasGroup;
    tweens.Value(this, group->Alpha(), intoScreen ? 1.0f : 0.0f, AnimationDuration, [ref](float alpha) {
      if (tk::CanvasGroup* g = GroupOf(ref)) g->SetAlpha(alpha);
    });
  }
  tk::Node* moving = _slidingButtonRectTransform.Get();
  if (!moving) return;
  // Starting from the present place lets a slide that is reversed halfway turn round without a
  // jump.
  const tk::Vec2 from = moving->Rect().AnchoredPosition();
  const tk::Vec2 to = intoScreen ? _slidingButtonCanvasGroupOriginalAnchoredPosition : _slidingButtonCanvasGroupOutsideScreenAnchoredPosition;
  tk::NodeRef ref = _slidingButtonRectTransform;
  tweens.Move(this, {from.x, from.y, 0}, {to.x, to.y, 0}, AnimationDuration, [ref](const platform::Vec3& p) {
    if (tk::Node* node = ref.Get()) node->Rect().SetAnchoredPosition({p.x, p.y});
  });
}
