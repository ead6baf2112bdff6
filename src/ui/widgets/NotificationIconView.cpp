/*
 * Turns changes of a count into timed scale animations. UpdateNotification picks the animation,
 * Animate notes its start time and the scale at that moment, and Update derives the scale from the
 * elapsed time until the badge goes idle. A new badge begins in Hide, so it settles at scale zero.
 * Update also calls StartAnimation, where _animationFired lets an override act once per run.
 */
#include "ui/widgets/NotificationIconView.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/InvariantFormat.h"
#include "platform/engine/Engine.h"
#include "platform/toolkit/Label.h"
#include "platform/toolkit/Node.h"

namespace {

platform::Vec3 Lerp(platform::Vec3 a, platform::Vec3 b, float t) {
  return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
}

}  // namespace

float NotificationIconView::AddNotification() { return UpdateNotification(_currentNotifications + 1); }

float NotificationIconView::SubtractNotification() {
  // Stops at zero, so the count can't go negative this way.
  if (_currentNotifications <= 0) return 0;
  return UpdateNotification(_currentNotifications - 1);
}

float NotificationIconView::UpdateNotification(std::int32_t newNotifications) {
  if (newNotifications == _currentNotifications) return 0;
  AnimationType type;
  if (newNotifications > _currentNotifications)
    type = _currentNotifications <= 0 ? AnimationTypeOnShow : AnimationType::Pulse;
  else
    type = newNotifications <= 0 ? AnimationType::Hide : AnimationType::Pulse;
  // Going from 0 to 1 plays AnimationTypeOnShow, 1 to 2 or 2 to 1 Pulse, and 1 to 0 Hide. The
  // count is stored last because this choice and the label both need the old one.
  Animate(type);
  if (platform::toolkit::Node* node = NotificationTextComponent.Get())
    if (auto* label = node->Get<platform::toolkit::Label>())
      // At zero the old number stays while the badge shrinks away.
      label->SetText(InvariantFormat::GroupedNumberOrEmpty(newNotifications == 0 ? _currentNotifications : newNotifications));
  _currentNotifications = newNotifications;
  return _animationLength;
}

void NotificationIconView::StartAnimation() { _animationFired = true; }

void NotificationIconView::Animate(AnimationType type) {
  if (type == _currentAnimation) return;  // a running animation is not restarted
  _animationStartTime = GetEngine().GetClock().Time();
  _scaleAtStartOfAnimation = Scale();
  _currentAnimation = type;
}

platform::Vec3 NotificationIconView::Scale() const {
  const platform::toolkit::Node* node = NotificationRectTransform.Get();
  if (!node) return {};
  const platform::toolkit::Vec2 s = node->Rect().LocalScale();
  return {s.x, s.y, 1};
}

void NotificationIconView::SetScale(platform::Vec3 scale) {
  if (platform::toolkit::Node* node = NotificationRectTransform.Get()) node->Rect().SetLocalScale({scale.x, scale.y});
}

void NotificationIconView::Update() {
  const double now = GetEngine().GetClock().Time();
  // The wait runs from the start of the last animation: with 5 seconds and a 0.5 second pulse, the
  // badge rests for 4.5.
  if (_currentAnimation == AnimationType::Idle && _currentNotifications > 0 &&
      now - _animationStartTime >= IdleAnimationTimeOut) {
    Animate(AnimationType::Pulse);
    return;
  }
  const float t = static_cast<float>((now - _animationStartTime) / _animationLength);
  const float c = std::clamp(t, 0.0f, 1.0f);
  switch (_currentAnimation) {
    case AnimationType::Hide: SetScale(Lerp(_scaleAtStartOfAnimation, {0, 0, 0}, c)); break;
    case AnimationType::Show: SetScale(Lerp(_scaleAtStartOfAnimation, OriginalScale, c)); break;
    case AnimationType::Pulse:
      // The sine rises and falls within one run: t = 0.25 gives about 0.71, so a scale of 0.8 +
      // 0.2 * 0.71 = 0.94, and t = 0.5 gives LargeScale. Past t = 1 it turns negative, and the
      // clamp makes the last frame land on OriginalScale.
      SetScale(Lerp(OriginalScale, LargeScale, std::clamp(static_cast<float>(std::sin(std::numbers::pi * t)), 0.0f, 1.0f)));
      break;
    case AnimationType::Idle: break;
  }
  StartAnimation();
  if (t >= 1 || _currentAnimation == AnimationType::Idle) {
    if (t >= 1) _currentAnimation = AnimationType::Idle;
    _animationFired = false;
  }
}
