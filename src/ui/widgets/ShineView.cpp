/*
 * Moves a glint from its rest place to a target place according to the clock. SetUpNextFrame
 * measures both places, StartShining and DoShine set the start time, and Update moves the glint
 * while _shouldShine holds and puts it back afterwards.
 */
#include "ui/widgets/ShineView.h"

#include <algorithm>

#include "platform/engine/Engine.h"
#include "platform/toolkit/Node.h"
#include "ui/SceneNode.h"

double ShineView::Now() const { return GetEngine().GetClock().Time(); }

void ShineView::OnEnable() { StartRoutine(SetUpNextFrame()); }

// One frame after activation the layout has placed the glint.
platform::Routine ShineView::SetUpNextFrame() {
  co_await platform::NextFrame{};
  platform::toolkit::Node* shine = ShineRectTransform.Get();
  if (!shine) co_return;
  // Measured once: on a later enable the glint may still stand where a sweep left it, and that
  // must not become the rest place.
  if (!_inited) {
    _originalShineAnchoredPos = shine->Rect().AnchoredPosition();
    const platform::toolkit::Node* own = SceneNode::Of(Object());
    const float width = own ? own->Rect().Size().x : 0;
    // With the default minimum of 100, a width of 50 gives 200 and a width of 20 gives 100.
    const float distance = std::max(MinimumShineDistance, 4 * width);
    _targetShineAnchoredPos = _originalShineAnchoredPos + platform::toolkit::Vec2{ShineLeftToRight ? distance : -distance, 0};
    _inited = true;
  }
  Place(_originalShineAnchoredPos);
}

void ShineView::Place(platform::toolkit::Vec2 position) {
  if (platform::toolkit::Node* shine = ShineRectTransform.Get()) shine->Rect().SetAnchoredPosition(position);
}

void ShineView::StartShining(float interval, float delay) {
  _interval = interval;
  _shouldShine = true;
  _startTime = Now() + delay;
}

// Leaves _interval as it is, so the sweep is a single one unless StartShining has set an interval
// that StopShining has not cleared.
void ShineView::DoShine(float delay) {
  _shouldShine = true;
  _startTime = Now() + delay;
}

void ShineView::CancelShine() {
  _shouldShine = false;
  _startTime = -AnimationTime;
}

void ShineView::StopShining() {
  _shouldShine = false;
  _interval = 0;
}

void ShineView::Update() {
  const double now = Now();
  if (_shouldShine && now > _startTime) {
    const double t = now - _startTime;
    if (t <= AnimationTime) {
      const float f = AnimationTime > 0 ? std::clamp(static_cast<float>(t / AnimationTime), 0.0f, 1.0f) : 1.0f;
      Place(_originalShineAnchoredPos + (_targetShineAnchoredPos - _originalShineAnchoredPos) * f);
    } else if (_interval > 0) {
      // With a sweep of 0.6 seconds and an interval of 2, a start at 10 ends at 10.6 and the next
      // begins at about 12.6.
      _startTime = now + _interval;
    } else {
      _shouldShine = false;
    }
  } else if (!_shouldShine && _inited) {
    Place(_originalShineAnchoredPos);
  }
}
