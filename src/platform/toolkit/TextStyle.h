#pragma once
// The style of a stretch of text. Color is used only when HasColor (a <color> tag); otherwise the
// label's own colour applies when drawing.
#include "platform/toolkit/Color.h"

namespace platform::toolkit {

struct TextStyle {
  float Size = 36;  // canvas units (the em size)
  bool Bold = false;
  bool Italic = false;
  bool HasColor = false;
  Color TextColor = Color::White();
  bool operator==(const TextStyle&) const = default;
};

}  // namespace platform::toolkit
