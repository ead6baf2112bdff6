/*
 * Draws card faces and the card back as pixel images, from shapes and one font, at whatever width
 * the artist was given. CardFaceAt turns a running index into a face; Face then copies a cached
 * background for the face's colour, draws the central symbol on it and stamps the same corner
 * index twice. The drawing itself is done by Painter, which scales a fixed design space to pixels.
 * Without a font, shapes stand in for the text. Face fills the cache and text drawing changes the
 * shared font's size, so calls on one artist must not overlap, although they are const.
 */
#include "platform/render/CardArt.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>

#include "platform/base/Log.h"
#include "platform/render/FontFiles.h"
#include "platform/render/Shape.h"

namespace platform::render {

namespace {

// Okabe-Ito hues: told apart with every common colour-vision deficiency.
constexpr Rgba kColors[kCardColorCount] = {{0, 114, 178, 255}, {0, 158, 115, 255}, {213, 94, 0, 255}, {240, 200, 30, 255}};
constexpr Rgba kInk{28, 28, 36, 255};
constexpr Rgba kWhite{255, 255, 255, 255};
constexpr Rgba kJokerBody{38, 38, 48, 255};
constexpr Rgba kGold{232, 180, 40, 255};
constexpr Rgba kBackBody{30, 44, 96, 255};
constexpr const char* kLetters = "BGRY";

// Scales the colour and keeps its alpha. A factor above 1 brightens, and the clamp stops a channel
// from wrapping: 232 at 1.35 would be 313 and becomes 255.
Rgba Shade(Rgba c, float f) {
  auto s = [f](std::uint8_t v) { return static_cast<std::uint8_t>(std::clamp(v * f, 0.0f, 255.0f)); };
  return {s(c.r), s(c.g), s(c.b), c.a};
}

}  // namespace

// Coloured faces come first, one block per colour, then five SwitchColor and five SuperMavo; every
// other index, negative ones included, gives the King. Within a block, position 1 holds TwoPlus in
// place of a number 2, so positions 2 to 8 are the numbers 3 to 9.
CardFace CardFaceAt(int index) {
  constexpr int kColored = kCardColorCount * kCardFacesPerColor;
  if (index >= 0 && index < kColored) {
    int n = index % kCardFacesPerColor;
    CardFace face{CardSymbol::Number, index / kCardFacesPerColor, 0};
    switch (n) {
      case 0: face.Number = 1; break;
      case 1: face.Symbol = CardSymbol::TwoPlus; break;
      case 9: face.Symbol = CardSymbol::Plus; break;
      case 10: face.Symbol = CardSymbol::Stop; break;
      case 11: face.Symbol = CardSymbol::SwitchDirection; break;
      case 12: face.Symbol = CardSymbol::Mavo; break;
      default: face.Number = n + 1; break;
    }
    return face;
  }
  int j = index - kColored;
  // The first of each five has colour -1, meaning none, and the other four have colours 0 to 3: j
  // = 0 gives -1 and j = 4 gives 3. SuperMavo does the same from j = 5.
  if (j >= 0 && j < 5) return {CardSymbol::SwitchColor, j - 1, 0};
  if (j >= 5 && j < 10) return {CardSymbol::SuperMavo, j - 6, 0};
  return {CardSymbol::King, -1, 0};
}

std::string Describe(const CardFace& face) {
  // Indexed by the value of CardSymbol, so the names must keep the order of that enum. The first
  // entry is a placeholder, because numbers are written as digits: colour 1 with number 7 reads "7
  // G".
  static const char* const kNames[] = {"", "TwoPlus", "Stop", "Plus", "Mavo", "SwitchDirection", "SwitchColor", "SuperMavo", "King"};
  std::string text = face.Symbol == CardSymbol::Number ? std::to_string(face.Number) : kNames[static_cast<int>(face.Symbol)];
  if (face.Color >= 0 && face.Color < kCardColorCount) text += std::string(" ") + kLetters[face.Color];
  return text;
}

// A colour out of range, such as the -1 of an uncoloured face, gets the dark joker body.
Rgba CardColorRgba(int color) { return color >= 0 && color < kCardColorCount ? kColors[color] : kJokerBody; }

// Draws in a 256 x 400 design space scaled to the artist's size.
struct CardArtist::Painter {
  Pixmap& Target;
  TTF_Font* Font;
  float K;

