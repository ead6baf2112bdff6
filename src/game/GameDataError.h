#pragma once
// The one error type of the game records and the rules: data that cannot be accepted. Raised for a card
// group or score sheet that does not parse in a received dictionary, a card id outside the deck, a rules
// preset that is not registered, a move that names both a card and a colour, and a move from a seat
// without a player.
//
// Such data arrives from peers (room properties, player properties, remote calls, hand-over texts). Every
// caller that handles received data must catch GameDataError and treat the input as refused: letting it
// escape would let any peer stop the host.
#include <stdexcept>

class GameDataError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};
