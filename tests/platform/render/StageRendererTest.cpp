#include "platform/render/StageRenderer.h"

#include <gtest/gtest.h>

#include "platform/base/Log.h"
#include "platform/bidi/Bidi.h"
#include "platform/render/OffscreenTarget.h"
#include "platform/toolkit/Fonts.h"
#include "platform/toolkit/Image.h"
#include "platform/toolkit/Label.h"
#include "platform/toolkit/RectMask.h"
#include "platform/toolkit/Stage.h"

namespace platform::render {
namespace {

namespace tk = platform::toolkit;

// A 1080x1920 stage drawn at one pixel per unit.
struct Fixture {
  OffscreenTarget Target{1080, 1920};
  TextureStore Textures{Target.Renderer()};
  tk::Stage Stage;
  StageRenderer Ui{Target.Renderer(), Textures, tk::FontRegistry::Default()};
  tk::Node& Canvas = Stage.CreateCanvas("Canvas");

  tk::Node& Rect(const std::string& name, tk::Vec2 centre, tk::Vec2 size, tk::Node* parent = nullptr) {
    tk::Node& n = (parent ? *parent : Canvas).CreateChild(name);
    // Stage pixels from the top-left, as the screen is read.
    n.Rect().SetAnchors({0, 1}, {0, 1});
    n.Rect().SetAnchoredPosition({centre.x, -centre.y});
    n.Rect().SetSizeDelta(size);
    return n;
  }
  StageFrameStats Draw() {
    SDL_SetRenderDrawColor(Target.Renderer(), 0, 0, 0, 255);
    SDL_RenderClear(Target.Renderer());
    StageFrameStats stats = Ui.Draw(Stage);
    Image = Target.Read();
    return stats;
  }
  Pixmap Image;
};

TEST(StageRendererTest, DrawsImagesWhereTheTreePutsThemWithTintAlphaAndFill) {
  Fixture f;
  // Four 8x8 quadrants: white, blue / green, red.
  Pixmap checker(16, 16);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x)
      checker.Set(x, y, y < 8 ? (x < 8 ? Rgba{255, 255, 255, 255} : Rgba{0, 0, 255, 255})
                              : (x < 8 ? Rgba{0, 255, 0, 255} : Rgba{255, 0, 0, 255}));
  f.Textures.Add("checker", checker);
  f.Rect("Plain", {100, 100}, {80, 40}).Add<tk::Image>().SetColor(tk::Color::FromBytes(200, 100, 50));
  tk::Image& sprite = f.Rect("Sprite", {300, 100}, {100, 100}).Add<tk::Image>();
  sprite.SetSprite(tk::Sprite::WholeTexture("checker", 16, 16));
  // Only the top-right quadrant, tinted.
  tk::Sprite corner{"corner", "checker", {8, 0, 8, 8}};
  tk::Image& region = f.Rect("Region", {500, 100}, {60, 60}).Add<tk::Image>();
  region.SetSprite(corner);
  region.SetColor({1, 0.5f, 1, 1});
  tk::Image& half = f.Rect("Half", {700, 100}, {100, 100}).Add<tk::Image>();
  half.SetType(tk::Image::Type::Filled);
  half.SetFillOrigin(tk::Image::FillOrigin::Top);
  half.SetFillAmount(0.5f);  // clockwise from the top: the right half
  f.Draw();

