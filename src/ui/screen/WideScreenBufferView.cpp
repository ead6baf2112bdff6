/*
 * Turns the signed surplus of screen length into a canvas scaling mode and two equal minimum
 * sizes, so 200 pixels with a multiplier of 1 gives each buffer 100. The two steps are
 * independent: a missing scaler does not stop the buffers, but the buffers are set only when both
 * exist.
 */
#include "ui/screen/WideScreenBufferView.h"

#include <algorithm>

#include "platform/toolkit/CanvasScaler.h"
#include "platform/toolkit/LayoutElement.h"
#include "platform/toolkit/Node.h"

namespace tk = platform::toolkit;

namespace {

tk::LayoutElement* ElementOf(const tk::NodeRef& ref) {
  tk::Node* node = ref.Get();
  return node ? node->Get<tk::LayoutElement>() : nullptr;
}

}  // namespace

void WideScreenBufferView::SetBufferSize(float totalBufferSize, bool portraitOrientation) {
  if (ChangeCanvasScaling)
    if (tk::Node* node = ParentCanvasScaler.Get())
      if (auto* scaler = node->Get<tk::CanvasScaler>()) {
        // Portrait matches the height only when there is no surplus; landscape keeps matching it
        // down to just above -50, and at -50 or less matches the width.
        const bool matchHeight = portraitOrientation ? !(totalBufferSize > 0) : totalBufferSize > -50;
        scaler->SetMatchWidthOrHeight(matchHeight ? 1.0f : 0.0f);
      }
  tk::LayoutElement* left = ElementOf(LeftBuffer);
  tk::LayoutElement* right = ElementOf(RightBuffer);
  if (!left || !right) return;
  // A negative minimum means "unset" to the layout: a squarer screen gets no buffer instead.
  const float half = std::max(0.0f, totalBufferSize * 0.5f * TotalBufferSizeMultiplier);
  for (tk::LayoutElement* buffer : {left, right}) {
    if (portraitOrientation)
      buffer->SetMinHeight(half);
    else
      buffer->SetMinWidth(half);
  }
}
