// The tactile button: face movement, click sounds, the disabled look.
#include <gtest/gtest.h>

#include "UITestScene.h"
#include "platform/render/AudioPort.h"
#include "platform/toolkit/Button.h"
#include "platform/toolkit/CanvasGroup.h"
#include "platform/toolkit/Node.h"
#include "ui/UIFactory.h"
#include "ui/widgets/ButtonUtil.h"
#include "ui/sound/SoundMaster.h"

namespace {

namespace tk = platform::toolkit;
using Click = SoundMaster::ButtonClickType;

// Presses tactile buttons through the scene's input driver and compares three effects: the height
// of the face, the clicks that reach a recording audio port, and the control's own click count.
// SetUp connects the sound component to that port with a single click sound before initialising
// it. Make then lays out a button at the canvas middle, so a test that needs a second one destroys
// the first.
class ButtonUtilTest : public ::testing::Test {
protected:
  void SetUp() override {
    scene.Scene().Build([&] {
      sounds = &scene.Scene().CreateObject("Sounds").AddComponent<SoundMaster>();
      sounds->ClickAudioSourceRef = &audio;
      sounds->ClickSounds = {{Click::Positive, 0}};
    });
    sounds->Init();
  }

  // A button with its face; startsDisabled lays it out non-interactable.
  ui_factory::ButtonParts Make(float moveDown, bool startsDisabled, float disabledAlpha = 1) {
    ui_factory::ButtonParts parts;
    scene.Scene().Build([&] {
      parts = ui_factory::AddButton(scene.Scene(), nullptr, *scene.Canvas, "Play", {300, 120}, {0, 0},
                                    tk::Color::FromBytes(40, 150, 80), Click::Positive);
      // The distance, the alpha and the disabled state are set within the build that creates the
      // button, since the face's resting place depends on how the button was laid out.
      parts.Util->MoveDownDistance = moveDown;
      parts.Util->CanvasGroupDisabledAlpha = disabledAlpha;
      parts.Node->Add<tk::CanvasGroup>();
      if (startsDisabled) parts.Control->SetInteractable(false);
    });
    return parts;
  }
  float FaceY(const ui_factory::ButtonParts& parts) { return parts.Node->Find("Face")->Rect().AnchoredPosition().y; }
  int Clicks() { return static_cast<int>(audio.Plays().size()); }

  ui_testing::UITestScene scene;
  platform::render::RecordingAudio audio{{"click"}};
  SoundMaster* sounds = nullptr;
};

TEST_F(ButtonUtilTest, PressingMovesTheFaceDownAndPlaysTheClick) {
  struct Case {
    float moveDown;
    float restY, pressedY;
  };
  // The face is laid out at y 5 (10 above its pressed place, see AddButton).
  for (const Case& c : {Case{10, 5, -5}, Case{0, 5, 5}}) {
    SCOPED_TRACE(c.moveDown);
    // The recorder is shared by both passes; without clearing it the second would count two
    // clicks.
    audio.Clear();
    auto button = Make(c.moveDown, false);
    ASSERT_TRUE(scene.Driver.Press(*button.Node));
    EXPECT_FLOAT_EQ(FaceY(button), c.pressedY);
    EXPECT_EQ(Clicks(), 1);
    scene.Driver.Release();
    EXPECT_FLOAT_EQ(FaceY(button), c.restY);
    EXPECT_EQ(button.Control->ClickCount(), 1);
    button.Node->Destroy();
  }
}

TEST_F(ButtonUtilTest, SlidingOffAndBackOnPressesAgain) {
  auto button = Make(10, false);
  ASSERT_TRUE(scene.Driver.Press(*button.Node));
  scene.Driver.MoveOff();
  EXPECT_FLOAT_EQ(FaceY(button), 5) << "off the button the face rises while the press stays recorded";
  EXPECT_TRUE(button.Util->IsPointerDown());
  ASSERT_TRUE(scene.Driver.MoveOnto(*button.Node));
  EXPECT_FLOAT_EQ(FaceY(button), -5);
  // Coming back with the press still held counts as a new press for the sound: one click from
  // Press, one from MoveOnto.
  EXPECT_EQ(Clicks(), 2);
}

TEST_F(ButtonUtilTest, ADisabledButtonIgnoresPressesUntilEnabled) {
  auto button = Make(10, true, 0.5f);
  EXPECT_FLOAT_EQ(FaceY(button), 5) << "laid out disabled: the layout is the pressed place";
  // Make disabled only the control; going through the utility is what also applies the disabled
  // alpha.
  button.Util->SetInteractable(false);
  EXPECT_FLOAT_EQ(button.Node->Get<tk::CanvasGroup>()->Alpha(), 0.5f);
  scene.Driver.Press(*button.Node);
  scene.Driver.Release();
  EXPECT_EQ(Clicks(), 0);
  EXPECT_FLOAT_EQ(FaceY(button), 5);
  EXPECT_EQ(button.Control->ClickCount(), 0);

  button.Util->SetInteractable(true);
  // The laid out y of 5 was taken as the pressed place, so enabling lifts the face by the move
  // distance: 5 + 10 = 15.
  EXPECT_FLOAT_EQ(FaceY(button), 15);
  EXPECT_FLOAT_EQ(button.Node->Get<tk::CanvasGroup>()->Alpha(), 1);
  EXPECT_TRUE(scene.Driver.Tap(*button.Node));
  EXPECT_EQ(Clicks(), 1);
  EXPECT_EQ(button.Control->ClickCount(), 1);
}

TEST_F(ButtonUtilTest, MutedButtonsAndSoundsOffPlayNoClick) {
  auto muted = Make(10, false);
  // Set after the button was built, so the flag has to be honoured at the time of the press.
  muted.Util->MuteClickSound = true;
  scene.Driver.Tap(*muted.Node);
  EXPECT_EQ(Clicks(), 0);
  muted.Node->Destroy();
  auto button = Make(10, false);
  // Sounds go off after the sound component was initialised, so the setting must take effect
  // without another Init.
  scene.Settings->SetSoundsOn(false);
  scene.Driver.Tap(*button.Node);
  EXPECT_EQ(Clicks(), 0);
}

}  // namespace
