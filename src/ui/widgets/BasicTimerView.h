#pragma once
// A countdown shown as one text: hours, minutes and seconds of the day part by default.
#include <string>

#include "platform/toolkit/NodeRef.h"
#include "ui/widgets/BaseCountDownView.h"

class BasicTimerView : public BaseCountDownView {
public:
  platform::toolkit::NodeRef TextRef;  // a Label
  std::string Format = "hh\\:mm\\:ss";

  void UpdateTimers(double secondsLeft) override;
};
