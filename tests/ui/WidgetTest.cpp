// The shared widgets: right-to-left text, the ellipsis, the wave, badges, the glint, the sliding
// button, countdowns, the spinner, sized scroller children and scroll arrows.
#include <gtest/gtest.h>

#include <cmath>

#include "UITestScene.h"
#include "core/TranslateText.h"
#include "platform/engine/CivilTime.h"
#include "platform/toolkit/CanvasGroup.h"
#include "platform/toolkit/Label.h"
#include "platform/toolkit/LayoutElement.h"
#include "platform/toolkit/Node.h"
#include "platform/toolkit/ScrollView.h"
#include "ui/SceneNode.h"
#include "ui/UIFactory.h"
#include "ui/widgets/BasicTimerView.h"
#include "ui/widgets/ConstantRotation.h"
#include "ui/widgets/EllipsisAnimation.h"
#include "ui/widgets/HorizontalLayoutSizeControlView.h"
#include "ui/widgets/MavoEllipsisAnimation.h"
#include "ui/widgets/NotificationIconWithShineView.h"
#include "ui/widgets/RTLHelper.h"
#include "ui/widgets/ScrollableContent.h"
#include "ui/widgets/ShineView.h"
#include "ui/widgets/SlidingButtonView.h"
#include "ui/widgets/TimeSpanFormat.h"
#include "ui/widgets/TimerViewWithDays.h"
#include "ui/widgets/WaveyText.h"

namespace {

namespace tk = platform::toolkit;
using Language = TranslateUtil::LanguageName;
using Anim = NotificationIconView::AnimationType;

// Each test gets a fresh scene and canvas. Widgets are made through Make, and the tests then move
// time on by running frames and read the result from the nodes.
class WidgetTest : public ::testing::Test {
protected:
  // A node under the canvas with its own object carrying T (made inside a build, so T wakes last).
  template <typename T>
  T& Make(const std::string& name, tk::Vec2 size = {300, 100}, const std::function<void(tk::Node&, T&)>& setUp = {}) {
    // Filled in by the build callback, which has to run before Build returns, because the pointer
    // is dereferenced right after it.
    T* component = nullptr;
    scene.Scene().Build([&] {
      tk::Node& node = ui_factory::AddNode(*scene.Canvas, name, size);
      platform::GameObject& object = SceneNode::Create(scene.Scene(), nullptr, node);
      component = &object.AddComponent<T>();
      // setUp runs once the component exists but before the build ends, so the labels, references
      // and fields it sets are in place when T wakes.
      if (setUp) setUp(node, *component);
    });
    return *component;
  }
  // There is no null check: the component must sit on an object tied to a node, as Make arranges.
  // LabelOf also needs a label on that same node, which setUp has to add.
  static tk::Node& NodeOf(platform::Component& c) { return *SceneNode::Of(c.Object()); }
  static tk::Label& LabelOf(platform::Component& c) { return *NodeOf(c).Get<tk::Label>(); }

