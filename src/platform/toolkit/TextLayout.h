#pragma once
// Lays styled spans out in a box with the real fonts (see Fonts.h): per-glyph font fallback,
// runs of one face/size/style/colour, line breaking at spaces (or anywhere in a word too long
// for the line, and between CJK characters), '\n' breaks, alignment.
//
// Box space: origin at the box's top-left corner, x right, y DOWN (as text is read). A run's
// Position is the left end of its baseline. Runs of a line are in drawing order, left to right.
// With VisualOrder each line is reordered for display (right-to-left stretches reversed, digits
// kept in order, brackets mirrored); the text given stays in logical order. Characters are in
// logical order (index = displayed character index) with their drawn positions.
#include <string>
#include <vector>

#include "platform/toolkit/Sprite.h"
#include "platform/toolkit/SpriteSet.h"
#include "platform/toolkit/TextAnchor.h"
#include "platform/toolkit/TextMarkup.h"
#include "platform/toolkit/Vec2.h"

namespace platform::toolkit {

class FontRegistry;

struct TextLayoutSettings {
  Vec2 Box{};            // width and height of the box, canvas units
  bool Wrap = true;      // break at Box.x (ignored when Box.x <= 0)
  TextAnchor Alignment = TextAnchor::UpperLeft;
  float LineSpacing = 1;  // multiplies each line's height
  bool VisualOrder = false;
};

struct TextRun {
  int Face = -1;  // FontRegistry face; -1: fixed estimate (draw nothing or a placeholder)
  int Size = 0;
  bool Bold = false, Italic = false;
  bool HasColor = false;
  Color TextColor;
  std::string Text;  // UTF-8 in drawing order
  Vec2 Position;     // left end of the baseline, box space
  float Width = 0;
  float Ascent = 0, Descent = 0;
  int Line = 0;
  bool IsSprite = false;  // then Text is empty and the sprite fills (x, y-Ascent, Width, Ascent+Descent)
  Sprite InlineSprite;
};

struct TextCharacter {
  char32_t Codepoint = 0;
  Vec2 Position;  // left end of the baseline, box space
  float Advance = 0;
  int Run = -1;   // -1 for characters not drawn (line breaks, spaces eaten at a wrap)
  int Line = 0;
  bool Visible = false;  // false for whitespace and control characters
};

struct TextLine {
  float Top = 0, Baseline = 0, Height = 0, Width = 0;
  int FirstRun = 0, RunCount = 0;
};

struct LaidOutText {
  std::vector<TextLine> Lines;
  std::vector<TextRun> Runs;
  std::vector<TextCharacter> Characters;
  Vec2 Size;             // widest line, total height
  float UnwrappedWidth = 0;  // the widest line had nothing been wrapped (preferred width)
};

LaidOutText LayoutText(const std::vector<TextSpan>& spans, const TextLayoutSettings& settings,
                       const SpriteSet* sprites, FontRegistry& fonts);

}  // namespace platform::toolkit
