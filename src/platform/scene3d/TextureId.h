#pragma once
// Textures are named by small integers; the renderer owns the pixels (see render/TextureStore.h).
namespace platform::scene3d {

using TextureId = int;
constexpr TextureId kNoTexture = -1;

}  // namespace platform::scene3d
