#pragma once
// Maps a rectangle of the interface onto a plane of the 3D table, so table objects and particle
// effects can meet interface elements. The interface is taken to lie on the plane z = InterfacePlaneZ,
// where the table takes its touches; rays from the camera through the rectangle's corners are carried
// to the requested plane.
#include <string>
#include <unordered_map>
#include <utility>

#include "platform/scene3d/Math3D.h"
#include "platform/toolkit/NodeRef.h"

namespace platform::scene3d {
class OrthoCamera;
}
namespace platform::toolkit {
class Node;
}

class UIToWorldConverter {
public:
  static constexpr float InterfacePlaneZ = -1.0f;

  class WorldUIPosition {
  public:
    platform::scene3d::Vec3 TopLeft;
    platform::scene3d::Vec3 BottomRight;

    float Width() const;
    float Height() const;
    platform::scene3d::Vec3 Middle() const;
    std::string ToString() const;
  };

  // Fills worldUIPosition; the rays are kept per rectangle and reused unless transformChanged. The
  // padding shrinks the rectangle inward. A rectangle on the camera's own plane has no rays and leaves
  // the position as it was (logged).
  static void UIToWorldPosition(const platform::scene3d::OrthoCamera& camera, const platform::toolkit::Node& srcTransform,
                                float planeDepth, WorldUIPosition& worldUIPosition, bool transformChanged,
                                float paddingWorldX, float paddingWorldY);

private:
  struct Rays {
    platform::toolkit::NodeRef Node;
    platform::scene3d::Vec3 TopLeft, BottomRight;
  };
  static inline std::unordered_map<const platform::toolkit::Node*, Rays> _cameraRaysByTransform;
};
