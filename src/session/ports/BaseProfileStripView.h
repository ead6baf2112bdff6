#pragma once
// The profile strip (coins, XP, level) above the menus.
class BaseProfileStripView {
public:
  virtual ~BaseProfileStripView() = default;
  // Shows the current player record at once, without the count-up animation.
  virtual void HardSetPlayerData() = 0;
};
