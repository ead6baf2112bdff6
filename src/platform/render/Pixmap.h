#pragma once
// An image in memory: 8-bit RGBA rows, straight (not premultiplied) alpha. The card artist and
// the demo's pictures draw into it; the TextureStore uploads it; snapshots read the screen into it.
#include <cstdint>
#include <vector>

namespace platform::render {

struct Rgba {
  std::uint8_t r = 0, g = 0, b = 0, a = 255;
  bool operator==(const Rgba&) const = default;
};

class Pixmap {
public:
  Pixmap() = default;
  Pixmap(int width, int height, Rgba fill = {0, 0, 0, 0});

  int Width() const { return _width; }
  int Height() const { return _height; }
  bool Empty() const { return _width == 0 || _height == 0; }

  Rgba At(int x, int y) const;
  void Set(int x, int y, Rgba colour);
  // Draws colour over the pixel with coverage in [0, 1] (source-over blending).
  void Blend(int x, int y, Rgba colour, float coverage);
  // Draws src over this image with its top-left corner at (x, y); rotated by a half turn on request.
  void Draw(const Pixmap& src, int x, int y, bool halfTurn = false);

  const std::uint8_t* Data() const { return _pixels.data(); }
  std::uint8_t* Data() { return _pixels.data(); }
  int Pitch() const { return _width * 4; }

private:
  int _width = 0, _height = 0;
  std::vector<std::uint8_t> _pixels;
};

}  // namespace platform::render
