#pragma once
// The 3D card table, as the player client drives it.
#include <string>

#include "session/ports/BaseGameView.h"

class BaseGameView3D : public BaseGameView {
public:
  // Sets the table up for a new game or round.
  virtual void SetGameScreen(const BaseGameData& gameData, const BaseGameDataComparer& gameDataComparer,
                             const std::string& playerID) = 0;
};
