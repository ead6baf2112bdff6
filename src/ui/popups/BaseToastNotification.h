#pragma once
// The toast: shows every untitled request as a short message that slides across the screen while it
// fades in and, towards the end, out. It has no open state and is never listed by the manager; each
// request restarts it. Its object stays active (the message is transparent between toasts).
#include "platform/crypto/Curve.h"
#include "platform/engine/Routine.h"
#include "platform/toolkit/NodeRef.h"
#include "platform/toolkit/Vec2.h"
#include "ui/popups/BasePopupView.h"

class TranslateText;

class BaseToastNotification : public BasePopupView {
public:
  // Scene data.
  TranslateText* NotificationText = nullptr;
  platform::toolkit::NodeRef NotificationRectTransform;  // its anchored position moves
  platform::toolkit::NodeRef NotificationCanvasGroup;    // its CanvasGroup's alpha fades
  platform::Curve NotificationAnimationCurve = platform::Curve::EaseInOut(0, 0, 1, 1);
  float NotificationAnimationMoveDistance = 0.1f;  // a fraction of the screen width
  float NotificationAnimationLength = 3;
  float NotificationFadeAnimationMultiplier = 0.2f;
  float NotificationFadeAnimationDelayMultiplier = 0.2f;
  platform::toolkit::Vec2 _notificationOriginalPosition{};  // the resting place; set in the scene

  // The message: ContentKey with its replacers, and a second line from ContentAfterKey without any.
  void Fill(const PopupData& popupData) override;
  // Starts the animation; always true.
  bool ShowPopup() override;

  virtual platform::Routine NotificationAnimation();

protected:
  int _notificationAppearTweenUniqueID = 0;
  int _notificationMoveTweenUniqueID = 0;
  int _notificationDisappearTweenUniqueID = 0;
};
