#pragma once
// The profile strip (coins, XP, level) above the menus, as the game session calls it. The UI layer's
// BaseProfileStripView implements it.
class IProfileStripView {
public:
  virtual ~IProfileStripView() = default;
  // Shows the current player record at once, without the count-up animation.
  virtual void HardSetPlayerData() = 0;
};
