#pragma once
// Card faces and the card back, drawn by our own code at start-up. Each colour has its own mark
// (Blue circle, Green triangle, Red square, Yellow star) in the corners and as the pattern of the
// card, so the colours stay apart without seeing hue; hues are from a colour-blind-safe palette.
#include <array>
#include <string>

#include "platform/render/Pixmap.h"

typedef struct _TTF_Font TTF_Font;

namespace platform::render {

enum class CardSymbol { Number, TwoPlus, Stop, Plus, Mavo, SwitchDirection, SwitchColor, SuperMavo, King };

// What one face shows. Color is 0 Blue, 1 Green, 2 Red, 3 Yellow, -1 none (a joker not yet given
// a colour); Number is the face value of a number card.
struct CardFace {
  CardSymbol Symbol = CardSymbol::Number;
  int Color = -1;
  int Number = 0;
};

constexpr int kCardColorCount = 4;
constexpr int kCardFacesPerColor = 13;
constexpr int kCardFaceCount = 63;

// The faces in the table's texture order: colour x 13 + number index (index 0 face 1, 1 TwoPlus,
// 2-8 faces 3-9, 9 Plus, 10 Stop, 11 SwitchDirection, 12 Mavo), then SwitchColor (52) and its four
// coloured forms (53-56), SuperMavo (57) and its coloured forms (58-61), and King (62).
// Out of range: the King's face.
CardFace CardFaceAt(int index);
// "5 B", "Stop R", "SwitchColor", "SuperMavo Y": for logs and tests.
std::string Describe(const CardFace& face);

Rgba CardColorRgba(int color);

class CardArtist {
public:
  // Faces are width x (width * 25 / 16) pixels, the card's 1.92 x 3.0 proportions.
  explicit CardArtist(int width = 256);
  ~CardArtist();
  CardArtist(const CardArtist&) = delete;
  CardArtist& operator=(const CardArtist&) = delete;

  int Width() const { return _width; }
  int Height() const { return _height; }
  // The transparent rounded corners, as a fraction of the width (QuadVisual::CornerRadius).
  static constexpr float kCornerRadius = 22.0f / 256.0f;
  // False when the bold font was not found; numbers are then drawn as pips.
  bool HasFont() const { return _font != nullptr; }

  Pixmap Face(const CardFace& face) const;
  Pixmap Back() const;

private:
  struct Painter;
  int _width, _height;
  TTF_Font* _font = nullptr;
  mutable std::array<Pixmap, kCardColorCount + 1> _bases;  // per colour, none first
};

}  // namespace platform::render
