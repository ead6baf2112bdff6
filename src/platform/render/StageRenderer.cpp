/*
 * Draws a stage's list of images, labels and particles through SDL as batches of textured
 * triangles. Draw walks the list in order, and each item's handler culls what is off screen and
 * appends vertices and indices to the pending batch. A change of texture or clip first sends that
 * batch, so painting order is kept and neighbours that share both go out in one call. Text is
 * rasterised in white into a cache of textures, tinted by vertex colour, and old entries are
 * dropped at the end of a frame. When Recording is set, batches and clip changes are also copied
 * there.
 */
#include "platform/render/StageRenderer.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>

#include "platform/base/Log.h"
#include "platform/bidi/Bidi.h"
#include "platform/render/GeometryOrder.h"
#include "platform/toolkit/DrawItem.h"
#include "platform/toolkit/Fonts.h"
#include "platform/toolkit/Image.h"
#include "platform/toolkit/Label.h"
#include "platform/toolkit/Node.h"
#include "platform/toolkit/ParticleEmitter.h"
#include "platform/toolkit/Stage.h"

namespace platform::render {

namespace tk = platform::toolkit;

namespace {

// Soft because entries used recently are kept even above this count.
constexpr std::size_t kTextCacheSoftLimit = 256;

// One code point as UTF-8.
std::string Utf8(char32_t c) {
  std::string s;
  if (c < 0x80) {
    s += static_cast<char>(c);
  } else if (c < 0x800) {
    // Two bytes, for example U+05D0: the upper bits 0x17 give D7 and the low six bits 0x10 give
    // 90.
    s += static_cast<char>(0xC0 | (c >> 6));
    s += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    s += static_cast<char>(0xE0 | (c >> 12));
    s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    s += static_cast<char>(0xF0 | (c >> 18));
    s += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (c & 0x3F));
  }
  return s;
}

}  // namespace

// The item's alpha scales only the colour's own alpha; red, green and blue are not premultiplied,
// as SDL's normal blending expects.
SDL_Color ToSdlColor(const tk::Color& c, float alpha) {
  return {tk::Color::ToByte(c.r), tk::Color::ToByte(c.g), tk::Color::ToByte(c.b), tk::Color::ToByte(c.a * alpha)};
}

StageRenderer::StageRenderer(SDL_Renderer* renderer, const TextureStore& textures, tk::FontRegistry& fonts)
    : _renderer(renderer), _textures(textures), _fonts(fonts) {}

// Frees the cached text textures only, not those of the texture store. This must run before the
// SDL renderer is destroyed, because SDL destroys a renderer's textures with it.
StageRenderer::~StageRenderer() {
  for (auto& [key, text] : _texts)
    if (text.Texture) SDL_DestroyTexture(text.Texture);
}

// Sends the pending triangles and empties both lists together, so indices count from the start of
// the current batch. An empty batch costs no call and is not counted.
void StageRenderer::Flush(StageFrameStats& stats) {
  if (_vertices.empty()) return;
  int rc = SDL_RenderGeometry(_renderer, _batchTexture, _vertices.data(), static_cast<int>(_vertices.size()), _indices.data(),
                     static_cast<int>(_indices.size()));
  // Copied before the lists are cleared, and also when SDL refused the batch.
  if (Recording) Recording->push_back({DrawCall::Kind::Geometry, _batchTexture, _vertices, _indices, {}, {}, {}});
  if (rc != 0 && !_geometryWarned) {
    // Bad input from our own code (uv outside 0..1, say): worth one line, not one per frame.
    Log::Warning("draw: SDL_RenderGeometry refused a batch: ", SDL_GetError());
    _geometryWarned = true;
  }
  ++stats.Batches;
  _vertices.clear();
  _indices.clear();
}

// A null texture is a valid state of its own: SDL then fills the triangles with the vertex colours
// alone.
void StageRenderer::Use(SDL_Texture* texture, StageFrameStats& stats) {
  if (texture == _batchTexture) return;
  Flush(stats);
  _batchTexture = texture;
}

