#pragma once
// Plays the local player's turns as a person would, for `mavo --headless --play` and the program's
// tests: with the cards lying still, it flicks the first card of the hand the rules accept, taps a colour
// when one is owed, and taps the stack when no card fits. Touches go through the table driver, so the
// table's own input handling decides, as with a finger.
#include <memory>

#include "platform/toolkit/HeadlessDriver.h"
#include "table/view3d/HeadlessTableDriver.h"

class BaseGameClient;
class GameScenes;
class MavoGameData;

class HeadlessPlayer {
public:
  HeadlessPlayer(GameScenes& game, HeadlessTableDriver& table, platform::toolkit::HeadlessDriver& pointer)
      : _game(game), _table(table), _pointer(pointer) {}

  const MavoGameData* Shown() const;
  const BaseGameClient* Me() const;
  bool MyTurnAtRest() const;
  // The first card of the hand the rules accept now, or -1.
  int PlayableCard() const;
  // One action when it is the player's turn; true when something was played or taken.
  bool Act();

  int Flicks = 0;
  int Takes = 0;
  int Colours = 0;

private:
  GameScenes& _game;
  HeadlessTableDriver& _table;
  platform::toolkit::HeadlessDriver& _pointer;
};
