#pragma once
// The card game's 3D table, as the player client drives it: the colour selector. The table layer's
// MavoGameView3D implements it.
#include <cstdint>

#include "session/ports/IBaseGameView3D.h"

class IMavoGameView3D : public virtual IBaseGameView3D {
public:
  // The colour buttons fly out; the board takes touches again.
  virtual void HideColorSelector(std::int32_t selectedColor) = 0;
  // The colour buttons fly in: the player must pick a colour.
  virtual void ColorSelectorPopped() = 0;
};
