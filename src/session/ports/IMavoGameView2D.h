#pragma once
// The card game's 2D layer: the illegal-move notice and the private-game waiting room. The table
// layer's MavoGameView2D implements it.
#include "session/ports/IBaseGameView2D.h"

class PrivateSingleGameData;

class IMavoGameView2D : public virtual IBaseGameView2D {
public:
  // The sound InvalidMove and the illegal-move image for 0.5 s.
  virtual void IllegalMove() = 0;
  virtual void PrivateGameCreated(const PrivateSingleGameData& singleGameData) = 0;
};
