#pragma once
// Hand-built table positions for the computer player's tests: seat 0 to move against seat 1, every card
// id fixing its face (id = colour x 13 + number index, 104-107 SwitchColor, 108-109 SuperMavo, 110-111 King).
#include <memory>
#include <vector>

#include "game/MavoGameData.h"

namespace ai_test {

namespace card {
constexpr int Blue = 0, Green = 1, Red = 2, Yellow = 3;
// A number card by its face (1, 3 to 9); second selects the deck's second copy.
constexpr int Number(int color, int face, bool second = false) { return (second ? 52 : 0) + color * 13 + face - 1; }
constexpr int TwoPlus(int color) { return color * 13 + 1; }
constexpr int Plus(int color) { return color * 13 + 9; }
constexpr int Stop(int color) { return color * 13 + 10; }
constexpr int SwitchDirection(int color) { return color * 13 + 11; }
constexpr int Mavo(int color) { return color * 13 + 12; }
constexpr int SwitchColor = 104, SwitchColor2 = 105, SuperMavo = 108, King = 110, King2 = 111;
}  // namespace card

struct Position {
  std::vector<int> Hand;                   // seat 0, the player to move
  std::vector<int> Opponent = {card::Number(card::Yellow, 9, true), card::Number(card::Green, 9, true)};
  std::vector<int> Board;                  // bottom to top
  int CurrentColor = -1;                   // -1: the top card's colour
  bool ActiveMavo = false;                 // the previous turn ended on a Mavo
  int TwoPlusCurrentSeqLen = 0;
};

// Turn 5 of an ongoing two-player game at a four-seat table, seat 0 to move at the start of its turn.
std::unique_ptr<MavoGameData> Build(const Position& position);

}  // namespace ai_test
