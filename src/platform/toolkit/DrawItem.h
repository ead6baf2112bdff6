#pragma once
// One entry of the stage's draw list: something to draw, in order (see Canvas.h for the order).
// Alpha is the canvas-group alpha to multiply into the graphic's colour; Clip (when HasClip) is
// the screen rect (top-left origin) outside which nothing of this item may show.
#include "platform/toolkit/Rect.h"

namespace platform::toolkit {

class Node;
class Image;
class Label;
class ParticleEmitter;

struct DrawItem {
  enum class Kind { Image, Label, Particles };
  Kind What = Kind::Image;
  const Node* Source = nullptr;
  const Image* AsImage = nullptr;               // for Kind::Image (and the particles' sprite, if any)
  const Label* AsLabel = nullptr;               // for Kind::Label
  const ParticleEmitter* AsParticles = nullptr;  // for Kind::Particles
  float Alpha = 1;
  bool HasClip = false;
  Rect Clip;
  int SortingOrder = 0;
};

}  // namespace platform::toolkit
