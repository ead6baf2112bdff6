#pragma once
// A named reference to a region of a texture. The toolkit never holds pixels: the renderer
// resolves Texture (a name in its texture store) when it draws. Region is in texture pixels,
// top-left origin; an empty region means the whole texture (then Size() is unknown: zero).
#include <string>

#include "platform/toolkit/Rect.h"
#include "platform/toolkit/Vec2.h"

namespace platform::toolkit {

struct Sprite {
  std::string Name;      // readable identity ("coin", "avatar_3"); tests compare it
  std::string Texture;   // texture name in the renderer's store
  Rect Region{};         // in texture pixels, top-left origin
  Vec2 Pivot{0.5f, 0.5f};

  Vec2 Size() const { return Region.Size(); }
  // Width / height, or 1 when the region is empty.
  float Aspect() const { return Region.height > 0 && Region.width > 0 ? Region.width / Region.height : 1.0f; }
  // The whole texture of the given size, centre pivot (pictures made at run time).
  static Sprite WholeTexture(std::string texture, float width, float height) {
    Sprite s;
    s.Name = texture;
    s.Texture = std::move(texture);
    s.Region = {0, 0, width, height};
    return s;
  }
  bool operator==(const Sprite&) const = default;
};

}  // namespace platform::toolkit