  EXPECT_EQ(f.Image.At(100, 100), (Rgba{200, 100, 50, 255}));
  EXPECT_EQ(f.Image.At(100, 125), (Rgba{0, 0, 0, 255}));  // below its 40 pixels
  EXPECT_EQ(f.Image.At(275, 75), (Rgba{255, 255, 255, 255}));  // texel (0,0) top-left
  EXPECT_EQ(f.Image.At(325, 75), (Rgba{0, 0, 255, 255}));
  EXPECT_EQ(f.Image.At(275, 125), (Rgba{0, 255, 0, 255}));
  EXPECT_EQ(f.Image.At(325, 125), (Rgba{255, 0, 0, 255}));
  Rgba r = f.Image.At(500, 100);
  EXPECT_EQ(r.r, 0);
  EXPECT_EQ(r.b, 255);
  EXPECT_EQ(f.Image.At(730, 100), (Rgba{255, 255, 255, 255}));
  EXPECT_EQ(f.Image.At(670, 100), (Rgba{0, 0, 0, 255}));
}

TEST(StageRendererTest, SkipsWhatCannotShowAndClipsToMasks) {
  Fixture f;
  f.Rect("OffScreen", {-300, 100}, {100, 100}).Add<tk::Image>();
  f.Rect("Transparent", {100, 300}, {100, 100}).Add<tk::Image>().SetColor(tk::Color::Clear());
  tk::Node& mask = f.Rect("Mask", {540, 960}, {200, 200});
  mask.Add<tk::RectMask>();
  tk::Node& inside = f.Rect("Wide", {100, 100}, {1000, 50}, &mask);  // pokes out of the mask both ways
  inside.Add<tk::Image>().SetColor(tk::Color::FromBytes(0, 255, 0));
  f.Rect("Hidden", {300, 100}, {60, 60}, &mask).Add<tk::Image>();  // wholly outside the mask
  StageFrameStats stats = f.Draw();
  EXPECT_EQ(stats.Items, 4);
  EXPECT_EQ(stats.Skipped, 3);
  EXPECT_EQ(stats.Quads, 1);
  // Mask spans x 440..640, y 860..1060; the green bar at y = 860 + 100 - 25 .. + 25.
  EXPECT_EQ(f.Image.At(540, 960), (Rgba{0, 255, 0, 255}));
  EXPECT_EQ(f.Image.At(445, 960), (Rgba{0, 255, 0, 255}));
  EXPECT_EQ(f.Image.At(435, 960), (Rgba{0, 0, 0, 255}));
  EXPECT_EQ(f.Image.At(645, 960), (Rgba{0, 0, 0, 255}));
}

TEST(StageRendererTest, BatchesRunsOfOneTextureAndWarnsOnceForAMissingOne) {
  Fixture f;
  f.Textures.Add("dot", Pixmap(4, 4, {255, 255, 255, 255}));
  for (int i = 0; i < 10; ++i)
    f.Rect("Dot" + std::to_string(i), {50.0f + 60 * i, 50}, {40, 40}).Add<tk::Image>().SetSprite(tk::Sprite::WholeTexture("dot", 4, 4));
  for (int i = 0; i < 2; ++i)
    f.Rect("Lost" + std::to_string(i), {50.0f + 60 * i, 150}, {40, 40}).Add<tk::Image>().SetSprite(tk::Sprite::WholeTexture("gone", 4, 4));
  LogCapture log;
  StageFrameStats stats = f.Draw();
  EXPECT_EQ(stats.Quads, 10);
  EXPECT_EQ(stats.Batches, 1);
  f.Draw();
  int warnings = 0;
  for (const LogLine& line : log.Lines()) warnings += line.text.find("no texture \"gone\"") != std::string::npos;
  EXPECT_EQ(warnings, 1);
}

// Right-to-left text is stored in logical order and put in display order only when drawn: a
// label drawn by the renderer matches one whose layout reordered it (as input fields do).
// Labels receive display order from the game's right-to-left helpers and are drawn as given; only
// a label laid out in visual order (input fields) reorders its logical text, and only once.
TEST(StageRendererTest, DrawsRightToLeftTextExactlyOnceReordered) {
  ASSERT_TRUE(tk::FontRegistry::Default().HasRealFonts());
  const std::string hebrew = "שלום עולם 123";
  const std::string display = BidiReorderLine(hebrew);
  ASSERT_NE(display, hebrew);
  auto draw = [&](bool visualOrder, const std::string& text) {
    Fixture f;
    tk::Label& label = f.Rect("Label", {540, 200}, {900, 100}).Add<tk::Label>();
    label.SetPlainText(text);
    label.SetFontSize(60);
    label.SetVisualOrder(visualOrder);
    f.Draw();
    return f.Image;
  };
  Pixmap givenDisplayOrder = draw(false, display);
  Pixmap byLayout = draw(true, hebrew);
  Pixmap logicalAsGiven = draw(false, hebrew);
  EXPECT_LE(CompareImages(givenDisplayOrder, byLayout, 8).DifferentPixels, 20);
  EXPECT_GT(CompareImages(givenDisplayOrder, logicalAsGiven, 8).DifferentPixels, 200);
}

TEST(StageRendererTest, LabelsTakeRunColoursAndDropUnusedTextures) {
  ASSERT_TRUE(tk::FontRegistry::Default().HasRealFonts());
  Fixture f;
  tk::Label& label = f.Rect("Label", {540, 200}, {1000, 120}).Add<tk::Label>();
  label.SetText("<color=#ff0000>RED</color> <color=#0000ff>BLUE</color>");
  label.SetFontSize(80);
  f.Draw();
  int red = 0, blue = 0;
  for (int y = 140; y < 260; ++y)
    for (int x = 0; x < 1080; ++x) {
      Rgba c = f.Image.At(x, y);
      red += c.r > 200 && c.g < 40 && c.b < 40;
      blue += c.b > 200 && c.r < 40 && c.g < 40;
    }
  EXPECT_GT(red, 500);
  EXPECT_GT(blue, 500);

  // Every edit makes new runs; textures left unused for long enough are dropped.
  for (int i = 0; i < 300; ++i) {
    label.SetText("frame " + std::to_string(i));
    f.Stage.Update(0.016f);
    f.Ui.Draw(f.Stage);
  }
  EXPECT_LE(f.Ui.CachedTextCount(), 256u + StageRenderer::kTextKeepFrames + 2);
}

}  // namespace
}  // namespace platform::render
