/*
 * Shows one countdown value in three places: a helper word, a day count and a clock text that
 * FormatTimeSpan writes.
 */
#include "ui/widgets/TimerViewWithDays.h"

#include <cmath>
#include <cstdint>
#include <string>

#include "core/TranslateText.h"
#include "platform/toolkit/Label.h"
#include "platform/toolkit/Node.h"
#include "ui/widgets/TimeSpanFormat.h"

namespace {

void SetText(const platform::toolkit::NodeRef& ref, const std::string& text) {
  platform::toolkit::Node* node = ref.Get();
  if (auto* label = node ? node->Get<platform::toolkit::Label>() : nullptr) label->SetText(text);
}

}  // namespace

void TimerViewWithDays::UpdateTimers(double secondsLeft) {
  const double size = std::isfinite(secondsLeft) ? std::fabs(secondsLeft) : 0;
  // Rounds as FormatTimeSpan does, so both texts roll over together: 86399.9996 gives 1 day and
  // "00:00:00".
  const auto total = static_cast<std::int64_t>(std::llround(size * 1000)) / 1000;
  const std::int64_t days = total / 86400, hours = total / 3600 % 24, minutes = total / 60 % 60;
  // Looks at the hours of the day part: 1 day and 5 minutes left reads "minutes".
  if (HoursHelperTextRef)
    HoursHelperTextRef->TranslatableTextProp().SetKey(hours > 0 ? "hours" : minutes > 0 ? "minutes" : "seconds", false);
  if (platform::toolkit::Node* container = DaysTextContainer.Get()) {
    container->SetActive(days > 0);
    SetText(DaysTextRef, std::to_string(days));
  }
  SetText(HoursTextRef, FormatTimeSpan(secondsLeft, "hh\\:mm\\:ss"));
}
