#pragma once
// An orthographic camera looking along +z with +y up (no rotation), drawing onto a viewport in
// pixels whose origin is the top-left corner with y growing downwards (the toolkit's and SDL's
// screen space). Depth is world z minus the camera's z: larger is farther.
#include "platform/scene3d/Math3D.h"

namespace platform::scene3d {

class OrthoCamera {
public:
  Vec3 Position{0, 0, -10};
  float OrthoSize = 9.6f;  // half the visible height, in world units
  float NearClip = 0.1f;
  float FarClip = 30.0f;
  float ViewportWidth = 1080;
  float ViewportHeight = 1920;

  float PixelsPerUnit() const { return ViewportHeight / (2 * OrthoSize); }
  float HalfWidth() const { return OrthoSize * ViewportWidth / ViewportHeight; }

  // x, y in viewport pixels; z is the depth in front of the camera.
  Vec3 WorldToScreen(Vec3 world) const {
    float ppu = PixelsPerUnit();
    return {(world.x - Position.x) * ppu + ViewportWidth * 0.5f, ViewportHeight * 0.5f - (world.y - Position.y) * ppu,
            world.z - Position.z};
  }

  // The world point under a viewport pixel on the plane z = worldZ.
  Vec3 ScreenToWorld(Vec2 screen, float worldZ) const {
    float ppu = PixelsPerUnit();
    return {Position.x + (screen.x - ViewportWidth * 0.5f) / ppu, Position.y + (ViewportHeight * 0.5f - screen.y) / ppu,
            worldZ};
  }

  bool DepthVisible(float depth) const { return depth >= NearClip && depth <= FarClip; }
};

}  // namespace platform::scene3d
