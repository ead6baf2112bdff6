#pragma once
// Draws a toolkit Stage through an SDL renderer, in the stage's draw-list order: images (sprites
// from the TextureStore by name, plain rectangles, radial fills), labels and particles, inside
// their clip rects, with the canvas-group alpha. Stage pixels are the renderer's logical pixels.
//
// Text: each run of a label is rasterised once with the registry's font, in white, at its size on
// screen, and kept as a texture keyed by (face, size, style, text); drawing tints it with the run's
// colour. Right-to-left runs of labels that were not laid out in visual order are reordered for
// display here. Textures unused for a while are dropped. Consecutive quads with one texture (and
// one clip) go to SDL_RenderGeometry in one call; items wholly off screen or clipped are skipped.
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include <SDL.h>

#include "platform/render/DrawRecording.h"
#include "platform/render/TextureStore.h"
#include "platform/toolkit/Color.h"
#include "platform/toolkit/Rect.h"
#include "platform/toolkit/Vec2.h"

namespace platform::toolkit {
class FontRegistry;
class Image;
class Label;
class ParticleEmitter;
class Stage;
struct DrawItem;
}  // namespace platform::toolkit

namespace platform::render {

struct StageFrameStats {
  int Items = 0;          // draw-list entries
  int Skipped = 0;        // off screen, clipped away or fully transparent
  int Quads = 0;          // quads and triangles sent, in quads
  int Batches = 0;        // SDL_RenderGeometry calls
  int TextsRasterised = 0;  // text textures made this frame (0 once the screen is steady)
};

class StageRenderer {
public:
  StageRenderer(SDL_Renderer* renderer, const TextureStore& textures, toolkit::FontRegistry& fonts);
  ~StageRenderer();
  StageRenderer(const StageRenderer&) = delete;
  StageRenderer& operator=(const StageRenderer&) = delete;

  StageFrameStats Draw(toolkit::Stage& stage);
  std::size_t CachedTextCount() const { return _texts.size(); }

  // Frames a text texture may go unused before it is dropped.
  static constexpr int kTextKeepFrames = 120;

  // While set, every call made to SDL is also appended here (benchmarks). Text textures stay alive
  // while they are drawn and kTextKeepFrames after.
  DrawRecording* Recording = nullptr;

private:
  struct CachedText {
    SDL_Texture* Texture = nullptr;
    int Width = 0, Height = 0;
    int Ascent = 0;
    std::uint64_t LastUsed = 0;
  };

  void DrawImage(const toolkit::DrawItem& item, StageFrameStats& stats);
  void DrawLabel(const toolkit::DrawItem& item, StageFrameStats& stats);
  void DrawParticles(const toolkit::DrawItem& item, StageFrameStats& stats);
  const CachedText* Text(int face, int pixelSize, bool bold, bool italic, const std::string& utf8, StageFrameStats& stats);
  // Quad corners in screen pixels (0 1 2 3 around), with texture coordinates.
  void Quad(SDL_Texture* texture, const toolkit::Vec2 (&screen)[4], const toolkit::Vec2 (&uv)[4], SDL_Color color,
            StageFrameStats& stats);
  void Use(SDL_Texture* texture, StageFrameStats& stats);
  void SetClip(bool hasClip, const toolkit::Rect& clip, StageFrameStats& stats);
  bool Visible(const toolkit::Vec2* points, int count) const;
  void Flush(StageFrameStats& stats);
  void Evict();

  SDL_Renderer* _renderer;
  const TextureStore& _textures;
  toolkit::FontRegistry& _fonts;
  std::unordered_map<std::string, CachedText> _texts;
  std::uint64_t _frame = 0;

  // The batch being collected.
  SDL_Texture* _batchTexture = nullptr;
  std::vector<SDL_Vertex> _vertices;
  std::vector<int> _indices;
  bool _hasClip = false;
  toolkit::Rect _clip{};
  toolkit::Vec2 _screen{};
  std::vector<std::string> _missingTextures;  // warned once each
  bool _geometryWarned = false;
};

SDL_Color ToSdlColor(const toolkit::Color& c, float alpha = 1);

}  // namespace platform::render
