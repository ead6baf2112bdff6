// The menu screens drawn by the real renderer into PNG snapshots, each against its committed reference,
// and the main menu in every language: every text drawn with a real font and inside its box.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstring>

#include "MenuWorld.h"
#include "SnapshotCheck.h"
#include "core/TranslateText.h"
#include "platform/render/InputRouter.h"
#include "platform/render/OffscreenTarget.h"
#include "platform/render/StageRenderer.h"
#include "platform/render/TextureStore.h"
#include "platform/render/Window.h"
#include "platform/toolkit/Fonts.h"
#include "platform/toolkit/Label.h"
#include "platform/toolkit/Node.h"
#include "platform/toolkit/Stage.h"
#include "ui/images/ImageURLLoader.h"
#include "ui/popups/BasePopupManager.h"
#include "ui/popups/BasePopupView.h"
#include "ui/popups/BaseSimplePopup.h"
#include "ui/screens/MavoMenuView.h"

namespace {

namespace rd = platform::render;
namespace tk = platform::toolkit;
using menu_testing::MenuWorld;
using Screen = BaseMenuView::MenuScreenName;
using Language = TranslateUtil::LanguageName;

// Shared by the snapshot tests; the name given along with each picture selects the reference
// inside this directory.
constexpr const char* kReferences = "tests/ui/screens/reference";

// A menu world drawn at half size by SDL's software renderer.
struct DrawnMenu {
  // Connects the world's image loader to this drawing's texture store, so pictures that arrive
  // while frames run can be drawn. The callback holds a pointer to this object, which must
  // therefore stay where it was built.
  explicit DrawnMenu(Language language) : World(language) {
    AddMenuTextures(Textures);
    World.Loader->UploadTexture = [this](const std::string& name, const platform::RgbaImage& pixels) {
      rd::Pixmap pixmap(pixels.width, pixels.height);
      // Copies as many bytes as the source holds, so the pixmap has to be created with the same
      // width and height and the same pixel layout.
      std::memcpy(pixmap.Data(), pixels.pixels.data(), pixels.pixels.size());
      Textures.Add(name, pixmap);
    };
  }
  // Advances the world first and draws afterwards, so the picture shows the state after that
  // frame. Clearing to opaque black keeps the previous picture from showing through.
  rd::Pixmap Frame() {
    World.Frame();
    SDL_SetRenderDrawColor(Target.Renderer(), 0, 0, 0, 255);
    SDL_RenderClear(Target.Renderer());
    Ui.Draw(World.Stage);
    return Target.Read();
  }
  void Show(Screen screen) { World.Menu.Menu->SetCurrentScreen(screen, Screen::None, false); }

