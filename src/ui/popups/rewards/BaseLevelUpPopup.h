#pragma once
// The level-up popup: announces the new level and offers to collect the level-up coins or to double
// them with a rewarded video. It only reports; the flow controller credits the reward.
#include <cstdint>
#include <string>

#include "core/Event.h"
#include "ui/popups/BasePopupView.h"

namespace platform::toolkit {
class Label;
}

class BaseLevelUpPopup : public BasePopupView {
public:
  // The shop service's place of a rewarded video for the level-up reward (its LevelUpReward).
  static constexpr std::int32_t LevelUpRewardLocation = 1;

  platform::toolkit::Label* LevelUpText = nullptr;

  Event<> ELevelUpPopupClosed;
  Event<std::int32_t> ELevelUpDoubleRewardPressed;

  // reward: the coins as text; not shown.
  virtual void Fill(std::int32_t level, const std::string& reward);
  virtual void LevelUpContinuePressed();
  void LevelUpDoubleRewardPressed();
  bool ShowPopup() override;
  using BasePopupView::Fill;

protected:
  void ShowLevel(std::int32_t level);
};
