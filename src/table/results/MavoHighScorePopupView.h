#pragma once
// The new high score at the end of a game with rounds: confetti after a moment, a sound, and a close of
// its own.
#include <string>

#include "table/results/ResultPopupView.h"

namespace platform::toolkit {
class Label;
}
class StarParticlesView;

class MavoHighScorePopupView : public ResultPopupView {
public:
  static constexpr const char* kDelayedStarExplosion = "DelayedStarExplosion";
  static constexpr const char* kDelayedClose = "DelayedClose";
  static constexpr float ExtraCloseSec = 2;  // the popup closes CloseDelay + this after it opens

  // Scene settings; every object may be absent.
  platform::toolkit::Label* HighScoreText = nullptr;
  float StarExplosionDelay = 0.3f;
  float CloseDelay = 1;
  StarParticlesView* StarParticlesViewRef = nullptr;

  // highScore is shown as given (the caller formats it).
  void Activate(const std::string& highScore);
  void DelayedStarExplosion();
  void DelayedClose();
};
