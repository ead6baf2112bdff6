#pragma once
// A countdown with a day count: the days in their own text (shown only while there are any), the rest
// as "hh:mm:ss", and a helper word naming the largest unit left ("hours", "minutes", "seconds").
#include "platform/toolkit/NodeRef.h"
#include "ui/widgets/BaseCountDownView.h"

class TranslateText;

class TimerViewWithDays : public BaseCountDownView {
public:
  // Scene data.
  platform::toolkit::NodeRef HoursTextRef;       // Label
  platform::toolkit::NodeRef DaysTextContainer;  // optional
  platform::toolkit::NodeRef DaysTextRef;        // Label
  TranslateText* HoursHelperTextRef = nullptr;
  platform::toolkit::NodeRef DaysHelperTextRef;  // scene text, left as it is

  void UpdateTimers(double secondsLeft) override;
};
