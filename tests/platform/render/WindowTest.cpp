/*
 * Checks how a window's size and mouse input map onto a 1080x1920 portrait screen, and who
 * receives that input. The first test feeds window sizes to Letterbox as plain arithmetic. The
 * second pushes raw SDL events through the queue and reads them back from PollEvents in screen
 * pixels. The third needs no window: it hands events straight to RouteInput, with a stage button
 * lying over a touch area of the table.
 */
#include "platform/render/Window.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/render/InputRouter.h"
#include "platform/scene3d/Scene3D.h"
#include "platform/toolkit/Button.h"
#include "platform/toolkit/Image.h"
#include "platform/toolkit/Stage.h"

namespace platform::render {
namespace {

TEST(WindowTest, LetterboxKeepsThePortraitShape) {
  struct Case {
    int w, h;
    SDL_Rect expected;
  };
  // For 1000x1000 the height limits the fit: 1000 * 1080 / 1920 = 562.5, cut to 562, and the spare
  // 438 pixels split into two bars of 219. A window of zero width gives an empty rectangle.
  const Case cases[] = {
      {1080, 1920, {0, 0, 1080, 1920}},
      {540, 960, {0, 0, 540, 960}},
      {1000, 1000, {219, 0, 562, 1000}},  // bars left and right
      {1080, 3000, {0, 540, 1080, 1920}},  // bars above and below
      {0, 500, {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    SDL_Rect r = Letterbox(c.w, c.h, 1080, 1920);
    EXPECT_EQ(r.x, c.expected.x) << c.w << "x" << c.h;
    EXPECT_EQ(r.y, c.expected.y) << c.w << "x" << c.h;
    EXPECT_EQ(r.w, c.expected.w) << c.w << "x" << c.h;
    EXPECT_EQ(r.h, c.expected.h) << c.w << "x" << c.h;
  }
}

// On SDL's dummy video driver (a window in memory): no display needed.
TEST(WindowTest, MouseIsTouchInScreenPixelsAndEscapeIsBack) {
  // SDL reads this variable when its video subsystem starts, so it has to be set before the Window
  // is built.
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  WindowOptions options;
  options.Width = 1000;
  options.Height = 1000;
  options.Accelerated = false;
  options.VSync = false;
  Window window(options);
  ASSERT_TRUE(window.Ok());
  SDL_Rect view = window.Viewport();
  EXPECT_EQ(view.x, 219);
  EXPECT_EQ(view.w, 562);

  auto push = [&](SDL_Event e) {
    e.common.timestamp = SDL_GetTicks();
    SDL_PushEvent(&e);
  };
  SDL_Event down{};
  down.type = SDL_MOUSEBUTTONDOWN;
  down.button.windowID = SDL_GetWindowID(window.Handle());
  down.button.button = SDL_BUTTON_LEFT;
  down.button.x = 500;  // the middle of the window is the middle of the screen
  down.button.y = 500;
  push(down);
  SDL_Event up = down;
  up.type = SDL_MOUSEBUTTONUP;
  up.button.x = 219;  // the left edge of the screen
  up.button.y = 0;
  push(up);
  SDL_Event key{};
  key.type = SDL_KEYDOWN;
  key.key.keysym.sym = SDLK_ESCAPE;
  push(key);

  std::vector<InputEvent> events = window.PollEvents();
  // Moves are dropped so that the count below holds whether or not any are reported.
  std::vector<InputEvent> wanted;
  for (const InputEvent& e : events)
    if (e.Kind != InputKind::PointerMove) wanted.push_back(e);
  ASSERT_EQ(wanted.size(), 3u);
  EXPECT_EQ(wanted[0].Kind, InputKind::PointerDown);
  // Window x 500 lies 281 pixels into the view, and 281 * 1080 / 562 = 540. One window pixel is
  // about 1.9 screen pixels, hence the tolerance of 2.
  EXPECT_NEAR(wanted[0].X, 540, 2);
  EXPECT_NEAR(wanted[0].Y, 960, 2);
  EXPECT_EQ(wanted[1].Kind, InputKind::PointerUp);
  EXPECT_NEAR(wanted[1].X, 0, 2);
  EXPECT_NEAR(wanted[1].Y, 0, 2);
  EXPECT_EQ(wanted[2].Kind, InputKind::Back);
}

// A widget over the table keeps its press; elsewhere the table's touch area gets it.
TEST(WindowTest, InputGoesToWidgetsBeforeTheTable) {
  toolkit::Stage stage;
  toolkit::Node& canvas = stage.CreateCanvas("Canvas");
  toolkit::Node& button = canvas.CreateChild("Button");
  button.Rect().SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
  button.Rect().SetSizeDelta({200, 100});
  button.Add<toolkit::Image>();
  toolkit::Button& b = button.Add<toolkit::Button>();
  stage.Layout();

  scene3d::Scene3D table;
  scene3d::OrthoCamera camera;
  std::vector<std::string> log;
  scene3d::Object3D& board = table.CreateObject("Board");
  board.Touch = scene3d::TouchArea{};
  board.Touch->Size = {10.8f, 19.2f};
  board.Touch->OnTouchBegan = [&](const scene3d::TouchEvent&) { log.push_back("began"); };
  board.Touch->OnTouchEnded = [&](const scene3d::TouchEvent&) { log.push_back("ended"); };

  auto route = [&](InputKind kind, float x, float y) {
    InputEvent e;
    e.Kind = kind;
    e.X = x;
    e.Y = y;
    return RouteInput(e, stage, &table, &camera);
  };
  route(InputKind::PointerDown, 540, 960);  // on the button
  route(InputKind::PointerUp, 540, 960);
  EXPECT_EQ(b.ClickCount(), 1);
  EXPECT_TRUE(log.empty());
  // The button covers x 440..640 and y 910..1010, so y 1500 misses it. The release then lands on
  // the button, but the press belongs to the table: the board gets the end and the click count
  // stays at 1.
  route(InputKind::PointerDown, 540, 1500);  // on the table
  route(InputKind::PointerMove, 540, 960);
  route(InputKind::PointerUp, 540, 960);
  EXPECT_EQ(b.ClickCount(), 1);
  EXPECT_EQ(log, (std::vector<std::string>{"began", "ended"}));
  bool backSeen = false;
  stage.Input().OnBack().Add([&] { backSeen = true; });
  EXPECT_TRUE(route(InputKind::Back, 0, 0));
  EXPECT_TRUE(backSeen);
  EXPECT_FALSE(route(InputKind::Quit, 0, 0));
}

}  // namespace
}  // namespace platform::render
