#pragma once
// The SDL calls a renderer made in one frame, kept so that a plain SDL loop can make the very same
// calls again: the frame benchmarks' floor (the same quads, textures and clips without the program
// that chose them). Renderers record only while a recording is attached.
#include <vector>

#include <SDL.h>

namespace platform::render {

struct DrawCall {
  enum class Kind { Geometry, Clip, NoClip, Copy, Fill };
  Kind Type = Kind::Geometry;
  SDL_Texture* Texture = nullptr;  // Geometry (may be none), Copy
  std::vector<SDL_Vertex> Vertices;
  std::vector<int> Indices;
  SDL_Rect ClipRect{};
  SDL_FRect Area{};      // Copy, Fill
  SDL_Color Color{};     // Copy's colour and alpha modulation, Fill's colour
};

using DrawRecording = std::vector<DrawCall>;

// Makes the recorded calls on the renderer, in order; textures must still be alive.
void Replay(SDL_Renderer* renderer, const DrawRecording& calls);

}  // namespace platform::render
