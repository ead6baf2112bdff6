#pragma once
// The card game's 2D layer: the illegal-move notice and the private-game waiting room.
#include "session/ports/BaseGameView2D.h"

class PrivateSingleGameData;

class MavoGameView2D : public BaseGameView2D {
public:
  // The sound InvalidMove and the illegal-move image for 0.5 s.
  virtual void IllegalMove() = 0;
  virtual void PrivateGameCreated(const PrivateSingleGameData& singleGameData) = 0;
};