  // Turns design units into pixels. In the methods below centres are already pixels from P, while
  // sizes and outlines are design units that the method scales itself; only the height given to
  // Text is in pixels. Mixing them up shows only when K is not 1.
  Point P(float x, float y) const { return {x * K, y * K}; }
  float S(float v) const { return v * K; }

  void Outlined(const Shape& shape, Rgba fill, float outline) {
    // The grown ink shape goes down first and the fill covers its middle, which leaves just the
    // rim visible.
    if (outline > 0) Fill(Target, shape.Grown(S(outline)), kInk);
    Fill(Target, shape, fill);
  }

  // The mark of a colour, size being its height in design units.
  Shape Mark(int color, Point c, float size) const {
    // Each colour has its own shape (circle, triangle, square, star), so cards can be told apart
    // without seeing the hue. Anything outside 0 to 2 becomes a star, so callers must not pass -1.
    float h = S(size);
    switch (color) {
      case 0: return Shape::Circle(c, h * 0.5f);
      case 1: return Shape::Polygon(RegularPolygon({c.x, c.y + h * 0.08f}, h * 0.6f, 3));
      case 2: return Shape::RoundedBox(c, {h * 0.44f, h * 0.44f}, h * 0.06f);
      default: return Shape::Polygon(StarPoints({c.x, c.y + h * 0.04f}, h * 0.58f, h * 0.25f, 5));
    }
  }

  // The card's body in its colour, with its mark tiled faintly over it.
  void Body(int color, const Shape& area) {
    Rgba base = CardColorRgba(color);
    if (color < 0) {
      Fill(Target, area, base);
      return;
    }
    Rgba dark = Shade(base, 0.82f);
    float cell = S(30);
    // Built around the origin, because the filler below asks for its distance in coordinates
    // relative to the centre of a cell.
    Shape tile = Mark(color, {0, 0}, 13);
    Fill(Target, area, [&, cell, tile](Point p) {
      float row = std::floor(p.y / cell);
      // Every other row is shifted by half a cell, which staggers the marks like bricks.
      float shift = std::fmod(row, 2.0f) == 0 ? 0 : cell * 0.5f;
      // Position relative to the centre of the cell that holds p. With a cell of 30 and no shift,
      // x = 50 lies in the cell from 30 to 60 with its centre at 45, so the local x is 5.
      Point local{p.x - shift - (std::floor((p.x - shift) / cell) + 0.5f) * cell, p.y - (row + 0.5f) * cell};
      // Turns the distance to the mark's edge into coverage over one pixel: full from half a pixel
      // inside, half on the edge, none from half a pixel outside.
      float cover = std::clamp(0.5f - tile.Distance(local), 0.0f, 1.0f);
      return Rgba{static_cast<std::uint8_t>(base.r + (dark.r - base.r) * cover),
                  static_cast<std::uint8_t>(base.g + (dark.g - base.g) * cover),
                  static_cast<std::uint8_t>(base.b + (dark.b - base.b) * cover), 255};
    });
  }