void StageRenderer::SetClip(bool hasClip, const tk::Rect& clip, StageFrameStats& stats) {
  // While clipping is off, the rectangle has no meaning and must not cause a flush.
  if (hasClip == _hasClip && (!hasClip || clip == _clip)) return;
  // Pending triangles were added under the old clip and must reach SDL before it changes.
  Flush(stats);
  _hasClip = hasClip;
  _clip = clip;
  if (!hasClip) {
    SDL_RenderSetClipRect(_renderer, nullptr);
    if (Recording) Recording->emplace_back().Type = DrawCall::Kind::NoClip;
    return;
  }
  // Rounds outwards so that partly covered edge pixels stay visible: x = 10.4 with width 20.2
  // covers pixels 10 to 31, a width of 21.
  int x0 = static_cast<int>(std::floor(clip.x)), y0 = static_cast<int>(std::floor(clip.y));
  int x1 = static_cast<int>(std::ceil(clip.x + clip.width)), y1 = static_cast<int>(std::ceil(clip.y + clip.height));
  SDL_Rect r{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
  SDL_RenderSetClipRect(_renderer, &r);
  if (Recording) Recording->push_back({DrawCall::Kind::Clip, nullptr, {}, {}, r, {}, {}});
}

// Compares the bounding box of the points, at least one of them, with the screen cut by the
// current clip. A shape that merely touches an edge counts as outside; a turned shape whose box
// overlaps but whose area does not is still drawn.
bool StageRenderer::Visible(const tk::Vec2* p, int count) const {
  float minX = p[0].x, maxX = p[0].x, minY = p[0].y, maxY = p[0].y;
  for (int i = 1; i < count; ++i) {
    minX = std::min(minX, p[i].x), maxX = std::max(maxX, p[i].x);
    minY = std::min(minY, p[i].y), maxY = std::max(maxY, p[i].y);
  }
  tk::Rect area = _hasClip ? tk::Rect::Intersect(_clip, {0, 0, _screen.x, _screen.y}) : tk::Rect{0, 0, _screen.x, _screen.y};
  return maxX > area.x && maxY > area.y && minX < area.x + area.width && minY < area.y + area.height;
}

// Takes the corners in order around the edge, with matching uv.
void StageRenderer::Quad(SDL_Texture* texture, const tk::Vec2 (&s)[4], const tk::Vec2 (&uv)[4], SDL_Color color,
                         StageFrameStats& stats) {
  Use(texture, stats);
  // Read after Use, which may flush and so reset the vertex count to zero.
  int base = static_cast<int>(_vertices.size());
  // Starting at another corner keeps the outline and changes only the diagonal that splits it:
  // start 1 gives triangles 1-2-3 and 1-3-0. Each uv travels with its corner.
  for (int k = 0, first = FanStart(s); k < 4; ++k) {
    int i = (first + k) % 4;
    _vertices.push_back(SDL_Vertex{{s[i].x, s[i].y}, color, {uv[i].x, uv[i].y}});
  }
  for (int i : {0, 1, 2, 0, 2, 3}) _indices.push_back(base + i);
  ++stats.Quads;
}

StageFrameStats StageRenderer::Draw(tk::Stage& stage) {
  StageFrameStats stats;
  // Advanced before any text is looked up, as cache entries are stamped with this number.
  ++_frame;
  _screen = stage.ScreenSize();
  const std::vector<tk::DrawItem>& list = stage.DrawList();
  // The remembered clip and SDL's own clip are reset together; if they differed, SetClip could
  // skip a change that is needed.
  _hasClip = false;
  SDL_RenderSetClipRect(_renderer, nullptr);
  if (Recording) Recording->emplace_back().Type = DrawCall::Kind::NoClip;
  _batchTexture = nullptr;
  for (const tk::DrawItem& item : list) {
    ++stats.Items;
    // Tested before SetClip, so an invisible item does not break up the batch.
    if (item.Alpha <= 0) {
      ++stats.Skipped;
      continue;
    }
    SetClip(item.HasClip, item.Clip, stats);
    if (item.HasClip && (item.Clip.width <= 0 || item.Clip.height <= 0)) {
      ++stats.Skipped;
      continue;
    }
    switch (item.What) {
      case tk::DrawItem::Kind::Image: DrawImage(item, stats); break;
      case tk::DrawItem::Kind::Label: DrawLabel(item, stats); break;
      case tk::DrawItem::Kind::Particles: DrawParticles(item, stats); break;
    }
  }
  // Needed although SetClip flushes too: with no clip active, SetClip returns early and the last
  // batch would stay pending.
  Flush(stats);
  SetClip(false, {}, stats);
  // Comes after the last flush, when no pending batch refers to a text texture any more.
  Evict();
  return stats;
}

void StageRenderer::DrawImage(const tk::DrawItem& item, StageFrameStats& stats) {
  const tk::Image& image = *item.AsImage;
  tk::Color color = image.DrawColor();
  if (color.a * item.Alpha <= 0) {
    ++stats.Skipped;
    return;
  }
  // Without a sprite the texture stays null and the image is drawn as a plain coloured area.
  const tk::Sprite* sprite = image.ActiveSprite();
  SDL_Texture* texture = nullptr;
  float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
  if (sprite) {
    TextureId id = _textures.Find(sprite->Texture);
    texture = _textures.Get(id);
    if (!texture) {
      // Warns once per texture name, not in every frame.
      if (std::find(_missingTextures.begin(), _missingTextures.end(), sprite->Texture) == _missingTextures.end()) {
        Log::Warning("draw: no texture \"", sprite->Texture, "\" for sprite ", sprite->Name);
        _missingTextures.push_back(sprite->Texture);
      }
      ++stats.Skipped;
      return;
    }
    float w = static_cast<float>(_textures.Width(id)), h = static_cast<float>(_textures.Height(id));
    // The region is in texture pixels: x = 64 and width 32 in a 256 pixel wide texture give u from
    // 0.25 to 0.375. An empty region means the whole texture.
    if (sprite->Region.width > 0 && sprite->Region.height > 0 && w > 0 && h > 0) {
      u0 = sprite->Region.x / w, v0 = sprite->Region.y / h;
      u1 = (sprite->Region.x + sprite->Region.width) / w, v1 = (sprite->Region.y + sprite->Region.height) / h;
    }
  }
  // Outline points as fractions of the draw rectangle; fewer than three enclose no area.
  std::vector<tk::Vec2> fan = image.RadialFillFan();
  if (fan.size() < 3) {
    ++stats.Skipped;
    return;
  }
  const tk::Affine2& m = item.Source->WorldMatrix();
  tk::Rect r = image.DrawRect();
  std::vector<tk::Vec2> screen(fan.size());
  for (std::size_t i = 0; i < fan.size(); ++i) screen[i] = m.Apply({r.x + fan[i].x * r.width, r.y + fan[i].y * r.height});
  if (!Visible(screen.data(), static_cast<int>(screen.size()))) {
    ++stats.Skipped;
    return;
  }
  SDL_Color c = ToSdlColor(color, item.Alpha);
  // Local y grows upwards, texture v downwards.
  auto uvOf = [&](tk::Vec2 f) { return tk::Vec2{u0 + f.x * (u1 - u0), v1 - f.y * (v1 - v0)}; };
  if (fan.size() == 4) {
    const tk::Vec2 corners[4] = {screen[0], screen[1], screen[2], screen[3]};
    const tk::Vec2 uv[4] = {uvOf(fan[0]), uvOf(fan[1]), uvOf(fan[2]), uvOf(fan[3])};
    Quad(texture, corners, uv, c, stats);
    return;
  }
  Use(texture, stats);
  int base = static_cast<int>(_vertices.size());
  for (std::size_t i = 0; i < fan.size(); ++i) {
    tk::Vec2 uv = uvOf(fan[i]);
    _vertices.push_back(SDL_Vertex{{screen[i].x, screen[i].y}, c, {uv.x, uv.y}});
  }
  // Triangles share the first point, so five points give 0-1-2, 0-2-3 and 0-3-4. The fan counts as
  // one quad in the statistics.
  for (std::size_t i = 1; i + 1 < fan.size(); ++i) {
    _indices.push_back(base);
    _indices.push_back(base + static_cast<int>(i));
    _indices.push_back(base + static_cast<int>(i) + 1);
  }
  ++stats.Quads;
}

// Returns the cached texture for a text in one face, pixel size and style, making it on first use,
// or null if it could not be made. Colour is not part of the key, since the white raster is tinted
// when drawn.
const StageRenderer::CachedText* StageRenderer::Text(int face, int pixelSize, bool bold, bool italic,
                                                      const std::string& utf8, StageFrameStats& stats) {
  // The text comes last, so a '|' inside it cannot be confused with the separators.
  std::string key = std::to_string(face) + '|' + std::to_string(pixelSize) + '|' + (bold ? 'b' : '-') +
                    (italic ? 'i' : '-') + '|' + utf8;
  auto it = _texts.find(key);
  if (it == _texts.end()) {
    CachedText made;
    if (TTF_Font* font = _fonts.Font(face, pixelSize, bold, italic)) {
      if (SDL_Surface* surface = TTF_RenderUTF8_Blended(font, utf8.c_str(), SDL_Color{255, 255, 255, 255})) {
        made.Texture = SDL_CreateTextureFromSurface(_renderer, surface);
        made.Width = surface->w;
        made.Height = surface->h;
        made.Ascent = TTF_FontAscent(font);
        SDL_FreeSurface(surface);
        if (made.Texture) {
          SDL_SetTextureBlendMode(made.Texture, SDL_BLENDMODE_BLEND);
          SDL_SetTextureScaleMode(made.Texture, SDL_ScaleModeLinear);
        }
      }
    }
    ++stats.TextsRasterised;
    // Failures are stored too, with a null texture, so a text that cannot be rasterised is not
    // tried again in each frame.
    it = _texts.emplace(std::move(key), made).first;
  }
  it->second.LastUsed = _frame;
  return it->second.Texture ? &it->second : nullptr;
}

void StageRenderer::DrawLabel(const tk::DrawItem& item, StageFrameStats& stats) {
  const tk::Label& label = *item.AsLabel;
  const tk::LaidOutText& layout = label.Layout();
  if (layout.Runs.empty()) return;
  const tk::Affine2& m = item.Source->WorldMatrix();
  // Text is rasterised at its size on screen, so it stays sharp under the canvas scale.
  float scale = std::max(m.AxisScale().y, 0.01f);

  auto drawText = [&](const tk::TextRun& run, const std::string& text, tk::Vec2 origin, SDL_Color c) {
    // Size 24 at scale 1.5 is rasterised at 36 pixels. k below is then 24 / 36, and a texture 90
    // pixels wide covers 60 canvas units.
    int pixels = std::clamp(static_cast<int>(std::lround(run.Size * scale)), 1, 1000);
    const CachedText* t = Text(run.Face, pixels, run.Bold, run.Italic, text, stats);
    if (!t) return;
    float k = static_cast<float>(run.Size) / pixels;  // texture pixels -> canvas units
    // origin lies on the baseline and y grows downwards in the label's box, so the top is one
    // ascent above it.
    float top = origin.y - t->Ascent * k;
    // The texture at its own width: the layout's advances and the raster may differ by a pixel.
    float w = t->Width * k, h = t->Height * k;
    tk::Vec2 s[4] = {label.BoxToScreen({origin.x, top}), label.BoxToScreen({origin.x + w, top}),
                     label.BoxToScreen({origin.x + w, top + h}), label.BoxToScreen({origin.x, top + h})};
    if (!Visible(s, 4)) return;
    static const tk::Vec2 uv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    Quad(t->Texture, s, uv, c, stats);
  };

  if (label.HasCharacterOffsets()) {
    // Per-glyph effects move characters one by one.
    for (std::size_t i = 0; i < layout.Characters.size(); ++i) {
      const tk::TextCharacter& ch = layout.Characters[i];
      // Characters that belong to no run have no font or colour to be drawn with.
      if (ch.Run < 0 || !ch.Visible) continue;
      const tk::TextRun& run = layout.Runs[ch.Run];
      if (run.IsSprite || run.Face < 0) continue;
      // Offsets grow upwards while box coordinates grow downwards, hence the minus for y below.
      // Each character is cached as a text of its own, so moving it needs no new raster.
      tk::Vec2 offset = label.CharacterOffset(static_cast<int>(i));
      drawText(run, Utf8(ch.Codepoint), {ch.Position.x + offset.x, ch.Position.y - offset.y},
               ToSdlColor(label.RunColor(run), item.Alpha));
    }
    return;
  }

  for (const tk::TextRun& run : layout.Runs) {
    SDL_Color c = ToSdlColor(label.RunColor(run), item.Alpha);
    if (run.IsSprite) {
      const tk::Sprite& sprite = run.InlineSprite;
      TextureId id = _textures.Find(sprite.Texture);
      SDL_Texture* texture = _textures.Get(id);
      if (!texture) continue;
      float tw = static_cast<float>(_textures.Width(id)), th = static_cast<float>(_textures.Height(id));
      float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
      if (sprite.Region.width > 0 && sprite.Region.height > 0) {
        u0 = sprite.Region.x / tw, v0 = sprite.Region.y / th;
        u1 = (sprite.Region.x + sprite.Region.width) / tw, v1 = (sprite.Region.y + sprite.Region.height) / th;
      }
      // The sprite stands on the line like a glyph, from the run's ascent above the baseline to
      // its descent below it.
      float top = run.Position.y - run.Ascent, bottom = run.Position.y + run.Descent;
      tk::Vec2 s[4] = {label.BoxToScreen({run.Position.x, top}), label.BoxToScreen({run.Position.x + run.Width, top}),
                       label.BoxToScreen({run.Position.x + run.Width, bottom}), label.BoxToScreen({run.Position.x, bottom})};
      // No vertical flip as in DrawImage, because box y and texture v both grow downwards.
      const tk::Vec2 uv[4] = {{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}};
      // Inline sprites keep their own colours; only the alpha fades.
      if (Visible(s, 4)) Quad(texture, s, uv, SDL_Color{255, 255, 255, c.a}, stats);
      continue;
    }
    if (run.Face < 0 || run.Text.empty()) continue;
    // Runs are drawn exactly as laid out: the game puts display-order text in labels (its
    // right-to-left helpers), and input fields reorder their logical text in the layout.
    drawText(run, run.Text, run.Position, c);
  }
}

// Draws each particle as a square with the sprite of the item's image. With no image, sprite or
// texture found, the squares are plain tint colour.
void StageRenderer::DrawParticles(const tk::DrawItem& item, StageFrameStats& stats) {
  const tk::ParticleEmitter& emitter = *item.AsParticles;
  const tk::Affine2& m = item.Source->WorldMatrix();
  tk::Vec2 axis = m.AxisScale();
  SDL_Texture* texture = nullptr;
  float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
  if (item.AsImage) {
    if (const tk::Sprite* sprite = item.AsImage->ActiveSprite()) {
      TextureId id = _textures.Find(sprite->Texture);
      texture = _textures.Get(id);
      float tw = static_cast<float>(_textures.Width(id)), th = static_cast<float>(_textures.Height(id));
      if (texture && sprite->Region.width > 0 && sprite->Region.height > 0) {
        u0 = sprite->Region.x / tw, v0 = sprite->Region.y / th;
        u1 = (sprite->Region.x + sprite->Region.width) / tw, v1 = (sprite->Region.y + sprite->Region.height) / th;
      }
    }
  }
  const tk::Vec2 uv[4] = {{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}};
  for (const tk::Particle& p : emitter.Particles()) {
    tk::Vec2 c = m.Apply(p.Position);
    // The matrix moves the centre, but only its scale reaches the size, so particles stay upright
    // when the emitter is turned.
    float hx = p.Size * 0.5f * axis.x, hy = p.Size * 0.5f * axis.y;
    tk::Vec2 s[4] = {{c.x - hx, c.y - hy}, {c.x + hx, c.y - hy}, {c.x + hx, c.y + hy}, {c.x - hx, c.y + hy}};
    SDL_Color color = ToSdlColor(p.Tint, item.Alpha);
    // Tested on the converted byte, so a particle too faint to show adds no vertices.
    if (color.a == 0 || !Visible(s, 4)) continue;
    Quad(texture, s, uv, color, stats);
  }
}

// Does nothing up to the soft limit, however old the entries are. Above it, drops those unused for
// more than kTextKeepFrames frames, so text on screen is not rasterised again and again.
void StageRenderer::Evict() {
  if (_texts.size() <= kTextCacheSoftLimit) return;
  for (auto it = _texts.begin(); it != _texts.end();) {
    if (_frame - it->second.LastUsed > static_cast<std::uint64_t>(kTextKeepFrames)) {
      if (it->second.Texture) SDL_DestroyTexture(it->second.Texture);
      // erase returns the next entry; the old iterator is no longer valid.
      it = _texts.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace platform::render
