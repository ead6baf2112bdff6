#include <gtest/gtest.h>

#include <algorithm>

#include "SnapshotCheck.h"
#include "TableFixture.h"
#include "platform/render/OffscreenTarget.h"
#include "platform/render/Scene3DRenderer.h"

namespace platform::render {
namespace {

TEST(TableSnapshotTest, FannedHandOnTheTable) {
  OffscreenTarget target(540, 960);
  ASSERT_TRUE(target.Ok());
  TextureStore textures(target.Renderer());
  CardTextures cards = AddCardTextures(textures);
  scene3d::Scene3D scene;
  demo::BuildTableFixture(scene, cards);
  Scene3DRenderer renderer;
  Scene3DFrameStats stats = renderer.Draw(target.Renderer(), textures, scene, scene3d::OrthoCamera{});
  // The stack of 60 costs one quad; every fan and pile card shows.
  EXPECT_EQ(stats.List.Occluded, 59);
  EXPECT_EQ(stats.Quads - static_cast<int>(scene.FindByName("SwitchColorParticles")->Particles->Particles().size()),
            1 + 5 + 7 + 3 * 6);
  testing_support::ExpectMatchesReference("table-hand", target.Read());
}

TEST(TableSnapshotTest, CardLandsWhereTheCameraPutsIt) {
  OffscreenTarget target(108, 192);  // a tenth of the reference screen: 10 pixels per unit
  TextureStore textures(target.Renderer());
  CardTextures cards = AddCardTextures(textures, 64);
  scene3d::Scene3D scene;
  scene.GetBackground().Tint = {0, 0, 0, 1};
  scene3d::Object3D& card = scene.Instantiate(demo::CardTemplate(cards));
  card.Local.Position = {2, 3, -1};
  card.Local.Scale = {0.65f, 0.65f, 0.65f};
  card.Child(0)->Quad->Tint = {1, 0, 0, 1};  // the white frame shows red
  Scene3DRenderer renderer;
  renderer.Draw(target.Renderer(), textures, scene, scene3d::OrthoCamera{});
  Pixmap image = target.Read();
  // Card centre (2, 3) is pixel (74, 66); it spans 19.2 x 30 pixels. Every pixel it covers is
  // tinted: no green or blue left.
  int minX = 999, minY = 999, maxX = -1, maxY = -1;
  for (int y = 0; y < image.Height(); ++y)
    for (int x = 0; x < image.Width(); ++x) {
      Rgba c = image.At(x, y);
      if (c == Rgba{0, 0, 0, 255}) continue;
      EXPECT_EQ(c.g, 0) << x << "," << y;
      EXPECT_EQ(c.b, 0) << x << "," << y;
      minX = std::min(minX, x), maxX = std::max(maxX, x), minY = std::min(minY, y), maxY = std::max(maxY, y);
    }
  EXPECT_NEAR(minX, 64.4, 1);
  EXPECT_NEAR(maxX + 1, 83.6, 1);
  EXPECT_NEAR(minY, 51, 1);
  EXPECT_NEAR(maxY + 1, 81, 1);
}

}  // namespace
}  // namespace platform::render