  // Text centred on c with its ink about height pixels tall, with an ink outline.
  bool Text(const char* text, Point c, float height, Rgba fill, float outline) {
    // False is returned only here, and callers answer it by drawing shapes instead.
    if (!Font) return false;
    // Takes the ink of a capital or digit as 0.73 of the font size, so a height of 120 pixels asks
    // for size 164.
    int pt = std::max(6, static_cast<int>(std::lround(height / 0.73f)));
    TTF_SetFontSize(Font, pt);
    auto draw = [&](int outlinePx, Rgba colour) {
      TTF_SetFontOutline(Font, outlinePx);
      SDL_Surface* s = TTF_RenderUTF8_Blended(Font, text, SDL_Color{255, 255, 255, 255});
      if (!s) return;
      SDL_Surface* argb = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
      SDL_FreeSurface(s);
      if (!argb) return;
      // Centre the ink, not the line box: digits have no descender.
      int minX = argb->w, minY = argb->h, maxX = -1, maxY = -1;
      // In ARGB8888 on a little-endian machine the bytes lie as B, G, R, A, so alpha is the
      // fourth. The text is rendered white because only this coverage is used; the colour comes in
      // at Blend.
      auto alpha = [&](int x, int y) {
        return static_cast<const std::uint8_t*>(argb->pixels)[y * argb->pitch + x * 4 + 3];
      };
      for (int y = 0; y < argb->h; ++y)
        for (int x = 0; x < argb->w; ++x)
          if (alpha(x, y)) {
            minX = std::min(minX, x);
            maxX = std::max(maxX, x);
            minY = std::min(minY, y);
            maxY = std::max(maxY, y);
          }
      if (maxX >= 0) {
        // The + 1 makes the right edge exclusive: ink in columns 10 to 19 has its middle at 15.
        // The outline and fill passes each centre their own ink, so they line up although their
        // surfaces differ in size.
        int ox = static_cast<int>(std::lround(c.x - (minX + maxX + 1) * 0.5f));
        int oy = static_cast<int>(std::lround(c.y - (minY + maxY + 1) * 0.5f));
        for (int y = minY; y <= maxY; ++y)
          for (int x = minX; x <= maxX; ++x)
            if (std::uint8_t a = alpha(x, y)) Target.Blend(ox + x, oy + y, colour, a / 255.0f);
      }
      SDL_FreeSurface(argb);
    };
    // The outline pass must come first, so that the fill lands on top of it. It is at least one
    // pixel wide, to stay visible on small cards.
    if (outline > 0) draw(std::max(1, static_cast<int>(std::lround(S(outline)))), kInk);
    draw(0, fill);
    TTF_SetFontOutline(Font, 0);
    return true;
  }

  void Pips(int count, Point c, float size, Rgba fill) {
    // Rows of three, the last one centred by its own count: 8 pips make rows of 3, 3 and 2, with
    // the last two half a step left and right of the middle.
    int cols = count <= 3 ? count : 3;
    float step = S(size) * 0.3f;
    for (int i = 0; i < count; ++i) {
      int row = i / 3, col = i % 3;
      int rows = (count + 2) / 3;
      int inRow = std::min(cols, count - row * 3);
      Point p{c.x + (col - (inRow - 1) * 0.5f) * step, c.y + (row - (rows - 1) * 0.5f) * step};
      Outlined(Shape::Circle(p, step * 0.36f), fill, 2);
    }
  }

  Shape Cross(Point c, float size) const {
    // Half the length and half the thickness of the bars, as RoundedBox takes half extents.
    float h = S(size) * 0.5f, t = S(size) * 0.15f;
    return Shape::RoundedBox(c, {h, t}, t * 0.4f).Union(Shape::RoundedBox(c, {t, h}, t * 0.4f));
  }

  void MiniCards(Point c, float size, const int* colors, int count, Rgba single) {
    float w = S(size) * 0.36f, h = S(size) * 0.52f;
    for (int i = 0; i < count; ++i) {
      // Fans the cards 18 degrees apart around the upright: three stand at -18, 0 and 18, four at
      // -27, -9, 9 and 27.
      float angle = (i - (count - 1) * 0.5f) * 18.0f;
      float rad = angle * 3.14159265f / 180.0f;
      // The centres lie on a circle whose own centre is 0.42 of the size below c, so an upright
      // card sits exactly on c and the outer ones sink a little. Later cards overlap earlier ones.
      Point at{c.x + std::sin(rad) * S(size) * 0.42f, c.y - std::cos(rad) * S(size) * 0.42f + S(size) * 0.42f};
      Shape card = Shape::RoundedBox(at, {w * 0.5f, h * 0.5f}, w * 0.14f, angle);
      Fill(Target, card.Grown(S(3)), kInk);
      Fill(Target, card, kWhite);
      Shape inner = Shape::RoundedBox(at, {w * 0.5f - S(5), h * 0.5f - S(5)}, w * 0.08f, angle);
      // With colors, which must hold count entries, each card gets its colour and mark; with null
      // they all take single and carry no mark.
      int color = colors ? colors[i] : -1;
      Fill(Target, inner, colors ? CardColorRgba(color) : single);
      if (colors) Fill(Target, Mark(color, at, size * 0.16f), kWhite);
    }
  }

