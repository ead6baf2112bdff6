#pragma once
// Sends window input to the toolkit first and to the 3D table's touch areas only when no toolkit
// raycast target took the press (a button over the table keeps the touch for itself).
#include "platform/render/Window.h"

namespace platform::toolkit {
class Stage;
}
namespace platform::scene3d {
class Scene3D;
class OrthoCamera;
}  // namespace platform::scene3d

namespace platform::render {

// Returns false for a Quit event.
bool RouteInput(const InputEvent& event, toolkit::Stage& stage, scene3d::Scene3D* table = nullptr,
                const scene3d::OrthoCamera* camera = nullptr);

}  // namespace platform::render
