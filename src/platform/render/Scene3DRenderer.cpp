/*
 * Draws the scene's background and then its list of quads, gathering neighbouring quads with the
 * same texture into one geometry call. Draw collects vertices and indices in the member buffers,
 * and Flush sends them off and empties them whenever the texture changes and once at the end. The
 * same calls are copied to Recording when one is attached.
 */
#include "platform/render/Scene3DRenderer.h"

#include <algorithm>
#include <cmath>

#include "platform/render/GeometryOrder.h"

namespace platform::render {

SDL_Color ToSdlColor(const scene3d::Color& c) {
  // Clamping first keeps values outside 0 to 1 from wrapping round in the byte; 0.5 becomes 128.
  auto byte = [](float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
  return {byte(c.r), byte(c.g), byte(c.b), byte(c.a)};
}

void Scene3DRenderer::Flush(SDL_Renderer* renderer, SDL_Texture* texture, Scene3DFrameStats& stats) {
  if (_vertices.empty()) return;
  SDL_RenderGeometry(renderer, texture, _vertices.data(), static_cast<int>(_vertices.size()), _indices.data(),
                     static_cast<int>(_indices.size()));
  // The buffers are copied into the recording, so this has to come before they are cleared.
  if (Recording) Recording->push_back({DrawCall::Kind::Geometry, texture, _vertices, _indices, {}, {}, {}});
  ++stats.Batches;
  // Clearing empties the buffers for the next batch, whose indices count from 0 again.
  _vertices.clear();
  _indices.clear();
}

Scene3DFrameStats Scene3DRenderer::Draw(SDL_Renderer* renderer, const TextureStore& textures,
                                        const scene3d::Scene3D& scene, const scene3d::OrthoCamera& camera) {
  Scene3DFrameStats stats;
  const scene3d::Background& background = scene.GetBackground();
  if (background.Visible) {
    SDL_Color tint = ToSdlColor(background.Tint);
    if (SDL_Texture* texture = textures.Get(background.Texture)) {
      SDL_SetTextureColorMod(texture, tint.r, tint.g, tint.b);
      SDL_SetTextureAlphaMod(texture, tint.a);
      SDL_FRect all{0, 0, camera.ViewportWidth, camera.ViewportHeight};
      SDL_RenderCopyF(renderer, texture, nullptr, &all);
      if (Recording) Recording->push_back({DrawCall::Kind::Copy, texture, {}, {}, {}, all, tint});
      // The tint stays on the texture until changed, so it is reset for whoever draws with it
      // next.
      SDL_SetTextureColorMod(texture, 255, 255, 255);
      SDL_SetTextureAlphaMod(texture, 255);
    } else {
      // With no texture for the background, the whole view is filled with the tint alone.
      SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
      SDL_SetRenderDrawColor(renderer, tint.r, tint.g, tint.b, tint.a);
      SDL_FRect all{0, 0, camera.ViewportWidth, camera.ViewportHeight};
      SDL_RenderFillRectF(renderer, &all);
      if (Recording) Recording->push_back({DrawCall::Kind::Fill, nullptr, {}, {}, {}, all, tint});
    }
  }

  std::vector<scene3d::DrawQuad> list = scene.BuildDrawList(camera, &stats.List);
  SDL_Texture* current = nullptr;
  bool started = false;
  for (const scene3d::DrawQuad& quad : list) {
    SDL_Texture* texture = textures.Get(quad.Texture);
    // List order is kept, since later quads cover earlier ones: textures A, A, B, A make three
    // batches, not two.
    if (started && texture != current) Flush(renderer, current, stats);
    current = texture;
    started = true;
    SDL_Color color = ToSdlColor(quad.Tint);
    int base = static_cast<int>(_vertices.size());
    for (int k = 0, first = FanStart(quad.Screen); k < 4; ++k) {
      // Starts at the chosen corner and keeps the order round the quad: a start of 2 gives 2, 3,
      // 0, 1. Each corner takes its own texture coordinate along.
      int i = (first + k) % 4;
      _vertices.push_back(SDL_Vertex{{quad.Screen[i].x, quad.Screen[i].y}, color, {quad.Uv[i].x, quad.Uv[i].y}});
    }
    // base shifts the two triangles to this quad's vertices; the second quad of a batch uses 4, 5,
    // 6 and 4, 6, 7.
    for (int i : {0, 1, 2, 0, 2, 3}) _indices.push_back(base + i);
    ++stats.Quads;
  }
  // The last run has no texture change after it to send it.
  Flush(renderer, current, stats);
  return stats;
}

}  // namespace platform::render
