/*
 * Finds where the rays from the camera through a rectangle's top-left and bottom-right corners
 * meet a plane at the wanted depth, and writes those two points, padded, into the caller's result.
 * The rays are kept in one static map keyed by node address, so repeated calls only scale them.
 * Neither the camera nor its position is part of the key, so a caller whose camera has moved or
 * changed has to pass transformChanged to get fresh rays.
 */
#include "ui/screen/UIToWorldConverter.h"

#include <cmath>
#include <sstream>

#include "platform/base/Log.h"
#include "platform/scene3d/OrthoCamera.h"
#include "platform/toolkit/Node.h"

using platform::scene3d::Vec3;

// The absolute value keeps the size positive when the padding is more than half the width and the
// corners have crossed: a width of 4 with padding 3 reports 2.
float UIToWorldConverter::WorldUIPosition::Width() const { return std::fabs(BottomRight.x - TopLeft.x); }
float UIToWorldConverter::WorldUIPosition::Height() const { return std::fabs(BottomRight.y - TopLeft.y); }
Vec3 UIToWorldConverter::WorldUIPosition::Middle() const { return (TopLeft + BottomRight) * 0.5f; }

std::string UIToWorldConverter::WorldUIPosition::ToString() const {
  auto v = [](Vec3 p) {
    std::ostringstream s;
    s << "(" << p.x << ", " << p.y << ", " << p.z << ")";
    return s.str();
  };
  std::ostringstream out;
  out << "TopLeft: " << v(TopLeft) << ", BottomRight: " << v(BottomRight) << ", Width: " << Width()
      << ", Height: " << Height() << ", Middle: " << v(Middle());
  return out.str();
}

void UIToWorldConverter::UIToWorldPosition(const platform::scene3d::OrthoCamera& camera,
                                           const platform::toolkit::Node& srcTransform, float planeDepth,
                                           WorldUIPosition& worldUIPosition, bool transformChanged, float paddingWorldX,
                                           float paddingWorldY) {
  const Vec3 eye = camera.Position;
  auto cached = _cameraRaysByTransform.find(&srcTransform);
  if (cached != _cameraRaysByTransform.end() && cached->second.Node.Get() != &srcTransform) {
    _cameraRaysByTransform.erase(cached);  // a gone rectangle's address, reused
    cached = _cameraRaysByTransform.end();
  }
  if (transformChanged || cached == _cameraRaysByTransform.end()) {
    // Screen corners: bottom-left, top-left, top-right, bottom-right.
    const auto corners = srcTransform.WorldCorners();
    const Vec3 topLeft = camera.ScreenToWorld({corners[1].x, corners[1].y}, InterfacePlaneZ);
    const Vec3 bottomRight = camera.ScreenToWorld({corners[3].x, corners[3].y}, InterfacePlaneZ);
    const float depth = InterfacePlaneZ - eye.z;
    // Returns before the map is written, so an entry from an earlier call stays and serves later
    // calls that do not set transformChanged.
    if (std::fabs(depth) < 1e-6f) {
      platform::Log::Warning("UIToWorldPosition: the interface lies on the camera's plane; ", srcTransform.Path(), " not mapped");
      return;
    }
    // Dividing by the depth stores each ray as its offset per unit of z, which fits any plane.
    // With the eye at z = -11 the depth is 10, so a corner 5 to the right of the eye stores 0.5;
    // for a plane at z = 9, k is 20 and the point lands 10 to the right.
    Rays rays{srcTransform.Ref(), (topLeft - eye) * (1 / depth), (bottomRight - eye) * (1 / depth)};
    cached = _cameraRaysByTransform.insert_or_assign(&srcTransform, rays).first;
  }
  const float k = planeDepth - eye.z;
  worldUIPosition.TopLeft = eye + cached->second.TopLeft * k;
  worldUIPosition.BottomRight = eye + cached->second.BottomRight * k;
  // World y grows upward, so shrinking inward lowers the top edge and raises the bottom one.
  worldUIPosition.TopLeft.x += paddingWorldX;
  worldUIPosition.TopLeft.y -= paddingWorldY;
  worldUIPosition.BottomRight.x -= paddingWorldX;
  worldUIPosition.BottomRight.y += paddingWorldY;
}
