#pragma once
// A badge with a count: it pops in when the count rises from zero, pulses on every other change,
// shrinks away at zero (still showing the old number while it goes) and pulses again every
// IdleAnimationTimeOut seconds while it rests with a count.
#include <cstdint>

#include "platform/engine/Component.h"
#include "platform/toolkit/NodeRef.h"
#include "platform/tween/Tweener.h"

class NotificationIconView : public platform::Component {
public:
  enum class AnimationType : std::int32_t { Hide = 0, Show = 1, Pulse = 2, Idle = 3 };
  static constexpr float _animationLength = 0.5f;

  // Scene data.
  platform::toolkit::NodeRef NotificationRectTransform;  // its scale is animated
  platform::toolkit::NodeRef NotificationTextComponent;  // a Label, optional
  platform::Vec3 OriginalScale{0.8f, 0.8f, 1};
  platform::Vec3 LargeScale{1, 1, 1};
  AnimationType AnimationTypeOnShow = AnimationType::Show;
  float IdleAnimationTimeOut = 5;

  virtual float AddNotification();
  virtual float SubtractNotification();
  // The animation's length when the count changed, 0 when it did not.
  virtual float UpdateNotification(std::int32_t newNotifications);
  virtual void StartAnimation();

  std::int32_t CurrentNotifications() const { return _currentNotifications; }
  AnimationType CurrentAnimation() const { return _currentAnimation; }

protected:
  void Update() override;
  void Animate(AnimationType type);

  AnimationType _currentAnimation = AnimationType::Hide;
  bool _animationFired = false;

private:
  platform::Vec3 Scale() const;
  void SetScale(platform::Vec3 scale);

  std::int32_t _currentNotifications = 0;
  double _animationStartTime = 0;
  platform::Vec3 _scaleAtStartOfAnimation{};
};
