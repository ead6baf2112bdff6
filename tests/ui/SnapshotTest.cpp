// The popup layer and the loading view as drawn by the real renderer, off screen and in a window on
// SDL's dummy driver; the off-screen pictures are compared with references in tests/ui/reference.
#include <gtest/gtest.h>

#include <cstdlib>

#include <SDL.h>

#include "SnapshotCheck.h"
#include "UITestScene.h"
#include "core/TranslateText.h"
#include "platform/render/OffscreenTarget.h"
#include "platform/render/StageRenderer.h"
#include "platform/render/TextureStore.h"
#include "platform/render/Window.h"
#include "platform/toolkit/Fonts.h"
#include "platform/toolkit/Image.h"
#include "platform/toolkit/Label.h"
#include "platform/toolkit/Node.h"
#include "ui/UIFactory.h"
#include "ui/popups/BackgroundBlockerView.h"
#include "ui/popups/BaseEmergencyPopup.h"
#include "ui/popups/BaseNativePopup.h"
#include "ui/popups/BasePopupManager.h"
#include "ui/popups/DisconnectedAfter2UnplayedTurnsPopup.h"
#include "ui/popups/NoInternetInGamePopupView.h"
#include "ui/popups/PopupPrefabs.h"
#include "ui/screen/LoadingScenePrefab.h"
#include "ui/screen/LoadingSceneView.h"

namespace {

namespace tk = platform::toolkit;
namespace rd = platform::render;
using namespace ui_factory;

// Returns the stage as pixels. The target is first cleared to opaque black, so any area the stage
// leaves uncovered is black and not the remains of an earlier drawing; the comparison with a
// reference depends on that.
platform::render::Pixmap Draw(rd::OffscreenTarget& target, rd::StageRenderer& renderer, tk::Stage& stage) {
  // SDL_RenderClear fills with the current draw colour, so the colour has to be set right before
  // it.
  SDL_SetRenderDrawColor(target.Renderer(), 0, 0, 0, 255);
  SDL_RenderClear(target.Renderer());
  renderer.Draw(stage);
  return target.Read();
}

class SnapshotTest : public ::testing::Test {
protected:
  void SetUp() override {
    // A fatal failure in SetUp keeps the test body from running, so a machine without the fonts
    // reports this message instead of a picture mismatch.
    ASSERT_TRUE(tk::FontRegistry::Default().HasRealFonts()) << "fonts-dejavu-core and fonts-wqy-microhei are needed";
    ASSERT_TRUE(target.Ok());
    // A menu-like screen under the popups, so the backdrop's dimming shows.
    tk::Node& menu = *scene.Canvas;
    AddImage(AddFill(menu, "Background"), tk::Color::FromBytes(24, 92, 60));
    const tk::Color tiles[] = {tk::Color::FromBytes(0, 114, 178), tk::Color::FromBytes(0, 158, 115),
                               tk::Color::FromBytes(213, 94, 0), tk::Color::FromBytes(240, 228, 66)};
    // Lays the tiles out two by two: the parity of i picks the column and i < 2 the upper row. For
    // i = 2 that gives x = -240 and y = 120, the lower left tile.
    for (int i = 0; i < 4; ++i)
      AddImage(AddNode(menu, "Tile" + std::to_string(i), {440, 300}, {i % 2 ? 240.0f : -240.0f, i < 2 ? 500.0f : 120.0f}),
               tiles[i]);
    AddLabel(AddNode(menu, "Caption", {900, 120}, {0, -300}), 64, tk::Color::White()).SetText("Mavo");
  }

