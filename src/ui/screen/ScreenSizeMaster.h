#pragma once
// Adapts the interface to the screen's shape: how much longer the screen is than a 16:9 frame goes to
// the buffer views, and the registered views learn whether the screen is narrow (long side below 1.4
// times the short side). Looks at the screen's resolution once a second and adapts again when it
// changed.
#include <vector>

#include "platform/engine/Component.h"
#include "platform/toolkit/Vec2.h"

class INarrowScreenView;
class WideScreenBufferView;

class ScreenSizeMaster : public platform::Component {
public:
  static constexpr float kFrameAspect = 1.78f;
  static constexpr float kNarrowAspect = 1.4f;

  // Scene data.
  bool PortraitOrientation = true;
  std::vector<WideScreenBufferView*> BufferViews;
  std::vector<INarrowScreenView*> NarrowScreenViews;

  static inline float BufferSize = 0;  // pixels, from the last update
  static bool IsNarrow();

  void CalculateAndUpdateScreens();

protected:
  void Update() override;

private:
  static inline bool _portraitOrientation = true;
  double _timerForScreenResolutionChangeCheck = 0;
  platform::toolkit::Vec2 _resolution{};
};
