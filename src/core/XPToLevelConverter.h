#pragma once
// Experience points to a fractional level and back, through the scene's table and a linear rule
// beyond it. Levels[k] is the XP at which level k + 2 begins; level 1 begins at 0 XP.
#include <cstdint>
#include <vector>

#include "platform/engine/Component.h"

class XPToLevelConverter : public platform::Component {
public:
  static constexpr std::int32_t MAXIMUM_XP_STEPS_AT_HIGH_LEVELS = 500000;

  // Scene data: strictly ascending, not empty.
  std::vector<std::int32_t> Levels;

  static XPToLevelConverter* Instance;

  ~XPToLevelConverter() override;

  // Publishes this converter as Instance; reports a table that is empty or not ascending.
  void Init();

  // The whole level is the floor; the fraction is the progress toward the next level.
  float GetLevelFromXP(std::int32_t xp) const;
  // Total XP at which level + 2 begins (a player of level n reaches n + 1 at GetXPFromLevel(n - 1)).
  float GetXPFromLevel(std::int32_t level) const;

protected:
  virtual float GetLevelFromXPLargerThanList(std::int32_t xp) const;
  virtual float GetXPFromLevelLargerThanList(std::int32_t level) const;
};

// The card game's converter: 5000 XP per level beyond the table.
class MavoXPToLevelConverter : public XPToLevelConverter {
public:
  static constexpr std::int32_t MavoXPSteps = 5000;

protected:
  float GetLevelFromXPLargerThanList(std::int32_t xp) const override;
  float GetXPFromLevelLargerThanList(std::int32_t level) const override;
};
