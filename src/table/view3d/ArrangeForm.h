#pragma once
// How a sequence of cards is laid out around its reference point. The table uses FanL2R for hands,
// RandomPileB2T for the discard pile, StackB2T for the draw stack and SpiralB2T for the deck before the
// deal.
#include <cstdint>

enum class ArrangeForm : std::int32_t {
  LineL2R = 0,
  FanL2R = 1,
  SpiralB2T = 2,
  RandomLineL2R = 3,
  RandomPileB2T = 4,
  FadeB2T = 5,
  StackB2T = 6
};
