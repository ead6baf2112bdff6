/*
 * Draws a fixed demo screen, a 3D table with a UI stage, into an offscreen target and reads the
 * pixels back. One test compares the picture with a stored reference, the other draws twice to
 * check that cached text is reused without changing the result.
 */
#include <gtest/gtest.h>

#include "DemoScreen.h"
#include "SnapshotCheck.h"
#include "platform/render/OffscreenTarget.h"
#include "platform/toolkit/Fonts.h"

namespace platform::render {
namespace {

// Member order matters: the texture store needs the target's renderer, the cards need the store,
// and the UI renderer needs both. Destruction runs in reverse, so users go before what they use.
struct Fixture {
  OffscreenTarget Target{540, 960};
  TextureStore Textures{Target.Renderer()};
  CardTextures Cards = demo::AddDemoTextures(Textures);
  toolkit::Stage Stage;
  scene3d::Scene3D Table;
  StageRenderer Ui{Target.Renderer(), Textures, toolkit::FontRegistry::Default()};
  demo::FrameDrawer Drawer;

  Fixture() {
    demo::BuildFixtureScreen(Stage);
    demo::BuildTableFixture(Table, Cards);
  }
  Pixmap Frame() {
    Drawer.Draw(Target.Renderer(), Textures, Ui, Table, scene3d::OrthoCamera{}, Stage);
    return Target.Read();
  }
};

TEST(ScreenSnapshotTest, FixtureScreen) {
  ASSERT_TRUE(toolkit::FontRegistry::Default().HasRealFonts()) << "fonts-dejavu-core and fonts-wqy-microhei are needed";
  Fixture f;
  testing_support::ExpectMatchesReference("fixture-screen", f.Frame());
}

TEST(ScreenSnapshotTest, SteadyFramesReuseTheirTextTexturesAndLookTheSame) {
  Fixture f;
  Pixmap first = f.Frame();
  EXPECT_GT(f.Drawer.UiStats.TextsRasterised, 10);
  std::size_t cached = f.Ui.CachedTextCount();
  Pixmap second = f.Frame();
  // The counter covers the latest frame only, so zero means that every text came from the cache.
  EXPECT_EQ(f.Drawer.UiStats.TextsRasterised, 0);
  EXPECT_EQ(f.Ui.CachedTextCount(), cached);
  EXPECT_EQ(CompareImages(second, first, 0).DifferentPixels, 0);
}

}  // namespace
}  // namespace platform::render