  void Wheel(Point c, float size, int highlighted) {
    float r = S(size) * 0.5f;
    Fill(Target, Shape::Circle(c, r + S(4)), kInk);
    for (int q = 0; q < kCardColorCount; ++q) {
      // Quadrants clockwise from the top-left: Blue, Green, Yellow, Red reads as on the selector.
      float sx = (q == 1 || q == 2) ? 1.0f : -1.0f, sy = q >= 2 ? 1.0f : -1.0f;
      // Colours 2 and 3 trade places, because the walk around the wheel meets yellow before red.
      int color = q == 2 ? 3 : (q == 3 ? 2 : q);
      // The square reaches from the centre out to the radius on both axes, so cutting the circle
      // with it leaves exactly one quarter.
      Shape quadrant = Shape::Circle(c, r).Intersect(
          Shape::RoundedBox({c.x + sx * r * 0.5f, c.y + sy * r * 0.5f}, {r * 0.5f, r * 0.5f}, 0));
      // A negative highlighted keeps all four bright; otherwise the other three are darkened.
      Fill(Target, quadrant, highlighted < 0 || highlighted == color ? CardColorRgba(color) : Shade(CardColorRgba(color), 0.45f));
      Fill(Target, Mark(color, {c.x + sx * r * 0.46f, c.y + sy * r * 0.46f}, size * 0.2f), kWhite);
    }
    // Drawn after the quadrants, so that the lines cover the seams between them.
    Fill(Target, Shape::Segment({c.x - r, c.y}, {c.x + r, c.y}, S(2.5f)), kInk);
    Fill(Target, Shape::Segment({c.x, c.y - r}, {c.x, c.y + r}, S(2.5f)), kInk);
  }

  void Crown(Point c, float size) {
    float w = S(size) * 0.5f, h = S(size) * 0.36f;
    std::vector<Point> outline = {{c.x - w, c.y + h},        {c.x - w, c.y - h * 0.55f}, {c.x - w * 0.5f, c.y},
                                  {c.x, c.y - h},            {c.x + w * 0.5f, c.y},     {c.x + w, c.y - h * 0.55f},
                                  {c.x + w, c.y + h}};
    Shape crown = Shape::Polygon(outline);
    // Entries 1, 3 and 5 of the outline are the three tips that get a ball; changing the point
    // list means changing these too.
    for (Point tip : {outline[1], outline[3], outline[5]}) crown = crown.Union(Shape::Circle(tip, S(size) * 0.06f));
    Outlined(crown, kGold, 4);
    for (int i = 0; i < kCardColorCount; ++i)
      Fill(Target, Mark(i, {c.x + (i - 1.5f) * w * 0.48f, c.y + h * 0.55f}, size * 0.13f), CardColorRgba(i));
  }

  void SwitchArrows(Point c, float size, Rgba fill) {
    float r = S(size) * 0.36f, t = S(size) * 0.075f;
    for (int side = 0; side < 2; ++side) {
      // Each arc spans 140 degrees, from 110 to 250 and from 290 to 70, which leaves two gaps of
      // 40 degrees for the heads.
      float from = side == 0 ? 110.0f : 290.0f;
      Shape arc = Shape::Arc(c, r, t, from, from + 140.0f);
      // The head at the arc's end, pointing along it (counter-clockwise on screen).
      float end = (from + 140.0f) * 3.14159265f / 180.0f;
      Point tip{c.x + r * std::cos(end), c.y - r * std::sin(end)};
      // The direction of travel at the end angle. The sine is negated for y because y grows
      // downwards on the image, while the angles run counter-clockwise.
      Point along{-std::sin(end), -std::cos(end)};
      Point out{std::cos(end), -std::sin(end)};
      float head = t * 2.6f;
      Shape arrow = arc.Union(Shape::Polygon({{tip.x + along.x * head * 1.2f, tip.y + along.y * head * 1.2f},
                                              {tip.x + out.x * head, tip.y + out.y * head},
                                              {tip.x - out.x * head, tip.y - out.y * head}}));
      Outlined(arrow, fill, 4);
    }
  }

