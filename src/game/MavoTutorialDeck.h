#pragma once
// The fixed deck of the tutorial game: the host replaces its random shuffle with it at the tutorial's deal,
// so the hands, the first board card and the stack are the same in every tutorial game.
#include <vector>

#include "game/Card.h"
#include "game/MavoGameData.h"

class MavoGameDataManipulator;

namespace MavoTutorialDeck {

// The 41 faces that open the deck, in order; the other cards follow in id order.
std::vector<Card> FixedOrder();

// Renumbers gameData.Cards (card i gets id i and its face) and orders them by FixedOrder. Derived piles
// are stale afterwards, as after any shuffle: the deal rebuilds them.
void TutorialGameShuffle(MavoGameData& gameData, MavoGameDataManipulator& manipulator);

}  // namespace MavoTutorialDeck
