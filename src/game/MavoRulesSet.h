#pragma once
// The deck and deal of one rules preset of the card game.
#include <cstdint>

#include "game/BaseRulesSet.h"

class MavoRulesSet : public BaseRulesSet {
public:
  std::int32_t CARDS_TO_DEAL = 0;
  std::int32_t NUM_OF_COLORS = 0;
  std::int32_t NUM_OF_CARD_NUMBERS = 0;
  std::int32_t NUM_OF_REPETITIONS = 0;
  std::int32_t NUM_KINGS_TOTAL = 0;
  std::int32_t NUM_COLORCHANGER_TOTAL = 0;
  std::int32_t NUM_SUPERMAVO_TOTAL = 0;

  // Ordinary card faces: colours x card numbers.
  std::int32_t NUM_OF_REPEATING_CARDS_TYPES() const { return NUM_OF_COLORS * NUM_OF_CARD_NUMBERS; }
  // The deck size; card ids run from 0 to TOTAL_CARDS() - 1.
  std::int32_t TOTAL_CARDS() const {
    return NUM_KINGS_TOTAL + NUM_OF_COLORS * NUM_OF_CARD_NUMBERS * NUM_OF_REPETITIONS + NUM_COLORCHANGER_TOTAL +
           NUM_SUPERMAVO_TOTAL;
  }

  // The one preset: 8 cards dealt; 4 colours x 13 card numbers, twice; 2 Kings, 4 SwitchColor, 2 SuperMavo
  // (112 cards).
  static MavoRulesSet Regular() {
    MavoRulesSet rules;
    rules.CARDS_TO_DEAL = 8;
    rules.NUM_OF_COLORS = 4;
    rules.NUM_OF_CARD_NUMBERS = 13;
    rules.NUM_OF_REPETITIONS = 2;
    rules.NUM_KINGS_TOTAL = 2;
    rules.NUM_COLORCHANGER_TOTAL = 4;
    rules.NUM_SUPERMAVO_TOTAL = 2;
    return rules;
  }
};
