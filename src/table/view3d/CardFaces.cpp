/*
 * Turns a card into an index into the table's face textures. The card's location decides whether
 * the pile rule or the plain rule applies, and both count joker faces from one base, read from the
 * regular rules set on first use and kept.
 */
#include "table/view3d/CardFaces.h"

#include <algorithm>

#include "game/MavoRulesSet.h"

namespace CardFaces {

using Joker = Card::CardValue::JokerCardTypes;

std::int32_t JokerBase() {
  static const std::int32_t base = MavoRulesSet::Regular().NUM_OF_REPEATING_CARDS_TYPES();
  return base;
}

std::int32_t PlainFace(const Card::CardValue& value) {
  const std::int32_t r = JokerBase();
  switch (value.JokerMeaning) {
    case Joker::SwitchColor: return r;
    case Joker::SuperMavo: return r + 5;
    case Joker::King: return r + 10;
    default: break;
  }
  // Number and colour are clamped, so a bad value still gives an ordinary face: number 5 of colour
  // 2 is 5 + 2 x 13 = 31, and the last min keeps the result below the first joker.
  const std::int32_t number = std::clamp(value.NumericValue, 0, TEXTURES_NUM_PER_COLOR - 1);
  const std::int32_t colour = std::clamp(value.Color, 0, 3);
  return std::min(number + colour * TEXTURES_NUM_PER_COLOR, r - 1);
}

std::int32_t PileFace(const Card::CardValue& value, std::int32_t currentColor) {
  const bool coloured = currentColor >= 0 && currentColor <= 3;
  const std::int32_t r = JokerBase();
  if (value.JokerMeaning == Joker::SwitchColor) return coloured ? r + currentColor + 1 : r;
  if (value.JokerMeaning == Joker::SuperMavo) return coloured ? r + currentColor + 6 : r + 5;
  return PlainFace(value);
}

std::int32_t FaceOf(const Card& card, std::int32_t currentColor) {
  return card.Location == Card::CardLocation::Board ? PileFace(card.Value, currentColor) : PlainFace(card.Value);
}

}  // namespace CardFaces
