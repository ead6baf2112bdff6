#pragma once
// The base of the 3D card table view.
#include <string>

#include "session/ports/IBaseGameView3D.h"
#include "table/BaseGameView.h"

class BaseGameView3D : public BaseGameView, public virtual IBaseGameView3D {
public:
  // Once at start-up, just before the 2D view's Init.
  virtual void Init() {}
  // Called by the player client when the board must be reset, on the first state of a game, or when no
  // previous state exists (before the 2D view's).
  void SetGameScreen(const BaseGameData&, const BaseGameDataComparer&, const std::string&) override {}
};
