#pragma once
// The "+120" label that flies off the profile strip's score when points were gained. Its object plays
// the label's animation while shown; the animation ends by calling EndAnimation (after
// AnimationDuration when no animator event does it first).
#include <cstdint>

#include "core/Event.h"
#include "platform/engine/Component.h"

namespace platform::toolkit {
class Label;
}

class MavoAddedScoreAnimationView : public platform::Component {
public:
  platform::toolkit::Label* ScoreText = nullptr;
  float AnimationDuration = 1.5f;  // seconds; scene data
  Event<> EAnimationEnded;

  void StartAnimation(std::int32_t score);
  void EndAnimation();
};
