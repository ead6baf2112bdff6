/*
 * Uploads pixel buffers as SDL textures and keeps them in a list whose index is the texture's id,
 * with a name map pointing into that list. Entries are replaced in place and not removed, so an id
 * stays valid for the life of the store. The card set goes through the same upload path, followed
 * by a generated dot for particles.
 */
#include "platform/render/TextureStore.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "platform/base/Log.h"
#include "platform/render/CardArt.h"
#include "platform/render/Shape.h"

namespace platform::render {

TextureStore::~TextureStore() {
  // SDL frees a renderer's textures along with it, so the store has to be destroyed before the
  // renderer it was given.
  for (Entry& e : _entries)
    if (e.Texture) SDL_DestroyTexture(e.Texture);
}

TextureId TextureStore::Add(const std::string& name, const Pixmap& pixels) {
  if (pixels.Empty()) return kNoTexture;
  SDL_Texture* texture =
      SDL_CreateTexture(_renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, pixels.Width(), pixels.Height());
  if (!texture || SDL_UpdateTexture(texture, nullptr, pixels.Data(), pixels.Pitch()) != 0) {
    Log::Error("texture ", name, " (", pixels.Width(), "x", pixels.Height(), ") refused: ", SDL_GetError());
    if (texture) SDL_DestroyTexture(texture);
    return kNoTexture;
  }
  SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
  // The new texture is complete before the old one is touched, so a refused upload leaves the
  // previous picture in place. A raw pointer obtained earlier for this name dies here, while its
  // id goes on working.
  if (auto it = _byName.find(name); it != _byName.end()) {
    Entry& e = _entries[it->second];
    SDL_DestroyTexture(e.Texture);
    e = {name, texture, pixels.Width(), pixels.Height()};
    return it->second;
  }
  TextureId id = static_cast<TextureId>(_entries.size());
  _entries.push_back({name, texture, pixels.Width(), pixels.Height()});
  _byName.emplace(name, id);
  return id;
}

TextureId TextureStore::Find(std::string_view name) const {
  auto it = _byName.find(std::string(name));
  return it == _byName.end() ? kNoTexture : it->second;
}

SDL_Texture* TextureStore::Get(TextureId id) const {
  return id >= 0 && static_cast<std::size_t>(id) < _entries.size() ? _entries[id].Texture : nullptr;
}

int TextureStore::Width(TextureId id) const {
  return id >= 0 && static_cast<std::size_t>(id) < _entries.size() ? _entries[id].Width : 0;
}

int TextureStore::Height(TextureId id) const {
  return id >= 0 && static_cast<std::size_t>(id) < _entries.size() ? _entries[id].Height : 0;
}

CardTextures AddCardTextures(TextureStore& store, int faceWidth) {
  CardArtist artist(faceWidth);
  CardTextures ids;
  for (int i = 0; i < kCardFaceCount; ++i) ids.Faces[i] = store.Add("card.face." + std::to_string(i), artist.Face(CardFaceAt(i)));
  ids.Back = store.Add("card.back", artist.Back());
  ids.CornerRadius = CardArtist::kCornerRadius;  // the width is the shorter side

  // A soft white dot, tinted by each particle's colour.
  Pixmap dot(32, 32);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      // Distance from the pixel's centre to the dot's centre, as a share of the 16 pixel radius.
      // Pixel (16, 16) gives 0.044, so a is 0.956 and the squared alpha is 233; the corner pixels
      // lie beyond 1 and clamp to 0.
      float d = std::hypot(x + 0.5f - 16, y + 0.5f - 16) / 16;
      float a = std::clamp(1 - d, 0.0f, 1.0f);
      dot.Set(x, y, {255, 255, 255, static_cast<std::uint8_t>(std::lround(a * a * 255))});
    }
  ids.ParticleDot = store.Add("particle.dot", dot);
  return ids;
}

}  // namespace platform::render
