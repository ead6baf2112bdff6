#pragma once
// The debug console's preset hands (debug builds only): the host deals them instead of a random deal.
#include <vector>

#include "game/MavoHostRules.h"

class CardTestUtil {
public:
  using TestHandWithRandom = MavoDealOptions::TestHandWithRandom;
  using TestHand = MavoDealOptions::TestHand;

  virtual ~CardTestUtil() = default;

  // One hand per qualified player in list order; empty when no preset is set.
  virtual std::vector<TestHand> TestHands() const = 0;
};
