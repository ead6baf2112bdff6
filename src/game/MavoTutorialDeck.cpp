/*
 * Builds the scripted deck of the tutorial: short helpers write the faces, FixedOrder lists them,
 * and TutorialGameShuffle passes their values to the manipulator, which arranges the real cards.
 */
#include "game/MavoTutorialDeck.h"

#include "game/MavoGameDataManipulator.h"
#include "game/MavoTutorialMain.h"

namespace {

using Special = Card::CardValue::SpecialCardTypes;
using Joker = Card::CardValue::JokerCardTypes;

constexpr std::int32_t kBlue = 0, kGreen = 1, kRed = 2, kYellow = 3;

// createCard stores the face less one, so Number(kBlue, 4) has NumericValue 3. The action and
// joker helpers pass 0 and get -1.
Card Number(std::int32_t color, std::int32_t face) { return MavoTutorialMain::createCard(face, color, Special::None, Joker::None); }
Card Action(std::int32_t color, Special kind) { return MavoTutorialMain::createCard(0, color, kind, Joker::None); }
Card JokerCard(Joker kind) { return MavoTutorialMain::createCard(0, -1, Special::None, kind); }

}  // namespace

std::vector<Card> MavoTutorialDeck::FixedOrder() {
  // The order must fit the steps in MavoTutorialMain. With four hands of 8, the first 32 faces are
  // the hands and the yellow 4 at index 32 opens the board. The next six, five yellow cards and
  // the SuperMavo, are those for PlayTake6Cards, and the King after them is for PlayTakeCard.
  return {
      Number(kBlue, 4),   Number(kBlue, 8),    Action(kRed, Special::Mavo),  Number(kRed, 3),
      Number(kRed, 1),    Number(kRed, 7),     Action(kGreen, Special::Plus), Number(kGreen, 9),
      Number(kBlue, 1),   Number(kRed, 9),     Action(kRed, Special::TwoPlus), JokerCard(Joker::SwitchColor),
      Action(kYellow, Special::SwitchDirection), Number(kRed, 1), Number(kBlue, 3), Number(kRed, 8),
      Number(kBlue, 5),   Action(kRed, Special::Stop), Action(kGreen, Special::TwoPlus), Number(kYellow, 5),
      Number(kBlue, 9),   Number(kYellow, 9),  Number(kGreen, 4),            Number(kRed, 5),
      Number(kGreen, 5),  Action(kBlue, Special::TwoPlus), Number(kYellow, 1), Action(kGreen, Special::SwitchDirection),
      Number(kYellow, 1), Number(kGreen, 3),   Number(kRed, 6),              Action(kBlue, Special::Stop),
      Number(kYellow, 4), Number(kYellow, 4),  Number(kYellow, 7),           Number(kYellow, 9),
      Number(kYellow, 3), Number(kYellow, 6),  JokerCard(Joker::SuperMavo),  JokerCard(Joker::King),
      JokerCard(Joker::King),
  };
}

void MavoTutorialDeck::TutorialGameShuffle(MavoGameData& gameData, MavoGameDataManipulator& manipulator) {
  const MavoRulesSet& rules = MavoGameDataManipulator::GetCurrnetRulesSet(gameData);
  // The deal has already shuffled at random; renumbering first undoes that, so the cards not
  // listed come out the same every time.
  for (std::size_t i = 0; i < gameData.Cards.size(); ++i) gameData.Cards[i].SetID(static_cast<std::int32_t>(i), rules);
  std::vector<Card::CardValue> order;
  for (const Card& pattern : FixedOrder()) order.push_back(pattern.Value);
  manipulator.ShuffleByOrder(gameData.Cards, order);
}
