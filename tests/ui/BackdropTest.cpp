// The dimmed backdrop: its count of visible popups, its shades and its fades.
#include <gtest/gtest.h>

#include "UITestScene.h"
#include "platform/toolkit/Image.h"
#include "platform/toolkit/Node.h"
#include "ui/popups/BackgroundBlockerView.h"
#include "ui/popups/PopupPrefabs.h"

namespace {

namespace tk = platform::toolkit;
using Backdrop = BackgroundBlockerView;

// Drives the backdrop through its static Show and Hide calls and reads the outcome from the
// instance that SetUp builds: the popup count, whether the image node is active and the alpha of
// its colour. Game time passes through scene frames, so a test issues its calls, runs frames for a
// fixed span or until the transition ends, and then checks. The first argument of Show skips the
// animation, the second asks for the darker shade.
class BackdropTest : public ::testing::Test {
protected:
  void SetUp() override {
    backdrop = BuildPopupLayer(scene.Scene(), scene.Stage).Backdrop;
    backdrop->Init();
  }
  tk::Node& Image() { return *backdrop->BGImageComponent.Get(); }
  float Alpha() { return Image().Get<tk::Image>()->GetColor().a; }
  // Frames until the transition has ended; the game time that took.
  double UntilSettled() {
    // The wait is capped at 2 s of game time, so a transition that never ends fails a duration
    // check instead of hanging the run.
    const double start = scene.Now();
    while (backdrop->TransitionRunning() && scene.Now() - start < 2) scene.Frame();
    return scene.Now() - start;
  }

  ui_testing::UITestScene scene;
  BackgroundBlockerView* backdrop = nullptr;
};

TEST_F(BackdropTest, StaysUpWhileAnyPopupIsVisible) {
  EXPECT_FALSE(Image().ActiveSelf());
  EXPECT_EQ(Alpha(), 0);
  Backdrop::Show(false, false);
  EXPECT_NEAR(UntilSettled(), 0.3, 0.05);
  EXPECT_FLOAT_EQ(Alpha(), backdrop->RegularShade.a);
  Backdrop::Show(false, false);
  EXPECT_EQ(backdrop->ActivePopupsCounter(), 2);
  Backdrop::Hide(false);
  // 0.5 s outlasts both the 0.3 s and the 0.1 s fade, so a fade out started by mistake would be
  // complete by now.
  scene.RunFor(0.5);
  EXPECT_TRUE(Image().ActiveSelf());
  EXPECT_FLOAT_EQ(Alpha(), backdrop->RegularShade.a) << "one popup is still open";
  Backdrop::Hide(false);
  EXPECT_NEAR(UntilSettled(), 0.1, 0.05) << "the fade out is quicker";
  EXPECT_FALSE(Image().ActiveSelf());
  EXPECT_EQ(Alpha(), 0);
}

TEST_F(BackdropTest, TheDarkerShadeStaysOnceItIsUp) {
  Backdrop::Show(false, false);
  scene.RunFor(0.5);
  Backdrop::Show(false, true);
  scene.RunFor(0.5);
  EXPECT_FLOAT_EQ(Alpha(), backdrop->DarkerShade.a);
  Backdrop::Show(false, false);
  EXPECT_EQ(backdrop->TargetColor(), backdrop->DarkerShade);
  scene.RunFor(0.5);
  EXPECT_FLOAT_EQ(Alpha(), backdrop->DarkerShade.a);
}

TEST_F(BackdropTest, SkippingTheAnimationLandsAtOnce) {
  Backdrop::Show(true, false);
  // No frame has run since Show, so Show itself must have applied the colour.
  EXPECT_FLOAT_EQ(Alpha(), backdrop->RegularShade.a) << "the first step lands on the target";
  EXPECT_TRUE(Image().ActiveSelf());
  scene.Frame();
  EXPECT_FALSE(backdrop->TransitionRunning());
}

TEST_F(BackdropTest, AHideAndShowInOneTransitionKeepItsStart) {
  Backdrop::Show(false, false);
  scene.RunFor(0.1);
  Backdrop::Hide(false);
  Backdrop::Show(false, false);
  scene.RunFor(0.1);
  // Still the first fade from transparent, begun 0.2 s ago, over 0.3 s.
  EXPECT_NEAR(Alpha(), backdrop->RegularShade.a * 0.2f / 0.3f, 0.03f);
  UntilSettled();
  EXPECT_FLOAT_EQ(Alpha(), backdrop->RegularShade.a);
}

TEST_F(BackdropTest, AStrayHideNeverCostsALaterPopupItsBackdrop) {
  // If this Hide took the count to -1, the two Shows below would reach only 1 and the next Hide
  // would drop the backdrop under an open popup.
  Backdrop::Hide(false);
  EXPECT_EQ(backdrop->ActivePopupsCounter(), 0);
  UntilSettled();
  Backdrop::Show(false, false);
  Backdrop::Show(false, false);
  UntilSettled();
  Backdrop::Hide(false);
  UntilSettled();
  EXPECT_TRUE(Image().ActiveSelf()) << "the second popup is still open";
  EXPECT_FLOAT_EQ(Alpha(), backdrop->RegularShade.a);
}

}  // namespace
