// Animators on a stepped clock: triggers, events at times, tracks, Next chains, activation.
#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/base/Log.h"
#include "platform/toolkit/Toolkit.h"

namespace platform::toolkit {
namespace {

std::shared_ptr<AnimatorController> PopupController() {
  auto c = std::make_shared<AnimatorController>();
  c->DefaultState = "Hidden";
  c->States = {
      {"Hidden", 0, false, "", {{"", AnimatedProperty::Scale, {{0, 0}}}}, {}},
      {"Open", 0.5f, false, "Shown",
       {{"", AnimatedProperty::Scale, {{0, 0}, {0.5f, 1}}}, {"Panel", AnimatedProperty::Alpha, {{0, 0}, {0.25f, 1}}}},
       {{0, "OpenStarted"}, {0.25f, "Half"}, {0.5f, "OpenDone"}}},
      {"Shown", 0, false, "", {{"", AnimatedProperty::Scale, {{0, 1}}}}, {}},
      {"Pulse", 0.25f, true, "", {}, {{0.125f, "Beat"}}},
  };
  c->Transitions = {{"Hidden", "openPopup", "Open"}, {"", "pulse", "Pulse"}, {"Pulse", "close", "Hidden"}};
  return c;
}

struct AnimFixture {
  Stage stage;
  Node& canvas = stage.CreateCanvas("Canvas");
  Node& popup = canvas.CreateChild("Popup");
  Node& panel = popup.CreateChild("Panel");
  Animator& animator = popup.Add<Animator>();
  std::vector<std::string> events;  // name@frame
  int frame = 0;

  AnimFixture() {
    panel.Add<Image>();
    animator.SetController(PopupController());
    animator.OnEvent().Add([this](const std::string& name) {
      events.push_back(name + "@" + std::to_string(frame));
    });
  }
  // Steps are exact binary fractions so the boundaries fall where the test says.
  void Step(int frames, float dt = 0.125f) {
    for (int i = 0; i < frames; ++i) {
      ++frame;
      stage.Update(dt);
    }
  }
};

TEST(Animators, TriggerPlaysTheStateFiresEventsAndChainsToNext) {
  AnimFixture f;
  EXPECT_EQ(f.animator.CurrentState(), "Hidden");
  EXPECT_FLOAT_EQ(f.popup.Rect().LocalScale().x, 0);
  f.Step(3);
  EXPECT_EQ(f.animator.CurrentState(), "Hidden");  // no trigger, no change

  f.animator.SetTrigger("openPopup");
  EXPECT_TRUE(f.animator.IsTriggerSet("openPopup"));
  f.Step(1);  // frame 4 enters Open and advances 0.125 s
  EXPECT_FALSE(f.animator.IsTriggerSet("openPopup"));
  EXPECT_EQ(f.animator.CurrentState(), "Open");
  EXPECT_FLOAT_EQ(f.popup.Rect().LocalScale().x, 0.25f);
  EXPECT_FLOAT_EQ(f.panel.Get<Image>()->GetColor().a, 0.5f);
  f.Step(2);
  EXPECT_FLOAT_EQ(f.panel.Get<Image>()->GetColor().a, 1.0f);  // held after its last key
  f.Step(1);  // frame 7 reaches 0.5: OpenDone at exactly the end, then Shown
  EXPECT_EQ(f.animator.CurrentState(), "Shown");
  EXPECT_FLOAT_EQ(f.popup.Rect().LocalScale().x, 1);
  EXPECT_EQ(f.events, (std::vector<std::string>{"OpenStarted@4", "Half@6", "OpenDone@7"}));
}

TEST(Animators, LoopsRepeatEventsAndAnyStateTransitionsWork) {
  AnimFixture f;
  f.animator.SetTrigger("pulse");
  f.Step(8, 0.0625f);  // two passes of the 0.25 s loop: a beat in each
  EXPECT_EQ(f.animator.CurrentState(), "Pulse");
  EXPECT_EQ(f.events, (std::vector<std::string>{"Beat@3", "Beat@7"}));
  f.Step(3, 0.0625f);
  EXPECT_EQ(f.events.back(), "Beat@11");
  f.animator.SetTrigger("close");
  f.Step(1);
  EXPECT_EQ(f.animator.CurrentState(), "Hidden");
}

TEST(Animators, ResetTriggerAndRestartOnActivation) {
  AnimFixture f;
  f.animator.SetTrigger("openPopup");
  f.animator.ResetTrigger("openPopup");
  f.Step(1);
  EXPECT_EQ(f.animator.CurrentState(), "Hidden");

  f.animator.SetTrigger("openPopup");
  f.Step(2);
  EXPECT_EQ(f.animator.CurrentState(), "Open");
  f.animator.SetTrigger("pulse");
  f.popup.SetActive(false);
  f.Step(2);  // an inactive animator does not advance
  EXPECT_EQ(f.animator.CurrentState(), "Open");
  f.popup.SetActive(true);  // back to the default state, no trigger left over
  EXPECT_EQ(f.animator.CurrentState(), "Hidden");
  EXPECT_FALSE(f.animator.IsTriggerSet("pulse"));
}

TEST(Animators, EventHandlersMaySwitchStateOrDestroyTheNode) {
  AnimFixture f;
  f.animator.OnEvent().Add([&](const std::string& name) {
    if (name == "OpenStarted") f.animator.Play("Pulse");
  });
  f.animator.SetTrigger("openPopup");
  f.Step(1);
  EXPECT_EQ(f.animator.CurrentState(), "Pulse");
  EXPECT_EQ(f.events, (std::vector<std::string>{"OpenStarted@1"}));

  AnimFixture g;
  g.animator.OnEvent().Add([&](const std::string& name) {
    if (name == "OpenStarted") g.popup.Destroy();
  });
  g.animator.SetTrigger("openPopup");
  g.Step(3);
  EXPECT_EQ(g.canvas.ChildCount(), 0u);
  EXPECT_EQ(g.events, (std::vector<std::string>{"OpenStarted@1"}));

  // A handler that throws is logged; the frame and the other animators go on.
  AnimFixture h;
  Node& other = h.canvas.CreateChild("Other");
  Animator& second = other.Add<Animator>();
  second.SetController(PopupController());
  h.animator.OnEvent().Add([](const std::string&) { throw std::runtime_error("boom"); });
  h.animator.SetTrigger("openPopup");
  second.SetTrigger("openPopup");
  {
    LogCapture errors;
    h.Step(1);
    EXPECT_TRUE(errors.Contains(LogLevel::Error, "boom"));
  }
  EXPECT_EQ(second.CurrentState(), "Open");

  LogCapture log;
  f.animator.Play("NoSuchState");
  EXPECT_TRUE(log.Contains("NoSuchState"));
}

}  // namespace
}  // namespace platform::toolkit
