/*
 * Checks the easing functions and the engine that runs value tweens, scale tweens and delayed
 * calls. Time moves only when a test calls Update with a step in seconds, so each expected value
 * can be worked out by hand. A tween is set up through the handle returned at creation, then
 * writes its value in each update past its delay, and is dropped once it completes or is
 * cancelled. Targets are plain addresses used to find tweens again.
 */
#include <gtest/gtest.h>

#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/base/Log.h"
#include "platform/tween/Tweener.h"

using namespace platform;

TEST(Ease, EveryEaseStartsAtZeroAndEndsAtOne) {
  // This list is kept by hand: a new ease is covered only once it is added here.
  const Ease all[] = {Ease::Linear, Ease::InQuad, Ease::OutQuad, Ease::InOutQuad, Ease::InCubic, Ease::OutCubic,
                      Ease::InOutCubic, Ease::InSine, Ease::OutSine, Ease::InOutSine, Ease::InExpo, Ease::OutExpo,
                      Ease::InBack, Ease::OutBack, Ease::OutBounce, Ease::Curve};
  for (Ease e : all) {
    // The tolerance is wider at the start because an exponential ease need not begin at exactly 0:
    // 2 to the power of -10 is about 0.00098.
    EXPECT_NEAR(ApplyEase(e, 0), 0, 1e-3f) << static_cast<int>(e);
    EXPECT_NEAR(ApplyEase(e, 1), 1, 1e-6f) << static_cast<int>(e);
    EXPECT_NEAR(ApplyEase(e, 2), 1, 1e-6f);  // clamped
  }
  EXPECT_FLOAT_EQ(ApplyEase(Ease::OutQuad, 0.5f), 0.75f);
  EXPECT_FLOAT_EQ(ApplyEase(Ease::InQuad, 0.5f), 0.25f);
  EXPECT_LT(ApplyEase(Ease::InBack, 0.2f), 0);  // overshoots backwards
}

TEST(TweenEngine, ValueTweenStepsWithTheClockAndEndsExactly) {
  TweenEngine tweens;
  std::vector<float> values;
  int completed = 0;
  tweens.Value(nullptr, -1, 4, 1, [&](float v) { values.push_back(v); })
      .SetEase(Ease::Linear)
      .SetOnComplete([&] { ++completed; });
  // The range is 5 wide, so 0.3 s gives -1 + 5 * 0.3 = 0.5. The fourth step reaches 1.2 s and is
  // held at the end value; the last two find no tween left, hence four values from six steps.
  for (int frame = 0; frame < 6; ++frame) tweens.Update(0.3f);
  ASSERT_EQ(values.size(), 4u);
  EXPECT_FLOAT_EQ(values[0], 0.5f);
  EXPECT_FLOAT_EQ(values[1], 2.0f);
  EXPECT_FLOAT_EQ(values[2], 3.5f);
  EXPECT_EQ(values[3], 4.0f);  // the end value exactly, in the first frame past the end
  EXPECT_EQ(completed, 1);
  EXPECT_EQ(tweens.Count(), 0u);
}

TEST(TweenEngine, DelaysScaleTweensCurvesAndZeroDurations) {
  TweenEngine tweens;
  int object = 0;
  std::vector<Vec3> scales;
  tweens.Scale(&object, {0, 0, 0}, {2, 2, 2}, 1, [&](const Vec3& s) { scales.push_back(s); })
      .SetDelay(0.5f)
      .SetEase(Ease::Linear);
  float curved = -1;
  tweens.Value(nullptr, 0, 10, 1, [&](float v) { curved = v; }).SetEaseCurve(Curve{{0, 0, 0, 0}, {1, 1, 0, 0}});
  float instant = -1;
  // A tween of zero duration has no progress to divide by; it jumps to its end value in the next
  // update.
  tweens.Value(nullptr, 0, 7, 0, [&](float v) { instant = v; });

  tweens.Update(0.25f);
  EXPECT_TRUE(scales.empty());  // still waiting
  EXPECT_EQ(instant, 7);
  tweens.Update(0.5f);  // 0.25 s past the delay: that frame's progress counts
  ASSERT_EQ(scales.size(), 1u);
  // At 0.75 s the tween is 0.25 s into its one second, so linear progress gives 2 * 0.25 = 0.5.
  EXPECT_EQ(scales[0], (Vec3{0.5f, 0.5f, 0.5f}));
  EXPECT_NEAR(curved, 10 * 0.84375f, 1e-4f);  // smoothstep at 0.75
  tweens.Update(1);
  EXPECT_EQ(scales.back(), (Vec3{2, 2, 2}));
  EXPECT_FALSE(tweens.IsTweening(&object));
}