  ui_testing::UITestScene scene;
  // The order of these three members matters, as members are constructed in the order of
  // declaration: the texture store takes the target's renderer, and the stage renderer takes both.
  rd::OffscreenTarget target{540, 960};
  rd::TextureStore textures{target.Renderer()};
  rd::StageRenderer renderer{target.Renderer(), textures, tk::FontRegistry::Default()};
};

const char* const kReferences = "tests/ui/reference";

TEST_F(SnapshotTest, PopupOverItsBackdrop) {
  PopupLayer layer = BuildPopupLayer(scene.Scene(), scene.Stage);
  layer.Backdrop->Init();
  layer.Manager->Init();
  auto data = std::make_shared<PopupData>();
  data->TitleKey = "leavegame";
  data->ContentKey = "areyousureyouwanttoleavethisgame";
  data->ContentAfterKey = "ifyouleavenowyouwillloseyourparticipationfee";
  data->ConfirmBtnTextKey = "yescapitalized";
  data->DenyBtnTextKey = "nocapitalized";
  data->HasExitBtn = true;
  layer.Manager->ShowPopup(data);
  scene.RunFor(0.5);  // the backdrop has faded in
  testing_support::ExpectMatchesReferenceIn(kReferences, "popup-over-backdrop", Draw(target, renderer, scene.Stage));
}

TEST_F(SnapshotTest, Toast) {
  PopupLayer layer = BuildPopupLayer(scene.Scene(), scene.Stage);
  layer.Backdrop->Init();
  layer.Manager->Init();
  auto toast = std::make_shared<PopupData>();
  // Unlike the popup in the test before, this data has no title, no button texts and no exit
  // button, only a content key and one replacer for it.
  toast->ContentKey = "0wantstoplayagain";
  toast->ContentReplacers = std::vector<std::string>{"Noa"};
  layer.Manager->ShowPopup(toast);
  scene.RunFor(1);  // fully in, before it fades
  testing_support::ExpectMatchesReferenceIn(kReferences, "toast", Draw(target, renderer, scene.Stage));
}

TEST_F(SnapshotTest, LoadingView) {
  LoadingSceneView& view = BuildLoadingSceneView(scene.Scene(), scene.Stage);
  view.Init();
  view.SetProgress(0.42f);
  // One frame runs between setting the progress and drawing, so the picture shows the view after
  // an update with the new value.
  scene.Frame();
  testing_support::ExpectMatchesReferenceIn(kReferences, "loading-view", Draw(target, renderer, scene.Stage));
}

// The same layer in a window: every popup and the loading view draw there too.
TEST_F(SnapshotTest, EveryPopupDrawsInAWindow) {
  // SDL reads this variable when its video subsystem starts, so it has to be set before the window
  // is created. The 1 overwrites a value already in the environment.
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  rd::WindowOptions options;
  options.Accelerated = false;
  options.VSync = false;
  options.Hidden = true;
  rd::Window window(options);
  ASSERT_TRUE(window.Ok());
  // An SDL texture belongs to the renderer that created it, so the window needs its own store and
  // cannot share the fixture's.
  rd::TextureStore windowTextures(window.Renderer());
  rd::StageRenderer windowRenderer(window.Renderer(), windowTextures, tk::FontRegistry::Default());
  PopupLayer layer = BuildPopupLayer(scene.Scene(), scene.Stage);
  layer.Backdrop->Init();
  layer.Manager->Init();
  BuildLoadingSceneView(scene.Scene(), scene.Stage).Init();

  // Lets half a second pass so that opening and closing effects can finish, then draws, presents
  // and returns the number of items drawn. Comparing this number is how the test sees that a popup
  // appeared.
  auto draw = [&] {
    scene.RunFor(0.5);
    rd::StageFrameStats stats = windowRenderer.Draw(scene.Stage);
    window.Present();
    return stats.Items;
  };
  // The count with no popup open. It already includes the menu and the loading view, so a higher
  // count later can only come from what was opened since.
  const int base = draw();
  auto data = std::make_shared<PopupData>();
  data->TitleKey = "tryagain";
  data->ContentKey = "pleasetryagain";
  data->ConfirmBtnTextKey = "ok";
  layer.Manager->ShowPopup(data);
  EXPECT_GT(draw(), base);
  // Each popup is closed before the next one opens. If it stayed up, its items would keep the
  // count above the base and hide a following popup that draws nothing.
  layer.Manager->ClosePopup(*data);
  // 3 sets both condition bits, 1 and 2, at once; with only one of them this popup does not open.
  layer.NoInternet->Fill(std::int16_t{3});
  // The casts give the three different view types one common pointer type, which the braced list
  // needs for its element type to be deduced.
  for (BasePopupView* view : {static_cast<BasePopupView*>(layer.NoInternet), static_cast<BasePopupView*>(layer.Disconnected),
                              static_cast<BasePopupView*>(layer.Emergency)}) {
    layer.Manager->ShowPopup(*view);
    EXPECT_GT(draw(), base) << view->Object().Name();
    layer.Manager->ClosePopup(*view);
  }
  layer.NativePopup->ShowNativePopup("Connection Error", "Lost connection", "OK", [] {}, true);
  EXPECT_GT(draw(), base);
}

}  // namespace
