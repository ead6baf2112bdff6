// Screen-shape adaptation, interface-to-world mapping, particles steered to a target, the loading bar.
#include <gtest/gtest.h>

#include "UITestScene.h"
#include "platform/device/DeviceInfo.h"
#include "platform/scene3d/OrthoCamera.h"
#include "platform/scene3d/ParticleEffect.h"
#include "platform/toolkit/CanvasScaler.h"
#include "platform/toolkit/Image.h"
#include "platform/toolkit/Label.h"
#include "platform/toolkit/LayoutElement.h"
#include "platform/toolkit/Node.h"
#include "ui/SceneNode.h"
#include "ui/UIFactory.h"
#include "ui/screen/INarrowScreenView.h"
#include "ui/screen/LoadingScenePrefab.h"
#include "ui/screen/LoadingSceneView.h"
#include "ui/screen/ParticleSystemWithTarget.h"
#include "ui/screen/ScreenSizeMaster.h"
#include "ui/screen/UIToWorldConverter.h"
#include "ui/screen/WideScreenBufferView.h"

namespace {

namespace tk = platform::toolkit;

// Checks code that turns screen measurements into interface or world values: buffers and
// narrowness from the screen's shape, rectangles mapped onto a plane in the world, particle
// velocities towards a target, and the loading bar. This recorder stands in for a narrow-screen
// view and keeps each notification, so tests can check both the values and how often they arrive.
// The fixture hands it to the screen master together with a real buffer view. Changes are made
// through the device's screen size and picked up by a direct call or by running frames.
class RecordingNarrowView : public INarrowScreenView {
public:
  std::vector<std::pair<bool, float>> Calls;
  void SetNarrowOrWideScreen(bool isNarrow, float bufferSize) override { Calls.push_back({isNarrow, bufferSize}); }
};

// The screen master and the buffer view share one object and are wired by hand to two layout
// elements, which act as the buffers in both orientations.
class ScreenTest : public ::testing::Test {
protected:
  void SetUp() override {
    scene.Scene().Build([&] {
      platform::GameObject& object = scene.Scene().CreateObject("Screen");
      master = &object.AddComponent<ScreenSizeMaster>();
      buffers = &object.AddComponent<WideScreenBufferView>();
      tk::Node& column = ui_factory::AddFill(*scene.Canvas, "Column");
      buffers->ParentCanvasScaler = scene.Canvas->Ref();
      buffers->LeftBuffer = column.CreateChild("Top").Add<tk::LayoutElement>().GetNode().Ref();
      buffers->RightBuffer = column.CreateChild("Bottom").Add<tk::LayoutElement>().GetNode().Ref();
      master->BufferViews = {buffers};
      master->NarrowScreenViews = {&narrow};
    });
  }
  // The screen size is global to the process, so it is put back for the tests that follow.
  void TearDown() override { platform::DeviceInfo::SetScreenSize(1080, 1920); }

  float Match() { return scene.Canvas->Get<tk::CanvasScaler>()->MatchWidthOrHeight(); }
  tk::LayoutElement& Buffer() { return *buffers->LeftBuffer->Get<tk::LayoutElement>(); }

