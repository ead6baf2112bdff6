#pragma once
// The verdict on a move of the card game: the generic verdict plus whether the colour selector must open.
#include <string>

#include "game/BaseMoveValidationState.h"

class MavoMoveValidationState : public BaseMoveValidationState {
public:
  bool ColorSelectionShouldPop = false;

  std::string ToString() const override;
};