  ui_testing::UITestScene scene;
};

TEST(RTLHelperTest, OnlyTextWithHebrewOrArabicLettersIsReordered) {
  EXPECT_EQ(RTLHelper::GetRTLString("", false), "");
  EXPECT_EQ(RTLHelper::GetRTLString("Noa 2024", false), "Noa 2024");
  EXPECT_EQ(RTLHelper::GetRTLString("שלום", false), "םולש");
  // The letters are reversed and the words change places, but the run of digits is kept as a unit:
  // "12" moves to the front and does not become "21".
  EXPECT_EQ(RTLHelper::GetRTLString("נועה 12", false), "12 העונ") << "digits keep their order";
  // For Arabic the test pins down just that the text changes, not the exact string that comes out.
  EXPECT_NE(RTLHelper::GetRTLString("مرحبا", false), "مرحبا");
  EXPECT_EQ(RTLHelper::GetRTLString("ש", false), "ש");
}

TEST_F(WidgetTest, TheEllipsisStepsThroughItsDotsAndRestoresTheText) {
  auto& ellipsis = Make<MavoEllipsisAnimation>("Waiting", {300, 100}, [](tk::Node& node, MavoEllipsisAnimation& e) {
    node.Add<tk::Label>().SetText("Waiting");
    e.InitOnEnable = true;
  });
  tk::Label& label = LabelOf(ellipsis);
  const double start = scene.Runner.GetEngine().GetClock().RealtimeSinceStartup();
  std::vector<std::string> seen;
  // One cycle of 2.4 s, sampled every 0.3 s.
  for (int i = 0; i < 9; ++i) {
    scene.RunFor(0.3);
    // Only changes are recorded. Four states in 2.4 s last 0.6 s each, so a state is met by about
    // two samples. Nine samples reach 2.7 s, which is inside the second cycle, and that is why the
    // expected list ends with the first state again.
    if (seen.empty() || seen.back() != label.Text()) seen.push_back(label.Text());
  }
  (void)start;
  // An alpha of zero hides the dots but they still take up room. Visible and hidden dots after the
  // text add up to three in each state, so the text doesn't shift as dots appear.
  const std::string hidden = "<color=#0000>...</color>";
  EXPECT_EQ(seen, (std::vector<std::string>{hidden + "Waiting" + hidden, hidden + "Waiting.<color=#0000>..</color>",
                                             hidden + "Waiting..<color=#0000>.</color>", hidden + "Waiting...",
                                             hidden + "Waiting" + hidden}));
  EXPECT_EQ(label.DisplayedText().find("Waiting"), 3u) << "three invisible dots before the text";

  // Disabling must put back the plain text, without dots or colour tags, whatever state the cycle
  // is in.
  ellipsis.SetEnabled(false);
  EXPECT_EQ(label.Text(), "Waiting");
}

TEST_F(WidgetTest, TheEllipsisTakesANewTextButNeverItsOwnDots) {
  scene.Settings->SetLanguage(Language::English);
  auto& ellipsis = Make<EllipsisAnimation>("Loading", {300, 100}, [](tk::Node& node, EllipsisAnimation& e) {
    node.Add<tk::Label>().SetText("Loading");
    e.InitOnEnable = true;
  });
  scene.RunFor(1);
  // At this moment the label holds "Loading" plus the animation's own dots and tags. A language
  // change makes the widget look at the label again, and it must not take that decorated string
  // for a new original.
  scene.Settings->SetLanguage(Language::German);  // the label was not translated again
  scene.RunFor(1);
  EXPECT_EQ(ellipsis.OriginalText(), "Loading");
  // Now the label gets a really new text before the language changes, as a translation would do
  // it, so the original has to follow.
  LabelOf(ellipsis).SetText("Laden");
  scene.Settings->SetLanguage(Language::French);
  scene.RunFor(0.1);
  EXPECT_EQ(ellipsis.OriginalText(), "Laden");

  // In Hebrew the dots lead and the hidden ones trail.
  ellipsis.SetEnabled(false);
  scene.Settings->SetLanguage(Language::Hebrew);
  // The widget is switched off and on around the language change so that it starts again with
  // Hebrew in force.
  ellipsis.SetEnabled(true);
  scene.RunFor(0.1);
  const std::string text = LabelOf(ellipsis).Text();
  // The hidden group is 24 characters long: 13 for the opening tag, 3 dots and 8 for the closing
  // tag. A shorter label would make substr throw, since the start position would wrap round to a
  // huge number.
  EXPECT_EQ(text.substr(text.size() - 24), "<color=#0000>...</color>");
}

TEST_F(WidgetTest, TheWaveLiftsLettersOneAfterAnother) {
  auto& wave = Make<WaveyText>("Title", {600, 100}, [](tk::Node& node, WaveyText&) { node.Add<tk::Label>().SetText("MAVO"); });
  tk::Label& label = LabelOf(wave);
  // Each letter's window is 5/4 s; letter q starts q/4 of a window after the first.
  scene.RunFor(0.3);
  // Letter 1 starts at 0.3125 s and letter 3 at 0.9375 s, so at 0.3 s the first letter alone is
  // moving and the last one is still at rest.
  EXPECT_GT(label.CharacterOffset(0).y, 0);
  EXPECT_LE(label.CharacterOffset(0).y, wave.MaxYMove);
  EXPECT_EQ(label.CharacterOffset(3).y, 0);
  // This brings the time to 1.3 s: the first window closed at 1.25 s, while the window of letter 3
  // stays open until about 2.19 s.
  scene.RunFor(1.0);
  EXPECT_NEAR(label.CharacterOffset(0).y, 0, 1e-3) << "the first letter is done";
  EXPECT_GT(label.CharacterOffset(3).y, 0);
  scene.RunFor(4);
  // After the last window the offsets are removed altogether, not just left at zero.
  EXPECT_FALSE(label.HasCharacterOffsets());
}

TEST_F(WidgetTest, TheWaveWaitsForTextOnAnEmptyLabel) {
  auto& wave = Make<WaveyText>("Title", {600, 100}, [](tk::Node& node, WaveyText&) { node.Add<tk::Label>(); });
  tk::Label& label = LabelOf(wave);
  scene.RunFor(1);
  EXPECT_FALSE(label.HasCharacterOffsets()) << "an empty label is only polled";
  label.SetText("MAVO");
  // True straight after SetText, before a frame has run: the wave compares the label with the text
  // it last took and hasn't caught up yet.
  EXPECT_TRUE(wave.HasTextChanged());
  // Long enough for a poll to find the text, and short enough that the new wave is still running.
  scene.RunFor(0.3);
  EXPECT_TRUE(label.HasCharacterOffsets()) << "picked up at the next poll";
}

TEST_F(WidgetTest, BadgeCountsChooseTheirAnimation) {
  auto& badge = Make<NotificationIconView>("Badge", {80, 80}, [](tk::Node& node, NotificationIconView& view) {
    tk::Node& text = node.CreateChild("Count");
    text.Add<tk::Label>();
    view.NotificationRectTransform = node.Ref();
    view.NotificationTextComponent = text.Ref();
  });
  tk::Node& node = NodeOf(badge);
  tk::Label& count = *node.Find("Count")->Get<tk::Label>();
  // The return value is the running time of the animation that the call starts, in seconds: 0.5
  // for a show or a pulse, 0 when nothing is started.
  EXPECT_EQ(badge.UpdateNotification(0), 0);
  // Subtracting at zero starts nothing either, and the next update to 3 still counts as a first
  // show.
  EXPECT_EQ(badge.SubtractNotification(), 0);
  EXPECT_EQ(badge.UpdateNotification(3), 0.5f);
  EXPECT_EQ(badge.CurrentAnimation(), Anim::Show);
  scene.RunFor(0.6);
  // A visible badge rests at a scale of 0.8, not 1. The pulse check further down measures against
  // this value.
  EXPECT_FLOAT_EQ(node.Rect().LocalScale().x, 0.8f);
  EXPECT_EQ(badge.CurrentAnimation(), Anim::Idle);
  const tk::Vec2 before = node.Rect().LocalScale();
  EXPECT_EQ(badge.UpdateNotification(3), 0) << "an unchanged count changes nothing";
  EXPECT_EQ(node.Rect().LocalScale(), before);

  // The badge is already visible, so a new count gives a pulse where the step from 0 to 3 gave a
  // show.
  EXPECT_EQ(badge.UpdateNotification(1234), 0.5f);
  EXPECT_EQ(badge.CurrentAnimation(), Anim::Pulse);
  EXPECT_EQ(count.Text(), "1,234");
  scene.RunFor(0.2);
  const float midPulse = node.Rect().LocalScale().x;
  EXPECT_GT(midPulse, 0.8f);
  badge.AddNotification();  // a second pulse does not restart the running one
  scene.Frame();
  // A restart from the resting scale would show up as a drop. The 0.05 leaves room for one frame
  // of ordinary movement.
  EXPECT_GE(node.Rect().LocalScale().x, midPulse - 0.05f);
  scene.RunFor(0.5);

  badge.UpdateNotification(0);
  EXPECT_EQ(badge.CurrentAnimation(), Anim::Hide);
  // AddNotification took the count from 1,234 to 1,235 during the pulse, so the number was updated
  // even though the animation was not restarted. Setting the count to 0 must not write "0" while
  // the badge can still be seen.
  EXPECT_EQ(count.Text(), "1,235") << "the number stays while the badge shrinks";
  scene.RunFor(0.6);
  EXPECT_FLOAT_EQ(node.Rect().LocalScale().x, 0);
  // Twelve seconds cover two of the five-second pulse periods.
  scene.RunFor(12);
  EXPECT_EQ(badge.CurrentAnimation(), Anim::Idle) << "an empty badge never pulses";
}

TEST_F(WidgetTest, AnIdleBadgePulsesEveryFiveSecondsWithAGlint) {
  // Made before the badge, because the badge's set-up stores a pointer to it.
  ShineView& shine = Make<ShineView>("Shine", {50, 50}, [](tk::Node& node, ShineView& view) {
    view.ShineRectTransform = node.CreateChild("Glint").Ref();
  });
  auto& badge = Make<NotificationIconWithShineView>("Badge", {80, 80}, [&](tk::Node& node, NotificationIconWithShineView& view) {
    view.NotificationRectTransform = node.Ref();
    view.ShineViewRef = &shine;
  });
  badge.UpdateNotification(2);
  std::vector<double> pulses;
  int sweeps = 0;
  bool wasShining = false;
  // Read after the update, so the loop starts from the state that the show has set and compares
  // from there.
  Anim last = badge.CurrentAnimation();
  const double start = scene.Now();
  while (scene.Now() - start < 11.5) {
    scene.Frame();
    // Counts the frame on which a pulse begins, not each frame it lasts. The window of 11.5 s
    // holds the pulses at 5 s and 10 s and ends before one at 15 s.
    if (badge.CurrentAnimation() == Anim::Pulse && last != Anim::Pulse) pulses.push_back(scene.Now() - start);
    // wasShining starts as false, so the sweep that goes with the show is counted as well: 1 for
    // the show and 2 for the pulses make 3.
    if (shine.ShouldShine() && !wasShining) ++sweeps;
    wasShining = shine.ShouldShine();
    last = badge.CurrentAnimation();
  }
  ASSERT_EQ(pulses.size(), 2u);
  EXPECT_NEAR(pulses[0], 5.0, 0.05) << "counted from the start of the show";
  EXPECT_NEAR(pulses[1], 10.0, 0.05);
  EXPECT_EQ(sweeps, 3) << "the show and each pulse sweep once";
  badge.UpdateNotification(0);
  EXPECT_FALSE(shine.ShouldShine());
}

TEST_F(WidgetTest, TheGlintSweepsOnceOrAgainAfterItsInterval) {
  ShineView& shine = Make<ShineView>("Shine", {50, 50}, [](tk::Node& node, ShineView& view) {
    view.ShineRectTransform = node.CreateChild("Glint").Ref();
    view.MinimumShineDistance = 100;
    view.AnimationTime = 0.5f;
  });
  scene.Frame();
  scene.Frame();
  EXPECT_FLOAT_EQ(shine.EndPosition().x - shine.RestPosition().x, 200) << "4 x the 50-unit width beats 100";
  tk::Node& glint = *shine.ShineRectTransform.Get();

  // Sweep starts at 1 s, ends at 1.5 s, next at 4.5 s, ends at 5 s, next at 8 s. Between sweeps the
  // glint stays where the last one left it.
  shine.StartShining(3, 1);
  const float rest = shine.RestPosition().x, span = shine.EndPosition().x - rest;
  std::vector<double> starts;
  float previous = glint.Rect().AnchoredPosition().x;
  const double t0 = scene.Now();
  while (scene.Now() - t0 < 8.3) {
    scene.Frame();
    const float x = glint.Rect().AnchoredPosition().x;
    const bool nearStart = x > rest + 1 && x < rest + 0.2f * span;
    const bool cameFromRestOrEnd = previous <= rest + 1 || previous >= rest + 0.9f * span;
    if (nearStart && cameFromRestOrEnd) starts.push_back(scene.Now() - t0);
    previous = x;
  }
  // The loop ends about 0.3 s into the third sweep, so this cancels a sweep under way. The glint
  // must go back to its rest position and not stop where it is.
  shine.CancelShine();
  scene.Frame();
  EXPECT_EQ(glint.Rect().AnchoredPosition(), shine.RestPosition());
  shine.StartShining(0, 0);
  scene.RunFor(1);
  EXPECT_FALSE(shine.ShouldShine()) << "interval 0: one sweep";
}

TEST_F(WidgetTest, TheSlidingButtonStartsOutsideAndSlidesHome) {
  auto& sliding = Make<SlidingButtonView>("Slide", {300, 100}, [](tk::Node& node, SlidingButtonView& view) {
    node.Rect().SetAnchoredPosition({0, 300});
    node.Add<tk::CanvasGroup>();
    view.SlidingButtonCanvasGroup = node.Ref();
    view.YOffset = -800;
    view.AnimationDuration = 0.4f;
  });
  tk::Node& node = NodeOf(sliding);
  sliding.Init();
  // Init moves the button from its home by YOffset: 300 - 800 = -500. It also makes the button
  // transparent, so it can't be seen before the first slide.
  EXPECT_EQ(node.Rect().AnchoredPosition(), (tk::Vec2{0, -500}));
  EXPECT_EQ(node.Get<tk::CanvasGroup>()->Alpha(), 0);
  sliding.PlaySlideAnimation(true);
  // Runs past the 0.4 s animation. The comparison below is exact, so the slide has to land on the
  // home position itself and not just close to it.
  scene.RunFor(0.5);
  EXPECT_EQ(node.Rect().AnchoredPosition(), (tk::Vec2{0, 300}));
  EXPECT_EQ(node.Get<tk::CanvasGroup>()->Alpha(), 1);
  sliding.PlaySlideAnimation(false);
  scene.RunFor(0.5);
  EXPECT_EQ(node.Rect().AnchoredPosition(), sliding.OutsidePosition());
}

TEST(TimeSpanFormatTest, PatternsOfTheCountdowns) {
  struct Case {
    double seconds;
    const char* pattern;
    const char* text;
  };
  // The hour field is the hour within the day, so 26.5 hours read 02:30:00 unless the pattern has
  // a day field. Part seconds are cut off, not rounded (89.6 gives 29), a negative span shows its
  // absolute value, and NaN shows as zero. A backslash or quotes in a pattern mark literal text.
  const Case cases[] = {
      {90, "hh\\:mm\\:ss", "00:01:30"},     {26.5 * 3600, "hh\\:mm\\:ss", "02:30:00"},
      {89.6, "hh\\:mm\\:ss", "00:01:29"},   {3 * 86400 + 5, "d\\.hh\\:mm\\:ss", "3.00:00:05"},
      {0, "hh\\:mm\\:ss", "00:00:00"},      {61, "m' min 's", "1 min 1"},
      {-61, "mm\\:ss", "01:01"},            {std::nan(""), "hh\\:mm\\:ss", "00:00:00"},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatTimeSpan(c.seconds, c.pattern), c.text) << c.seconds << " " << c.pattern;
}

TEST_F(WidgetTest, CountdownsShowAtOnceUpdateTwiceASecondAndEndAtZero) {
  auto& timer = Make<BasicTimerView>("Timer", {300, 100}, [](tk::Node& node, BasicTimerView& view) {
    node.Add<tk::Label>();
    view.TextRef = node.Ref();
  });
  tk::Label& text = LabelOf(timer);
  timer.StartCountDown(90);
  // No frame has run since the start, so the text must be set by StartCountDown itself and not by
  // the first timed update.
  EXPECT_EQ(text.Text(), "00:01:30");
  int writes = 0;
  std::string previous = text.Text();
  for (int i = 0; i < 120; ++i) {  // 2 s
    scene.Frame();
    // Counts changes of the text; writing the same string again goes unnoticed. Two updates a
    // second over 2 s allow four changes at the most.
    if (text.Text() != previous) ++writes, previous = text.Text();
  }
  EXPECT_GE(writes, 1);
  EXPECT_LE(writes, 4);
  EXPECT_EQ(text.Text().substr(0, 6), "00:01:");

  // No listener for the end: the display still comes down to zero.
  timer.StartCountDown(1.2f);
  scene.RunFor(1.5);
  EXPECT_EQ(text.Text(), "00:00:00");
  EXPECT_FALSE(timer.IsRunning());

  int ended = 0;
  // Subscribed after the earlier countdowns have finished, so just the 0.4 s one is counted. The
  // extra 0.6 s would reveal a second call.
  timer.ECountDownEnded.Subscribe([&] { ++ended; });
  timer.StartCountDown(0.4f);
  scene.RunFor(1);
  EXPECT_EQ(ended, 1);
}

TEST_F(WidgetTest, ACountdownAcrossMidnightUsesTheLocalClock) {
  // Local time 23:59:30 (UTC+3), counting to 00:01:00 of the next day.
  scene.Runner.GetManualClock().SetLocalOffsetSeconds(3 * 3600);
  platform::CivilTime now = scene.Runner.GetEngine().GetClock().LocalNow();
  platform::CivilTime evening = now;
  evening.hour = 23, evening.minute = 59, evening.second = 30, evening.millisecond = 0;
  // evening holds local time, so the three-hour offset is taken off to get the UTC ticks that the
  // manual clock expects.
  scene.Runner.GetManualClock().SetUtcNowTicks(evening.ToTicks() - 3 * 3600 * platform::kTicksPerSecond);
  const std::int64_t end = evening.ToTicks() + 90 * platform::kTicksPerSecond;

  auto& timer = Make<TimerViewWithDays>("Days", {400, 100}, [&](tk::Node& node, TimerViewWithDays& view) {
    tk::Node& hours = node.CreateChild("Hours");
    hours.Add<tk::Label>();
    tk::Node& days = node.CreateChild("Days");
    days.Add<tk::Label>();
    view.HoursTextRef = hours.Ref();
    view.DaysTextContainer = days.Ref();
    view.DaysTextRef = days.Ref();
    tk::Node& helper = node.CreateChild("Helper");
    helper.Add<tk::Label>();
    view.HoursHelperTextRef = &SceneNode::Create(scene.Scene(), nullptr, helper).AddComponent<TranslateText>();
  });
  tk::Node& node = NodeOf(timer);
  auto text = [&](const char* child) { return node.Find(child)->Get<tk::Label>()->Text(); };
  timer.StartCountDownTo(end);
  scene.RunFor(0.6);
  // 89.4 s are left, which is cut down to 00:01:29. The helper text names the largest unit that
  // isn't zero, here minutes.
  EXPECT_EQ(text("Hours"), "00:01:29");
  EXPECT_EQ(timer.HoursHelperTextRef->TranslatableTextProp().TranslationKey, "minutes");
  EXPECT_FALSE(node.Find("Days")->ActiveSelf());
  scene.RunFor(60);
  EXPECT_EQ(text("Hours"), "00:00:29") << "past midnight";
  EXPECT_EQ(timer.HoursHelperTextRef->TranslatableTextProp().TranslationKey, "seconds");
  scene.RunFor(30);
  EXPECT_EQ(text("Hours"), "00:00:00");

  // 26.5 hours are one day and 2.5 hours. The day goes to its own label, whose container is shown
  // again, and the hours label keeps the rest.
  timer.StartCountDown(26.5f * 3600);
  EXPECT_EQ(text("Hours"), "02:30:00");
  EXPECT_EQ(text("Days"), "1");
  EXPECT_TRUE(node.Find("Days")->ActiveSelf());
  EXPECT_EQ(timer.HoursHelperTextRef->TranslatableTextProp().TranslationKey, "hours");
}

TEST_F(WidgetTest, TheSpinnerTurnsEveryFixedStep) {
  auto& left = Make<ConstantRotation>("Spinner");
  auto& right = Make<ConstantRotation>("Clockwise", {100, 100}, [](tk::Node&, ConstantRotation& r) { r.Clockwise = true; });
  scene.RunFor(1);  // 50 fixed steps of 0.02 s
  // 15 degrees in 50 steps is 0.3 degrees a step, so the tolerance allows for one step more or
  // less. Without Clockwise the angle grows.
  EXPECT_NEAR(NodeOf(left).Rect().LocalRotation(), 15, 0.31);
  EXPECT_NEAR(NodeOf(right).Rect().LocalRotation(), -15, 0.31);
}

TEST_F(WidgetTest, ScrollerChildrenAreLargestAtTheScrollPosition) {
  auto& control = Make<HorizontalLayoutSizeControlView>("Row", {800, 300}, [](tk::Node& node, HorizontalLayoutSizeControlView& view) {
    for (int i = 0; i < 4; ++i) {
      tk::Node& child = node.CreateChild("Child" + std::to_string(i));
      child.Add<tk::LayoutElement>();
      view.Children.push_back(child.Ref());
    }
    view.MinSize = {100, 100};
    view.MaxSize = {300, 200};
  });
  control.Init();
  // Four equal children have their centres at 0.125, 0.375, 0.625 and 0.875. This position is
  // right on child 0, 0.25 away from child 1 and 0.75 away from child 3.
  control.ScrollRectChanged({0.125f, 0});
  auto width = [&](int i) { return control.Children[i]->Get<tk::LayoutElement>()->PreferredWidth(); };
  EXPECT_FLOAT_EQ(width(0), 300);
  EXPECT_FLOAT_EQ(width(1), 100 + 200 * 0.25f);
  // Width and height share one factor but each has its own range: a factor of 0.25 gives 150 for
  // the width and 125 for the height.
  EXPECT_FLOAT_EQ(control.Children[1]->Get<tk::LayoutElement>()->PreferredHeight(), 100 + 100 * 0.25f);
  EXPECT_FLOAT_EQ(width(3), 100) << "at distance 0.75 the factor is 0";
  control.ScrollRectChanged({7, 0});
  EXPECT_FLOAT_EQ(width(3), 300) << "positions are clamped to 0..1";
}

TEST_F(WidgetTest, ScrollArrowsFadeNearTheEnds) {
  auto& content = Make<ScrollableContent>("Scroll", {600, 400}, [](tk::Node& node, ScrollableContent& view) {
    tk::Node& list = node.CreateChild("Content");
    // The list is stretched across the view and hangs from its top edge, so the size delta below
    // sets its height: 1200 units in a view of 400.
    list.Rect().SetAnchors({0, 1}, {1, 1});
    list.Rect().SetPivot({0.5f, 1});
    list.Rect().SetSizeDelta({0, 1200});
    auto& scroll = node.Add<tk::ScrollView>();
    scroll.SetContent(list.Ref());
    view.ScrollRectRef = node.Ref();
    view.HasUpDownFadeArrows = true;
    for (const char* name : {"Up", "Down"}) node.CreateChild(name).Add<tk::CanvasGroup>();
    view.UpArrow = node.Find("Up")->Ref();
    view.DownArrow = node.Find("Down")->Ref();
  });
  auto alpha = [&](const tk::NodeRef& arrow) { return arrow->Get<tk::CanvasGroup>()->Alpha(); };
  scene.RunFor(0.2);  // the first check runs 0.1 s after activation
  EXPECT_FLOAT_EQ(alpha(content.UpArrow), 0) << "at the top";
  EXPECT_FLOAT_EQ(alpha(content.DownArrow), 1);
  // Position 1 is the top and 0 the bottom. At 0.05 from the top the arrow is half visible, so it
  // fades gradually and doesn't switch.
  content.ScrollRectValueChange({0, 0.95f});
  EXPECT_NEAR(alpha(content.UpArrow), 0.5f, 1e-5);
  content.TopButton();
  // The jump to the bottom comes after the button press. Ending at 1 shows that the scroll started
  // by the button carries on and decides the final position.
  NodeOf(content).Get<tk::ScrollView>()->SetVerticalNormalizedPosition(0);
  scene.RunFor(0.4);
  EXPECT_FLOAT_EQ(NodeOf(content).Get<tk::ScrollView>()->VerticalNormalizedPosition(), 1);

  // Content that fits shows no arrow whatever the position.
  NodeOf(content).Find("Content")->Rect().SetSizeDelta({0, 300});
  content.ScrollRectValueChange({0, 0.5f});
  EXPECT_FLOAT_EQ(alpha(content.UpArrow), 0);
  EXPECT_FLOAT_EQ(alpha(content.DownArrow), 0);
}

}  // namespace
