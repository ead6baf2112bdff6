#pragma once
// The 3D card table, as the player client drives it; the table layer's BaseGameView3D implements it.
#include <string>

#include "session/ports/IBaseGameView.h"

class IBaseGameView3D : public virtual IBaseGameView {
public:
  // Sets the table up for a new game or round.
  virtual void SetGameScreen(const BaseGameData& gameData, const BaseGameDataComparer& gameDataComparer,
                             const std::string& playerID) = 0;
};
