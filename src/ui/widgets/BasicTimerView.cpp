/*
 * Writes the remaining time into a Label using Format, and does nothing when the node or its Label
 * is absent.
 */
#include "ui/widgets/BasicTimerView.h"

#include "platform/toolkit/Label.h"
#include "platform/toolkit/Node.h"
#include "ui/widgets/TimeSpanFormat.h"

void BasicTimerView::UpdateTimers(double secondsLeft) {
  platform::toolkit::Node* node = TextRef.Get();
  if (auto* label = node ? node->Get<platform::toolkit::Label>() : nullptr) label->SetText(FormatTimeSpan(secondsLeft, Format));
}
