/*
 * Adds a glint to the badge's animations. The base Update calls StartAnimation frame after frame,
 * and _animationFired lets the first call through to DoShine; a change that leads to Hide stops
 * the shine.
 */
#include "ui/widgets/NotificationIconWithShineView.h"

#include "ui/widgets/ShineView.h"

float NotificationIconWithShineView::UpdateNotification(std::int32_t newNotifications) {
  const float length = NotificationIconView::UpdateNotification(newNotifications);
  if (_currentAnimation == AnimationType::Hide && ShineViewRef) ShineViewRef->StopShining();
  return length;
}

void NotificationIconWithShineView::StartAnimation() {
  const bool sweeps = _currentAnimation == AnimationType::Pulse ||
                      (_currentAnimation == AnimationTypeOnShow && AnimationTypeOnShow != AnimationType::Hide);
  if (sweeps && !_animationFired && ShineViewRef) ShineViewRef->DoShine(ShineDelay);
  _animationFired = true;
}
