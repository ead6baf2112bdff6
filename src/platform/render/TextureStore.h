#pragma once
// The textures of one SDL renderer, known by number (the 3D layer's TextureId) and by name (the
// toolkit's Sprite::Texture). Adding a name again replaces its pixels and keeps its number.
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/render/CardArt.h"
#include "platform/render/Pixmap.h"
#include "platform/scene3d/TextureId.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace platform::render {

using scene3d::kNoTexture;
using scene3d::TextureId;

class TextureStore {
public:
  explicit TextureStore(SDL_Renderer* renderer) : _renderer(renderer) {}
  ~TextureStore();
  TextureStore(const TextureStore&) = delete;
  TextureStore& operator=(const TextureStore&) = delete;

  // kNoTexture (and a log line) when the renderer refuses the texture.
  TextureId Add(const std::string& name, const Pixmap& pixels);
  TextureId Find(std::string_view name) const;
  SDL_Texture* Get(TextureId id) const;
  SDL_Texture* Get(std::string_view name) const { return Get(Find(name)); }
  int Width(TextureId id) const;
  int Height(TextureId id) const;
  std::size_t Count() const { return _entries.size(); }
  SDL_Renderer* Renderer() const { return _renderer; }

private:
  struct Entry {
    std::string Name;
    SDL_Texture* Texture = nullptr;
    int Width = 0, Height = 0;
  };
  SDL_Renderer* _renderer;
  std::vector<Entry> _entries;
  std::unordered_map<std::string, TextureId> _byName;
};

// The card faces (texture order of CardFaceAt) and the back, plus the particle dot.
struct CardTextures {
  TextureId Faces[kCardFaceCount];
  TextureId Back = kNoTexture;
  TextureId ParticleDot = kNoTexture;
  float CornerRadius = 0;  // for QuadVisual::CornerRadius
};
// Draws every face with a CardArtist of that width and adds them as "card.face.<n>", "card.back"
// and "particle.dot".
CardTextures AddCardTextures(TextureStore& store, int faceWidth = 256);

}  // namespace platform::render
