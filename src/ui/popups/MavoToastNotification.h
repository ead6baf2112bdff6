#pragma once
// The game's toast: its look is an animator state entered by the trigger "showNotification"; the
// animator's object is hidden again NotificationAnimationLength seconds after the latest toast.
#include "platform/toolkit/NodeRef.h"
#include "ui/popups/BaseToastNotification.h"

class MavoToastNotification : public BaseToastNotification {
public:
  platform::toolkit::NodeRef InGameNotificationAnimator;  // scene data: a node with an Animator

  platform::Routine NotificationAnimation() override;
  void HideInGameNotification();
};