  ui_testing::UITestScene scene;
  ScreenSizeMaster* master = nullptr;
  WideScreenBufferView* buffers = nullptr;
  RecordingNarrowView narrow;
};

TEST_F(ScreenTest, BuffersAndNarrownessFollowTheScreenShape) {
  struct Case {
    int width, height;
    bool portrait;
    float bufferSize;
    bool isNarrow;
    float match;
    float minHeight, minWidth;  // of each buffer (-1: untouched)
  };
  // The buffer size comes out as the long side less 1.78 times the short side: 2400 - 1080 x 1.78
  // = 477.6, split into two buffers of 238.8. For 2048 x 1536 it is 2048 - 2734.08 = -686.08,
  // which gives buffers of 0. A slightly negative size such as -2.4 does not yet count as narrow.
  const Case cases[] = {
      {1080, 2400, true, 477.6f, false, 0, 238.8f, -1},
      {1536, 2048, true, -686.08f, true, 1, 0, -1},  // squarer than 16:9: no buffer, never a negative one
      {2048, 1536, false, -686.08f, true, 0, -1, 0},
      {1920, 1080, false, -2.4f, false, 1, -1, 0},  // just squarer: still matches height
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    platform::DeviceInfo::SetScreenSize(c.width, c.height);
    master->PortraitOrientation = c.portrait;
    // Reset to -1 so that the check can tell an untouched side from one set to 0: portrait sets
    // the minimum height, landscape the minimum width.
    Buffer().SetMinHeight(-1);
    Buffer().SetMinWidth(-1);
    narrow.Calls.clear();
    master->CalculateAndUpdateScreens();
    EXPECT_NEAR(ScreenSizeMaster::BufferSize, c.bufferSize, 0.01);
    EXPECT_EQ(ScreenSizeMaster::IsNarrow(), c.isNarrow);
    EXPECT_EQ(Match(), c.match);
    EXPECT_NEAR(Buffer().MinHeight(), c.minHeight, 0.01);
    EXPECT_NEAR(Buffer().MinWidth(), c.minWidth, 0.01);
    ASSERT_EQ(narrow.Calls.size(), 1u);
    EXPECT_EQ(narrow.Calls[0].first, c.isNarrow);
  }
}

TEST_F(ScreenTest, AResolutionChangeIsNoticedWithinASecondOnce) {
  // Takes in the present size first, so the 2 s of silence below really means that nothing
  // changed.
  master->CalculateAndUpdateScreens();
  narrow.Calls.clear();
  scene.RunFor(2);
  EXPECT_TRUE(narrow.Calls.empty());
  platform::DeviceInfo::SetScreenSize(1080, 2340);
  const double changed = scene.Now();
  while (narrow.Calls.empty() && scene.Now() - changed < 3) scene.Frame();
  // One second for the check to come round plus a small allowance; the 3 s limit of the loop makes
  // a missed change fail here.
  EXPECT_LE(scene.Now() - changed, 1.1);
  // The new size must be remembered, or each further check would report it again.
  scene.RunFor(3);
  EXPECT_EQ(narrow.Calls.size(), 1u);
}

TEST_F(ScreenTest, InterfaceRectanglesMapOntoTheTablePlane) {
  platform::scene3d::OrthoCamera camera;  // 1080x1920 pixels, 100 pixels a unit, at z -10
  tk::Node& rect = ui_factory::AddNode(*scene.Canvas, "Anchor", {200, 100}, {100, 200});
  // The rect has to be laid out before its place on the screen can be read.
  rect.EnsureLayout();
  UIToWorldConverter::WorldUIPosition at;
  UIToWorldConverter::UIToWorldPosition(camera, rect, -1, at, true, 0, 0);
  // Centre (640, 760) on screen: world (1, 2) on the plane the interface lies on.
  EXPECT_NEAR(at.Middle().x, 1, 1e-4);
  EXPECT_NEAR(at.Middle().y, 2, 1e-4);
  EXPECT_NEAR(at.Width(), 2, 1e-4);
  EXPECT_NEAR(at.Height(), 1, 1e-4);
  EXPECT_EQ(at.Middle().z, -1);

  UIToWorldConverter::WorldUIPosition padded;
  // The padding moves each edge inwards by half a unit: the top goes down and the bottom up, so y
  // changes with opposite signs.
  UIToWorldConverter::UIToWorldPosition(camera, rect, -1, padded, false, 0.5f, 0.5f);
  EXPECT_NEAR(padded.TopLeft.x, at.TopLeft.x + 0.5f, 1e-4);
  EXPECT_NEAR(padded.TopLeft.y, at.TopLeft.y - 0.5f, 1e-4);
  EXPECT_NEAR(padded.BottomRight.x, at.BottomRight.x - 0.5f, 1e-4);
  EXPECT_NEAR(padded.BottomRight.y, at.BottomRight.y + 0.5f, 1e-4);

  // A farther plane: the rays from the camera spread the rectangle.
  UIToWorldConverter::WorldUIPosition far;
  UIToWorldConverter::UIToWorldPosition(camera, rect, 8, far, true, 0, 0);
  // From the camera at z -10 the plane at -1 is 9 away and the one at 8 is 18 away, so the width
  // doubles from 2 to 4.
  EXPECT_NEAR(far.Width(), 2 * 18.0f / 9.0f, 1e-3);
  EXPECT_NE(at.ToString().find("Width: 2"), std::string::npos);
}

TEST_F(ScreenTest, ParticlesHeadForTheTargetsMiddle) {
  platform::scene3d::OrthoCamera camera;
  platform::scene3d::ParticleEffect effect;
  tk::Node& target = ui_factory::AddNode(*scene.Canvas, "Target", {100, 100}, {0, 0});
  ParticleSystemWithTarget* steer = nullptr;
  scene.Scene().Build([&] {
    steer = &scene.Scene().CreateObject("Burst").AddComponent<ParticleSystemWithTarget>();
    steer->MainCamera = &camera;
    steer->ParticleSystemRef = &effect;
    steer->RectTransformRef = target.Ref();
  });
  // A first frame lets the component work out the target position, which is dereferenced below.
  scene.Frame();
  auto& particles = effect.MutableParticles();
  particles.resize(2);
  // A particle exactly at the target has no direction to go in; dividing by its zero distance must
  // not spoil the velocity.
  particles[0].Position = steer->TargetPosition()->Middle();
  particles[0].StartLifetime = 1;
  particles[0].RemainingLifetime = 0.5f;
  particles[1].Position = steer->TargetPosition()->Middle() + platform::scene3d::Vec3{3, 4, 0};
  particles[1].StartLifetime = 1;
  particles[1].RemainingLifetime = 0.5f;
  scene.Frame();
  EXPECT_EQ(particles[0].Velocity, (platform::scene3d::Vec3{0, 0, 0})) << "at the middle: no velocity";
  // Age 0.5, distance 5, factor 1: speed 2.5 towards the middle.
  EXPECT_NEAR(particles[1].Velocity.x, -3 * 0.5f, 1e-4);
  EXPECT_NEAR(particles[1].Velocity.y, -4 * 0.5f, 1e-4);
}

TEST_F(ScreenTest, TheLoadingBarCapsAndRunsItsTwoStages) {
  LoadingSceneView& view = BuildLoadingSceneView(scene.Scene(), scene.Stage);
  view.Init();
  tk::Label& text = *view.LoadingText->Get<tk::Label>();
  EXPECT_EQ(text.Text(), "00%");
  struct Case {
    float progress;
    float barRight;
    const char* text;
    float flare;
  };
  // The bar stays between 0.08 and 0.99, while the text has only the upper cap and shows 02% for
  // 0.02. The flare's alpha is progress / 0.65, about 0.77 at 0.5, and is held at 1 from there on.
  for (const Case& c : {Case{0.02f, 0.08f, "02%", 0.02f / 0.65f}, Case{0.5f, 0.5f, "50%", 0.5f / 0.65f},
                        Case{1, 0.99f, "99%", 1}}) {
    view.SetProgress(c.progress);
    EXPECT_FLOAT_EQ(view.LoadingBar->Rect().AnchorMax().x, c.barRight) << c.progress;
    EXPECT_EQ(text.Text(), c.text);
    EXPECT_NEAR(view.LoadingBarFlare->Get<tk::Image>()->GetColor().a, c.flare, 1e-5);
  }

  // As the loading scene runs it: 0 to 65 % over 1 s, then from 65 % by 0.35 x 99 % over 1 s.
  auto first = view.StartRoutine(view.LoadSceneRoutine(0, view.StopPercentage, view.FirstLoadingTime, 1));
  scene.RunFor(0.5);
  // Half of the first stage's one second has passed, so the bar is at half of 0.65.
  EXPECT_NEAR(view.LoadingBar->Rect().AnchorMax().x, 0.325f, 0.02f);
  // 1.1 s in total is past the end of the first stage; the bar must rest at 65% before the second
  // starts from there.
  scene.RunFor(0.6);
  EXPECT_EQ(text.Text(), "65%");
  view.StartRoutine(view.LoadSceneRoutine(view.StopPercentage, 0.99f, view.SecondLoadingTime, 1 - view.StopPercentage));
  scene.RunFor(1.1);
  EXPECT_EQ(text.Text(), "99%");
  // The sum is 0.9965, a little over the bar's cap of 0.99 but within the tolerance.
  EXPECT_NEAR(view.LoadingBar->Rect().AnchorMax().x, 0.65f + 0.35f * 0.99f, 0.02f);
}

}  // namespace
