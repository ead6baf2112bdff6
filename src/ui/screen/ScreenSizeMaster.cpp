/*
 * Measures the screen and passes the result to the registered views: buffer views get the extra
 * length, narrow-screen views also get the narrow flag. Update polls for a changed resolution and
 * repeats the calculation when it finds one. A changed PortraitOrientation alone does not trigger
 * it.
 */
#include "ui/screen/ScreenSizeMaster.h"

#include <algorithm>

#include "platform/device/DeviceInfo.h"
#include "platform/engine/Engine.h"
#include "ui/screen/INarrowScreenView.h"
#include "ui/screen/WideScreenBufferView.h"

namespace {

platform::toolkit::Vec2 Screen() {
  return {static_cast<float>(platform::DeviceInfo::ScreenWidth()), static_cast<float>(platform::DeviceInfo::ScreenHeight())};
}

}  // namespace

bool ScreenSizeMaster::IsNarrow() {
  const platform::toolkit::Vec2 screen = Screen();
  const float longSide = _portraitOrientation ? screen.y : screen.x;
  const float shortSide = _portraitOrientation ? screen.x : screen.y;
  // A short side of zero counts as not narrow, which also avoids the division.
  return shortSide > 0 && longSide / shortSide < kNarrowAspect;
}

void ScreenSizeMaster::CalculateAndUpdateScreens() {
  // Copied first because IsNarrow, called below, reads this copy and not the public setting.
  _portraitOrientation = PortraitOrientation;
  const platform::toolkit::Vec2 screen = Screen();
  const float longSide = PortraitOrientation ? screen.y : screen.x;
  const float shortSide = PortraitOrientation ? screen.x : screen.y;
  // With a 16:9 frame, 2400 x 1080 gives 2400 - 1920 = 480.
  BufferSize = longSide - kFrameAspect * shortSide;
  for (WideScreenBufferView* view : BufferViews)
    if (view) view->SetBufferSize(BufferSize, PortraitOrientation);
  const bool narrow = IsNarrow();
  for (INarrowScreenView* view : NarrowScreenViews)
    if (view) view->SetNarrowOrWideScreen(narrow, BufferSize);
  _resolution = screen;
}

void ScreenSizeMaster::Update() {
  const double now = GetEngine().GetClock().Time();
  // Looks at the resolution at most once in a little over a second.
  if (now - _timerForScreenResolutionChangeCheck <= 1) return;
  _timerForScreenResolutionChangeCheck = now;
  if (Screen() != _resolution) CalculateAndUpdateScreens();
}
