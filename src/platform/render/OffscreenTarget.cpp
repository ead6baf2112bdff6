/*
 * Draws through SDL's software renderer into a surface in memory and copies the result out as a
 * Pixmap. The constructor makes the surface first and the renderer on top of it, and Ok reports
 * whether both succeeded. CompareImages then measures how far two such images differ, pixel by
 * pixel.
 */
#include "platform/render/OffscreenTarget.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/base/Log.h"

namespace platform::render {

OffscreenTarget::OffscreenTarget(int pixelWidth, int pixelHeight, int logicalWidth, int logicalHeight) {
  // Sizes below 1 are raised to 1. RGBA32 means the byte order r, g, b, a on any machine, which is
  // the layout of Pixmap and lets Read copy whole rows.
  _surface = SDL_CreateRGBSurfaceWithFormat(0, std::max(pixelWidth, 1), std::max(pixelHeight, 1), 32, SDL_PIXELFORMAT_RGBA32);
  if (!_surface) {
    Log::Error("offscreen surface refused: ", SDL_GetError());
    return;
  }
  _renderer = SDL_CreateSoftwareRenderer(_surface);
  if (!_renderer) {
    Log::Error("software renderer refused: ", SDL_GetError());
    return;
  }
  SDL_RenderSetLogicalSize(_renderer, logicalWidth, logicalHeight);
  SDL_SetRenderDrawColor(_renderer, 0, 0, 0, 255);
  SDL_RenderClear(_renderer);
}

OffscreenTarget::~OffscreenTarget() {
  // The renderer draws into the surface, so it has to go first.
  if (_renderer) SDL_DestroyRenderer(_renderer);
  if (_surface) SDL_FreeSurface(_surface);
}

int OffscreenTarget::PixelWidth() const { return _surface ? _surface->w : 0; }
int OffscreenTarget::PixelHeight() const { return _surface ? _surface->h : 0; }

Pixmap OffscreenTarget::Read() const {
  if (!_surface) return {};
  // SDL queues drawing commands; run them before looking at the surface.
  SDL_RenderFlush(_renderer);
  Pixmap image(_surface->w, _surface->h);
  SDL_LockSurface(_surface);
  // Row by row, because the surface may pad its rows and its pitch can then exceed the image's.
  for (int y = 0; y < _surface->h; ++y)
    std::memcpy(image.Data() + static_cast<std::size_t>(y) * image.Pitch(),
                static_cast<const std::uint8_t*>(_surface->pixels) + static_cast<std::size_t>(y) * _surface->pitch,
                image.Pitch());
  SDL_UnlockSurface(_surface);
  // Starts at byte 3 and steps by 4, touching just the alpha bytes.
  for (int i = 3; i < image.Width() * image.Height() * 4; i += 4) image.Data()[i] = 255;
  return image;
}

ImageDifference CompareImages(const Pixmap& actual, const Pixmap& expected, int tolerance) {
  ImageDifference d;
  d.SameSize = actual.Width() == expected.Width() && actual.Height() == expected.Height();
  if (!d.SameSize) return d;
  const std::uint8_t* a = actual.Data();
  const std::uint8_t* e = expected.Data();
  int pixels = actual.Width() * actual.Height();
  for (int i = 0; i < pixels; ++i) {
    int worst = 0;
    // A pixel counts once, by its worst channel: differences of 1, 3, 0 and 0 give 3, which is
    // over a tolerance of 2 but not over 3.
    for (int c = 0; c < 4; ++c) worst = std::max(worst, std::abs(a[i * 4 + c] - e[i * 4 + c]));
    d.MaxChannelDelta = std::max(d.MaxChannelDelta, worst);
    if (worst > tolerance) ++d.DifferentPixels;
  }
  // Two empty images have the same size and no pixels; the test avoids dividing by zero.
  d.DifferentFraction = pixels > 0 ? static_cast<double>(d.DifferentPixels) / pixels : 0;
  return d;
}

}  // namespace platform::render