  // The central or corner picture of a face, fitting a box size tall.
  void Symbol(const CardFace& face, Point c, float size, Rgba fill, float outline, bool corner) {
    // Only some symbols use outline: the arrows, crown, mini cards and wheel have fixed borders of
    // their own. In a corner the "+2" is drawn larger and the wheel stays fully bright.
    switch (face.Symbol) {
      case CardSymbol::Number: {
        std::string digits = std::to_string(face.Number);
        if (!Text(digits.c_str(), c, S(size) * 0.8f, fill, outline)) Pips(face.Number, c, size, fill);
        break;
      }
      case CardSymbol::TwoPlus:
        if (!Text("+2", c, S(size) * (corner ? 0.62f : 0.5f), fill, outline)) {
          Outlined(Cross({c.x - S(size) * 0.2f, c.y}, size * 0.4f), fill, outline);
          Pips(2, {c.x + S(size) * 0.2f, c.y}, size * 0.5f, fill);
        }
        break;
      case CardSymbol::Plus: Outlined(Cross(c, size * 0.7f), fill, outline); break;
      case CardSymbol::Stop: {
        float r = S(size) * 0.36f, t = S(size) * 0.085f;
        // 0.7071 is the cosine of 45 degrees, so the bar's ends lie on the middle of the ring's
        // stroke.
        Shape sign = Shape::Ring(c, r, t).Union(
            Shape::Segment({c.x - r * 0.7071f, c.y - r * 0.7071f}, {c.x + r * 0.7071f, c.y + r * 0.7071f}, t));
        Outlined(sign, fill, outline);
        break;
      }
      case CardSymbol::SwitchDirection: SwitchArrows(c, size, fill); break;
      case CardSymbol::Mavo: MiniCards(c, size, nullptr, 3, fill); break;
      case CardSymbol::SwitchColor: Wheel(c, size * 0.8f, corner ? -1 : face.Color); break;
      case CardSymbol::SuperMavo: {
        const int colors[kCardColorCount] = {0, 1, 2, 3};
        MiniCards(c, size, colors, kCardColorCount, fill);
        break;
      }
      case CardSymbol::King: Crown(c, size * 0.9f); break;
    }
  }
};

// The height keeps the 256 x 400 proportion of the design space, rounded down: a width of 100
// gives 156. The minimum of 32 keeps the shapes and the corner image from shrinking to nothing.
CardArtist::CardArtist(int width) : _width(std::max(width, 32)), _height(std::max(width, 32) * 25 / 16) {
  if (TTF_Init() != 0) {
    Log::Warning("card art: SDL_ttf did not start: ", TTF_GetError());
    return;
  }
  std::filesystem::path path = FindFontFile("DejaVuSans-Bold.ttf");
  // The size of 100 is just a start, as Text sets its own before each drawing.
  if (!path.empty()) _font = TTF_OpenFont(path.string().c_str(), 100);
  if (!_font) Log::Warning("card art: no DejaVuSans-Bold.ttf; numbers are drawn as pips");
}

CardArtist::~CardArtist() {
  // The font has to be closed while SDL_ttf is still running, so before TTF_Quit.
  if (_font) TTF_CloseFont(_font);
  TTF_Quit();
}

Pixmap CardArtist::Face(const CardFace& face) const {
  Pixmap image(_width, _height);
  Painter p{image, _font, _width / 256.0f};
  bool joker = face.Symbol == CardSymbol::SwitchColor || face.Symbol == CardSymbol::SuperMavo ||
               face.Symbol == CardSymbol::King;
  int color = face.Color >= 0 && face.Color < kCardColorCount ? face.Color : -1;

  // The frame, body and oval are the same for every face of a colour: drawn once.
  Pixmap& base = _bases[color + 1];
  if (base.Empty()) {
    base = Pixmap(_width, _height);
    Painter b{base, _font, p.K};
    Fill(base, Shape::RoundedBox(b.P(128, 200), b.P(128, 200), b.S(22)), kWhite);
    b.Body(color, Shape::RoundedBox(b.P(128, 200), b.P(116, 188), b.S(14)));
    Shape oval = Shape::Ellipse(b.P(128, 200), b.P(96, 150), -25);
    Fill(base, oval.Grown(b.S(3)), kInk);
    Fill(base, oval, kWhite);
  }
  // p refers to image itself, so it goes on drawing there after this assignment.
  image = base;

  Rgba ink = joker ? kInk : CardColorRgba(color);
  p.Symbol(face, p.P(128, 200), joker ? 170 : 150, ink, 5, false);

  // Corner index: the symbol and the colour's mark, repeated upside down in the opposite corner.
  Pixmap corner(static_cast<int>(p.S(64)), static_cast<int>(p.S(112)));
  // The corner has its own image because text can only be drawn upright; turning the finished
  // picture gives the second one. At width 256 they sit at (14, 14) and (178, 274).
  Painter c{corner, _font, p.K};
  c.Symbol(face, c.P(32, 34), 50, kWhite, 3, true);
  if (color >= 0) c.Outlined(c.Mark(color, c.P(32, 84), 24), kWhite, 3);
  image.Draw(corner, static_cast<int>(p.S(14)), static_cast<int>(p.S(14)));
  image.Draw(corner, _width - corner.Width() - static_cast<int>(p.S(14)),
             _height - corner.Height() - static_cast<int>(p.S(14)), true);
  return image;
}

Pixmap CardArtist::Back() const {
  Pixmap image(_width, _height);
  Painter p{image, _font, _width / 256.0f};
  Fill(image, Shape::RoundedBox(p.P(128, 200), p.P(128, 200), p.S(22)), kWhite);
  Shape body = Shape::RoundedBox(p.P(128, 200), p.P(116, 188), p.S(14));
  Rgba lattice = Shade(kBackBody, 1.35f);
  float cell = p.S(24);
  Fill(image, body, [&](Point q) {
    // fmod keeps the sign of its argument, and x - y is negative below the diagonal. Adding 4000
    // whole cells makes it positive without moving the pattern.
    float u = std::fmod(q.x + q.y, cell), v = std::fmod(q.x - q.y + 4000 * cell, cell);
    // The nearer of the two sets of diagonals decides. With a cell of 24, the point (30, 10) has u
    // = 16 and v = 20, so d = 4 and the point keeps the plain body colour.
    float d = std::min(std::min(u, cell - u), std::min(v, cell - v));
    float cover = std::clamp(p.S(1.6f) - d + 0.5f, 0.0f, 1.0f);
    return Rgba{static_cast<std::uint8_t>(kBackBody.r + (lattice.r - kBackBody.r) * cover),
                static_cast<std::uint8_t>(kBackBody.g + (lattice.g - kBackBody.g) * cover),
                static_cast<std::uint8_t>(kBackBody.b + (lattice.b - kBackBody.b) * cover), 255};
  });
  Shape oval = Shape::Ellipse(p.P(128, 200), p.P(92, 146), -25);
  Fill(image, oval.Grown(p.S(4)), kInk);
  Fill(image, oval, kColors[2]);
  for (int i = 0; i < kCardColorCount; ++i) {
    // The marks sit a quarter turn apart, starting from the oval's own tilt of -25 degrees; the
    // first lands at about (184, 158), right of the middle and above it.
    float angle = (-25 + 90.0f * i) * 3.14159265f / 180.0f;
    Point at = p.P(128 + std::cos(angle) * 62, 200 + std::sin(angle) * 100);
    p.Outlined(p.Mark(i, at, 26), CardColorRgba(i), 3);
  }
  if (!p.Text("MAVO", p.P(128, 200), p.S(40), kWhite, 4)) p.Crown(p.P(128, 200), 90);
  return image;
}

}  // namespace platform::render
