#pragma once
// Drives the 3D table as a player's finger would, for tests and tools: world points on the touch plane
// are turned into screen pixels by the table's camera and sent through the real input routing (the
// toolkit first, then the table's touch area), so the conversion and the blocking by widgets are tested
// too. It knows where to touch a card of the local fan: the middle of the strip the card owns.
#include <functional>
#include <optional>
#include <string_view>

#include "platform/scene3d/Math3D.h"

namespace platform {
class HeadlessRunner;
namespace scene3d {
class Scene3D;
class OrthoCamera;
}  // namespace scene3d
namespace toolkit {
class Stage;
}
}  // namespace platform

class MavoGameView3D;

class HeadlessTableDriver {
public:
  static constexpr double kFrame = 1.0 / 60.0;

  // One frame of the program: by default the runner's frame, then the stage and the table scene.
  using FrameStep = std::function<void(double seconds)>;

  HeadlessTableDriver(MavoGameView3D& view, platform::toolkit::Stage& stage, platform::scene3d::Scene3D& scene,
                      FrameStep step);
  HeadlessTableDriver(MavoGameView3D& view, platform::toolkit::Stage& stage, platform::scene3d::Scene3D& scene,
                      platform::HeadlessRunner& runner);

  platform::scene3d::Vec2 WorldToScreen(platform::scene3d::Vec3 world) const;
  void PointerDownWorld(platform::scene3d::Vec3 world);
  void PointerMoveWorld(platform::scene3d::Vec3 world);
  void PointerUp();

  void Step(double seconds = kFrame);
  // Steps until no card tween is queued; false after maxFrames.
  bool Settle(int maxFrames = 600);

  // Where a touch lands on a card of the local fan (on the plane z = -1), or none for a card not in it.
  std::optional<platform::scene3d::Vec3> FanTouchPoint(int cardID) const;
  // The first card of the local fan whose object has this name ("Card 5 B"); -1 when there is none.
  int HandCardNamed(std::string_view objectName) const;
  // Press on the card, one frame, 0.2 up in the next frame (12 units a second), release.
  bool FlickCard(int cardID);
  bool FlickCard(std::string_view objectName) { return FlickCard(HandCardNamed(objectName)); }
  // A tap beside the stack's middle, measured on screen in world units.
  void TapStack(float offsetX = 0);

private:
  MavoGameView3D& _view;
  platform::toolkit::Stage& _stage;
  platform::scene3d::Scene3D& _scene;
  FrameStep _step;
  platform::scene3d::Vec2 _pointer{};
};
