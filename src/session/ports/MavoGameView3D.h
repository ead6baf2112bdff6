#pragma once
// The card game's 3D table: the colour selector.
#include <cstdint>

#include "session/ports/BaseGameView3D.h"

class MavoGameView3D : public BaseGameView3D {
public:
  // The colour buttons fly out; the board takes touches again.
  virtual void HideColorSelector(std::int32_t selectedColor) = 0;
  // The colour buttons fly in: the player must pick a colour.
  virtual void ColorSelectorPopped() = 0;
};
