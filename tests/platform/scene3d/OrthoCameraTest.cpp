#include "platform/scene3d/OrthoCamera.h"

#include <gtest/gtest.h>

namespace platform::scene3d {
namespace {

// The table's camera: 100 pixels per unit on a 1080x1920 portrait viewport.
TEST(OrthoCameraTest, MapsWorldToViewportPixelsAndBack) {
  OrthoCamera camera;
  struct Case {
    Vec3 world;
    Vec2 screen;
  };
  const Case cases[] = {
      {{0, 0, -1}, {540, 960}},        // the middle of the view
      {{-5.4f, 9.6f, 0}, {0, 0}},      // top-left corner
      {{5.4f, -9.6f, 5}, {1080, 1920}},  // bottom-right corner
      {{1.3f, 0.6f, -0.25f}, {670, 900}},
  };
  for (const Case& c : cases) {
    Vec3 s = camera.WorldToScreen(c.world);
    EXPECT_NEAR(s.x, c.screen.x, 1e-3) << c.world.x << "," << c.world.y;
    EXPECT_NEAR(s.y, c.screen.y, 1e-3) << c.world.x << "," << c.world.y;
    EXPECT_NEAR(s.z, c.world.z + 10, 1e-5);
    Vec3 back = camera.ScreenToWorld(c.screen, c.world.z);
    EXPECT_NEAR(back.x, c.world.x, 1e-4);
    EXPECT_NEAR(back.y, c.world.y, 1e-4);
    EXPECT_EQ(back.z, c.world.z);
  }
  EXPECT_NEAR(camera.HalfWidth(), 5.4f, 1e-5);
}

TEST(OrthoCameraTest, FollowsItsPositionSizeAndViewport) {
  OrthoCamera camera;
  camera.Position = {2, -1, -10};
  camera.OrthoSize = 4.8f;  // zoomed in: 200 px per unit
  camera.ViewportWidth = 540;
  camera.ViewportHeight = 1920;
  Vec3 s = camera.WorldToScreen({3, 0, 0});
  EXPECT_NEAR(s.x, 270 + 200, 1e-3);
  EXPECT_NEAR(s.y, 960 - 200, 1e-3);
  // An orthographic view: x and y do not depend on the depth asked for.
  Vec3 a = camera.ScreenToWorld({10, 20}, -1);
  Vec3 b = camera.ScreenToWorld({10, 20}, 7);
  EXPECT_EQ(a.x, b.x);
  EXPECT_EQ(a.y, b.y);
  EXPECT_TRUE(camera.DepthVisible(9));
  EXPECT_FALSE(camera.DepthVisible(0.05f));  // nearer than the near plane
  EXPECT_FALSE(camera.DepthVisible(31));
}

}  // namespace
}  // namespace platform::scene3d