  MenuWorld World;
  // Half of the 1080 by 1920 stage in both directions. The order of the members matters: the
  // texture store needs this target's renderer and the stage renderer needs both, and they are
  // destroyed in reverse.
  rd::OffscreenTarget Target{540, 960};
  rd::TextureStore Textures{Target.Renderer()};
  rd::StageRenderer Ui{Target.Renderer(), Textures, tk::FontRegistry::Default()};
};

class MenuSnapshotTest : public ::testing::Test {
protected:
  // A fatal failure in SetUp makes the test framework skip the test body, so a machine without the
  // fonts gets this one message instead of a series of differing pictures.
  void SetUp() override {
    ASSERT_TRUE(tk::FontRegistry::Default().HasRealFonts()) << "fonts-dejavu-core and fonts-wqy-microhei are needed";
  }
};

TEST_F(MenuSnapshotTest, MainMenuInEnglish) {
  DrawnMenu menu(Language::English);
  testing_support::ExpectMatchesReferenceIn(kReferences, "main-menu-english", menu.Frame());
}

// Covers the right-to-left layout, which the English picture cannot show.
TEST_F(MenuSnapshotTest, MainMenuInHebrew) {
  DrawnMenu menu(Language::Hebrew);
  testing_support::ExpectMatchesReferenceIn(kReferences, "main-menu-hebrew", menu.Frame());
}

TEST_F(MenuSnapshotTest, RulesScreen) {
  DrawnMenu menu(Language::English);
  menu.Show(Screen::GameRules);
  testing_support::ExpectMatchesReferenceIn(kReferences, "rules", menu.Frame());
}

TEST_F(MenuSnapshotTest, AboutScreen) {
  DrawnMenu menu(Language::English);
  menu.Show(Screen::About);
  testing_support::ExpectMatchesReferenceIn(kReferences, "about", menu.Frame());
}

TEST_F(MenuSnapshotTest, RateUsPopupAfterItsStarsFilled) {
  DrawnMenu menu(Language::English);
  menu.Show(Screen::About);
  menu.World.Popups.Manager->ShowPopup(*menu.World.Menu.RateUsPopup, false);
  // Lets the star animation finish before the picture is taken; a frame from the middle of it
  // would depend on timing.
  menu.World.RunFor(1.5);
  testing_support::ExpectMatchesReferenceIn(kReferences, "rate-us", menu.Frame());
}

// Every label of the node's tree that shows text: drawn in real fonts only, and within its box.
void ExpectTextsFit(const tk::Node& node, const std::string& language) {
  // Stops at an inactive node together with everything below it, so texts the player cannot see
  // are not measured.
  if (!node.ActiveInHierarchy()) return;
  if (const tk::Label* label = node.Get<tk::Label>(); label && !label->DisplayedText().empty()) {
    const tk::LaidOutText& layout = label->Layout();
    // A negative face marks a run for which no font was found, so a missing glyph is reported with
    // its text and the path of its node.
    for (const tk::TextRun& run : layout.Runs)
      EXPECT_GE(run.Face, 0) << language << ": no font for \"" << run.Text << "\" in " << node.Path();
    const tk::Vec2 box = node.Rect().Size();
    // Allows one unit for rounding: a box 200 wide accepts a text of 201 but not one of 202.
    EXPECT_LE(layout.Size.x, box.x + 1) << language << ": " << node.Path() << " \"" << label->DisplayedText() << "\"";
    EXPECT_LE(layout.Size.y, box.y + 1) << language << ": " << node.Path() << " \"" << label->DisplayedText() << "\"";
  }
  for (const auto& child : node.Children()) ExpectTextsFit(*child, language);
}

// Builds a new world per language and measures the main menu, the About screen and the rating
// popup. No pictures are compared, so a longer translation fails here by its size.
TEST_F(MenuSnapshotTest, TheMainMenuAndItsScreensFitInEveryLanguage) {
  for (const auto& member : EnumNames<Language>::Members) {
    SCOPED_TRACE(member.Name);
    DrawnMenu menu(member.Value);
    for (Screen screen : {Screen::MainMenu, Screen::About}) {
      menu.Show(screen);
      // The frame is run for its effect and the picture dropped: the texts are measured after the
      // newly shown screen has been updated and drawn.
      menu.Frame();
      ExpectTextsFit(*menu.World.Menu.Canvas, std::string(member.Name));
    }
    menu.World.Popups.Manager->ShowPopup(*menu.World.Menu.RateUsPopup, false);
    menu.Frame();
    ExpectTextsFit(*menu.World.Stage.Find("RateUsPopup"), std::string(member.Name));
    // The translated texts really are translated: the buttons never show their keys.
    const tk::Node* play = menu.World.Stage.Find("Menu/Screens/MainMenu/PlayNowButton/Face/Text");
    EXPECT_NE(play->Get<tk::Label>()->Text(), "playonline");
    EXPECT_FALSE(play->Get<tk::Label>()->Text().empty());
  }
}

// The main menu in a window (SDL's dummy video driver: a window in memory), in every language, driven
// by mouse and keyboard events through the window's input translation.
TEST_F(MenuSnapshotTest, TheMainMenuWorksInAWindow) {
  // Has to be set before the window is created, since SDL reads the variable when its video system
  // starts.
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  rd::WindowOptions options;
  options.Accelerated = false;
  options.VSync = false;
  options.Hidden = true;
  rd::Window window(options);
  ASSERT_TRUE(window.Ok());
  // Textures belong to a renderer, so the window gets its own store. It is filled once and serves
  // every language in the loop.
  rd::TextureStore textures(window.Renderer());
  AddMenuTextures(textures);
  rd::StageRenderer renderer(window.Renderer(), textures, tk::FontRegistry::Default());

  for (const auto& member : EnumNames<Language>::Members) {
    SCOPED_TRACE(member.Name);
    MenuWorld world(member.Value);
    // One turn of the window loop: waiting events reach the stage before the world advances and
    // the result is drawn. Events pushed before a call therefore take effect within that call.
    auto frame = [&] {
      for (const rd::InputEvent& event : window.PollEvents()) rd::RouteInput(event, world.Stage);
      world.Frame();
      const rd::StageFrameStats stats = renderer.Draw(world.Stage);
      window.Present();
      return stats;
    };
    // Takes the event by value and stamps the copy, so the same escape event can be pushed twice.
    auto push = [&](SDL_Event event) {
      event.common.timestamp = SDL_GetTicks();
      SDL_PushEvent(&event);
    };
    // A click on the rules button, where the window shows it.
    const tk::Node& rules = *world.Stage.Find("Menu/Screens/MainMenu/RulesButton");
    const SDL_Rect view = window.Viewport();
    // The aim point is in stage units and the click in window pixels, so it is scaled by the
    // viewport and shifted by its corner. In a viewport 540 wide starting at 0, a stage x of 540
    // becomes 270.
    const tk::Vec2 aim = world.Driver.AimPoint(rules);
    SDL_Event down{};
    down.type = SDL_MOUSEBUTTONDOWN;
    down.button.windowID = SDL_GetWindowID(window.Handle());
    down.button.button = SDL_BUTTON_LEFT;
    down.button.x = view.x + static_cast<int>(aim.x * view.w / 1080);
    down.button.y = view.y + static_cast<int>(aim.y * view.h / 1920);
    // Drawn before the click is pushed, so its item count describes the plain main menu and serves
    // as the baseline for the last check.
    const rd::StageFrameStats menu = frame();
    EXPECT_GT(menu.Items, 40);
    push(down);
    // Copied from the press so that the release has the same window, button and position; both are
    // handled in the one frame that follows.
    SDL_Event up = down;
    up.type = SDL_MOUSEBUTTONUP;
    push(up);
    frame();
    EXPECT_EQ(world.Menu.Menu->CurrentScreen, Screen::GameRules);
    SDL_Event escape{};
    escape.type = SDL_KEYDOWN;
    escape.key.keysym.sym = SDLK_ESCAPE;
    push(escape);
    frame();
    EXPECT_EQ(world.Menu.Menu->CurrentScreen, Screen::MainMenu);
    // The first escape went back from the rules to the main menu. The same key pressed there has
    // no screen to return to and opens the quit prompt.
    push(escape);
    frame();
    EXPECT_TRUE(world.Popups.BasicPopup->IsOpen) << "the quit prompt";
    // The prompt is drawn on top of the menu, so the renderer must report more items than for the
    // menu alone.
    EXPECT_GT(frame().Items, menu.Items);
  }
}

}  // namespace