TEST(TweenEngine, CancelByIdAndByTargetSkipsCompletion) {
  TweenEngine tweens;
  int a = 0, b = 0;
  std::vector<std::string> events;
  auto t1 = tweens.Value(&a, 0, 1, 1, [](float) {}).SetOnComplete([&] { events.push_back("t1"); });
  tweens.Value(&a, 0, 1, 1, [](float) {}).SetOnComplete([&] { events.push_back("t2"); });
  tweens.DelayedCall(0.5f, [&] { events.push_back("call a"); }, &a);
  auto t4 = tweens.Value(&b, 0, 1, 1, [](float) {}).SetOnComplete([&] { events.push_back("t4"); });
  auto call = tweens.DelayedCall(0.2f, [&] { events.push_back("call"); });

  EXPECT_TRUE(tweens.IsTweening(t1.Id()));
  EXPECT_TRUE(tweens.Cancel(t1.Id()));
  // An id works once: a second cancel, like an unknown id, returns false and changes nothing.
  EXPECT_FALSE(tweens.Cancel(t1.Id()));
  EXPECT_FALSE(tweens.Cancel(12345));
  // The two are the second tween and the delayed call; the first was already cancelled by id and
  // is not counted again.
  EXPECT_EQ(tweens.CancelAll(&a), 2u);
  EXPECT_EQ(tweens.CancelAll(nullptr), 0u);  // tweens without a target are not one group
  t1.SetDelay(5).SetEase(Ease::Linear);      // harmless on a cancelled tween
  tweens.Update(0.3f);
  EXPECT_EQ(events, (std::vector<std::string>{"call"}));
  EXPECT_FALSE(tweens.IsTweening(call.Id()));
  tweens.Update(1);
  EXPECT_EQ(events, (std::vector<std::string>{"call", "t4"}));
  EXPECT_FALSE(tweens.IsTweening(t4.Id()));
}

// Calls due in the same update run in the order they were created. So the first can still cancel
// the victim, and the one that throws is logged without stopping the call after it.
TEST(TweenEngine, CallbacksMayChangeTheTweenListSafely) {
  TweenEngine tweens(2);  // small, so additions during an update must reallocate
  std::vector<std::string> events;
  int later = 0;
  int victim = 0;
  tweens.DelayedCall(0.1f, [&] {
    events.push_back("first");
    for (int i = 0; i < 20; ++i) tweens.DelayedCall(0, [&] { ++later; });
    tweens.CancelAll(&victim);
  });
  tweens.DelayedCall(0.1f, [&] { events.push_back("victim"); }, &victim);
  tweens.DelayedCall(0.1f, [] { throw std::runtime_error("broken callback"); });
  tweens.DelayedCall(0.1f, [&] { events.push_back("after the throw"); });
  LogCapture log;
  tweens.Update(0.1f);
  EXPECT_EQ(events, (std::vector<std::string>{"first", "after the throw"}));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "broken callback"));
  EXPECT_EQ(later, 0);  // created during the update: they begin at the next one
  // The four original calls are gone, whether run, cancelled or thrown from, which leaves the 20
  // new ones.
  EXPECT_EQ(tweens.Count(), 20u);
  tweens.Update(0);
  EXPECT_EQ(later, 20);
}

TEST(TweenEngine, StartsWithRoomForFiftyAndHasNoHardCap) {
  EXPECT_GE(Tweens().Capacity(), 50u);
  TweenEngine tweens;
  int done = 0;
  for (int i = 0; i < 500; ++i) tweens.Value(nullptr, 0, 1, 0.5f, [](float) {}).SetOnComplete([&] { ++done; });
  EXPECT_EQ(tweens.Count(), 500u);
  tweens.Update(0.5f);
  EXPECT_EQ(done, 500);
  // Bad clock values never move time backwards or poison the values.
  float value = -1;
  tweens.Value(nullptr, 0, 1, 1, [&](float v) { value = v; }).SetEase(Ease::Linear);
  tweens.Update(-5);
  tweens.Update(std::numeric_limits<float>::quiet_NaN());
  // Both bad steps count as zero time. The tween still runs and writes its start value, which is
  // why this is 0 and not the initial -1.
  EXPECT_EQ(value, 0);
}
