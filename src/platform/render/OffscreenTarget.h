#pragma once
// SDL's software renderer drawing into memory: no window, no display, no GPU. Used for PNG
// snapshots (tests, `mavo-toolkit-demo --snapshot`) and the software-renderer benchmark. The
// logical size (the 1080x1920 reference screen) is scaled onto the pixel size.
#include <SDL.h>

#include "platform/render/Pixmap.h"

namespace platform::render {

class OffscreenTarget {
public:
  OffscreenTarget(int pixelWidth, int pixelHeight, int logicalWidth = 1080, int logicalHeight = 1920);
  ~OffscreenTarget();
  OffscreenTarget(const OffscreenTarget&) = delete;
  OffscreenTarget& operator=(const OffscreenTarget&) = delete;

  bool Ok() const { return _renderer != nullptr; }
  SDL_Renderer* Renderer() const { return _renderer; }
  int PixelWidth() const;
  int PixelHeight() const;
  // The pixels drawn so far, opaque.
  Pixmap Read() const;

private:
  SDL_Surface* _surface = nullptr;
  SDL_Renderer* _renderer = nullptr;
};

struct ImageDifference {
  bool SameSize = false;
  int DifferentPixels = 0;  // pixels with a channel off by more than the tolerance
  int MaxChannelDelta = 0;
  double DifferentFraction = 0;
};
ImageDifference CompareImages(const Pixmap& actual, const Pixmap& expected, int channelTolerance);

}  // namespace platform::render
