#pragma once
// Draws a Scene3D through an SDL renderer: the background over the whole view, then the draw list
// (painter's order, hidden cards already left out) as textured triangles with SDL_RenderGeometry,
// runs of quads with one texture in one call. Coordinates are the camera's viewport pixels, which
// the caller makes the renderer's logical size.
#include <vector>

#include <SDL.h>

#include "platform/render/DrawRecording.h"
#include "platform/render/TextureStore.h"
#include "platform/scene3d/Scene3D.h"

namespace platform::render {

struct Scene3DFrameStats {
  int Quads = 0;     // quads drawn
  int Batches = 0;   // SDL_RenderGeometry calls
  scene3d::DrawListStats List;
};

class Scene3DRenderer {
public:
  // Returns what was drawn (for benchmarks and tests).
  Scene3DFrameStats Draw(SDL_Renderer* renderer, const TextureStore& textures, const scene3d::Scene3D& scene,
                         const scene3d::OrthoCamera& camera);

  // While set, every call made to SDL is also appended here (benchmarks).
  DrawRecording* Recording = nullptr;

private:
  void Flush(SDL_Renderer* renderer, SDL_Texture* texture, Scene3DFrameStats& stats);
  std::vector<SDL_Vertex> _vertices;  // reused between frames
  std::vector<int> _indices;
};

SDL_Color ToSdlColor(const scene3d::Color& c);

}  // namespace platform::render
