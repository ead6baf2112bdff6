#pragma once
// A badge whose pulses (and its show) sweep a glint across it once, on their first frame.
#include "ui/widgets/NotificationIconView.h"

class ShineView;

class NotificationIconWithShineView : public NotificationIconView {
public:
  float ShineDelay = 0;
  ShineView* ShineViewRef = nullptr;

  float UpdateNotification(std::int32_t newNotifications) override;
  void StartAnimation() override;
};
