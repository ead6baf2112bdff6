/*
 * Checks the queue that moves, turns, scales, shakes and recolours cards and texts over time.
 * Tests add tweens through static calls, and a PeltoTweener component in the runner's scene
 * advances the shared queue once per Step. A tween waits until the clock has passed its start
 * time, reads its target's current value then, blends to its end, and leaves the queue in the
 * frame it finishes. The tests pin down what happens when tweens meet: same kind on one id,
 * different kinds, kills, and targets that are gone. Steps are chosen so that each expected value
 * can be worked out by hand.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "platform/engine/GameObject.h"
#include "platform/engine/HeadlessRunner.h"
#include "platform/engine/Scene.h"
#include "platform/toolkit/Label.h"
#include "platform/toolkit/Node.h"
#include "platform/toolkit/Stage.h"
#include "table/tween/PeltoTweener.h"

namespace {

namespace sc = platform::scene3d;
namespace tk = platform::toolkit;

constexpr float kQuarterTurn = 3.14159265f / 4;  // half of the 90 degrees, as a quaternion holds it

class PeltoTweenerTest : public ::testing::Test {
public:
  sc::Scene3D Scene;  // outlives the runner's components
  tk::Stage Stage;
  platform::HeadlessRunner Runner;
  sc::Object3D* Card = nullptr;
  PeltoTransformRef Transform;

  void SetUp() override {
    // The static calls only fill the queue. Without a component in the scene nothing would advance
    // it.
    Runner.GetScene().CreateObject("Tweens").AddComponent<PeltoTweener>();
    Card = &Scene.CreateObject("Card");
    Card->Quad = sc::QuadVisual{};
    Transform = PeltoTransformRef(Scene, *Card);
  }
  // The queue is reached through static calls and does not belong to the fixture, so anything a
  // test leaves unfinished is dropped before the Scene it refers to is destroyed.
  void TearDown() override { PeltoTweener::ForgetAll(); }

  // One frame of exactly this length. Two short steps and one long one are not the same, because
  // tweens begin and end only on frames.
  void Step(double seconds) { Runner.Step(seconds); }
  double Now() { return Runner.GetEngine().GetClock().Time(); }
};

void ExpectNear(sc::Vec3 a, sc::Vec3 b, const std::string& what, float tolerance = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, tolerance) << what;
  EXPECT_NEAR(a.y, b.y, tolerance) << what;
  EXPECT_NEAR(a.z, b.z, tolerance) << what;
}

// The same turn, whatever the sign of the quaternion.
void ExpectSameTurn(sc::Quat a, sc::Quat b, const std::string& what) {
  // For unit quaternions this is the cosine of half the angle between them, and q and -q give the
  // same size. The tolerance of 1e-5 lets through a difference of about half a degree.
  const float dot = a.w * b.w + a.x * b.x + a.y * b.y + a.z * b.z;
  EXPECT_NEAR(std::abs(dot), 1.0f, 1e-5f) << what;
}

class KindsTest : public PeltoTweenerTest {
public:
  tk::Label* Text = nullptr;
  // Called by the test itself, because only the text colour case needs a label.
  void MakeText() {
    tk::Node& node = Stage.CreateCanvas("Hud").CreateChild("Score");
    Text = &node.Add<tk::Label>();
  }
};

// One kind of tween: how to start it, read its target, and the values at the start, a quarter, the end.
struct KindCase {
  const char* name;
  std::function<void(KindsTest&)> setStart;
  std::function<void(KindsTest&, double duration, double delay)> add;
  std::function<std::vector<float>(KindsTest&)> read;
  // Both must have no more components than read returns, since the checks loop over these sizes
  // and index into the result.
  std::vector<float> quarter, end;
  // Applies to the quarter values only; the end is held to 1e-5 for every kind. The rotation case
  // loosens it, and its quarter value is about 21.6 degrees rather than 22.5, because the blend is
  // made on the quaternions and then normalised.
  float tolerance = 1e-4f;
};


TEST_F(KindsTest, EachKindBlendsLinearlyFromWhereItBeganToItsExactEnd) {
  MakeText();
  PeltoTextRef text{Text->GetNode().Ref()};
  PeltoMaterialRef material(Scene, *Card);
  const KindCase cases[] = {
      {"position (world)", [](auto& t) { t.Card->Local.Position = {0, 0, 0}; },
       [](auto& t, double d, double delay) { PeltoTweener::AddPosTween(1, t.Transform, {4, -8, 2}, d, delay); },
       [](auto& t) { auto p = t.Card->World().Position; return std::vector<float>{p.x, p.y, p.z}; }, {1, -2, 0.5f}, {4, -8, 2}},
      {"scale (local)", [](auto& t) { t.Card->Local.Scale = {1, 1, 1}; },
       [](auto& t, double d, double delay) { PeltoTweener::AddScaleTween(1, t.Transform, {0.2f, 3, 1}, d, delay); },
       [](auto& t) { auto s = t.Card->Local.Scale; return std::vector<float>{s.x, s.y, s.z}; }, {0.8f, 1.5f, 1},
       {0.2f, 3, 1}},
      {"rotation (world, shorter arc)", [](auto& t) { t.Card->Local.Rotation = sc::Quat::AboutZ(0); },
       [](auto& t, double d, double delay) { PeltoTweener::AddRotTween(1, t.Transform, sc::Quat::AboutZ(90), d, delay); },
       [](auto& t) {
         // The turn's angle about z, in degrees.
         sc::Vec3 x = t.Card->World().Rotation.Rotate({1, 0, 0});
         return std::vector<float>{std::atan2(x.y, x.x) * 180 / 3.14159265f};
       },
       // The normalised blend of a quarter: not a quarter of the angle.
       {2 * std::atan2(0.25f * std::sin(kQuarterTurn), 0.75f + 0.25f * std::cos(kQuarterTurn)) * 180 / 3.14159265f},
       {90},
       1e-3f},
      {"material colour", [](auto& t) { t.Card->Quad->Tint = {1, 1, 1, 1}; },
       [material](auto&, double d, double delay) { PeltoTweener::AddTransTween(1, material, {0, 0.6f, 1, 0}, d, delay); },
       [](auto& t) { auto c = t.Card->Quad->Tint; return std::vector<float>{c.r, c.g, c.b, c.a}; }, {0.75f, 0.9f, 1, 0.75f},
       {0, 0.6f, 1, 0}},
      {"text colour", [](auto& t) { t.Text->SetColor({0, 0, 0, 1}); },
       [text](auto&, double d, double delay) { PeltoTweener::AddTextTransTween(1, text, {1, 0.4f, 0.8f, 1}, d, delay); },
       [](auto& t) { auto c = t.Text->GetColor(); return std::vector<float>{c.r, c.g, c.b, c.a}; }, {0.25f, 0.1f, 0.2f, 1},
       {1, 0.4f, 0.8f, 1}},
  };
  for (const KindCase& c : cases) {
    // Queued, then the target changes before the tween begins: the start is read at the beginning.
    c.add(*this, 1.0, 0.5);
    c.setStart(*this);
    Step(0.25);
    Step(0.25);  // the start time is reached, not passed: still waiting
    EXPECT_EQ(PeltoTweener::QueuedCount(), 1u) << c.name;
    Step(0.25);  // began a quarter in
    std::vector<float> got = c.read(*this);
    for (std::size_t i = 0; i < c.quarter.size(); ++i)
      EXPECT_NEAR(got[i], c.quarter[i], c.tolerance) << c.name << " component " << i;
    Step(0.25);
    Step(0.25);
    EXPECT_EQ(PeltoTweener::QueuedCount(), 1u) << c.name << ": a quarter before the end";
    Step(0.25);
    got = c.read(*this);
    for (std::size_t i = 0; i < c.end.size(); ++i) EXPECT_NEAR(got[i], c.end[i], 1e-5f) << c.name << " end " << i;
    EXPECT_FALSE(PeltoTweener::AnyTweensRunning()) << c.name << ": removed in the frame it ended";
  }
}

TEST_F(PeltoTweenerTest, ATweenQueuedInAFrameBeginsInTheNextAndAppliesThatFramesProgressAtOnce) {
  Step(0.1);
  PeltoTweener::AddPosTween(7, Transform, {10, 0, 0}, 1.0, 0);
  EXPECT_TRUE(PeltoTweener::AnyTweensRunning());
  EXPECT_TRUE(PeltoTweener::RunningTweenOnID(7));
  EXPECT_FALSE(PeltoTweener::RunningTweenOnID(8));
  EXPECT_EQ(Card->Local.Position.x, 0) << "nothing moves before the next update";
  // Progress counts from the time of queueing, 0.1, and not from the frame in which the tween
  // begins. At 0.2 seconds a tenth of the second has gone, so x is already 1.
  Step(0.1);
  EXPECT_NEAR(Card->Local.Position.x, 1.0f, 1e-4f);
}

TEST_F(PeltoTweenerTest, AZeroLengthTweenSnapsToItsEndInTheFirstFrameAfterItsStart) {
  // With no duration there is no fraction to blend by, so the end value is applied in the first
  // frame after the start at 0.05.
  PeltoTweener::AddPosTween(1, Transform, {3, 4, 5}, 0, 0.05);
  Step(0.05);
  EXPECT_EQ(Card->Local.Position.x, 0);
  Step(0.01);
  ExpectNear(Card->Local.Position, {3, 4, 5}, "snapped");
  EXPECT_FALSE(PeltoTweener::AnyTweensRunning());
}

TEST_F(PeltoTweenerTest, ANewerTweenOfTheSameKindTakesOverOnlyWhenItBegins) {
  PeltoTweener::AddPosTween(1, Transform, {10, 0, 0}, 1.0, 0);
  Step(0.25);
  PeltoTweener::AddPosTween(1, Transform, {0, 10, 0}, 1.0, 0.25);  // begins 0.25 s from now
  // At 0.375 seconds the second tween is still waiting for 0.5, and being queued does not disturb
  // the first one.
  Step(0.125);
  EXPECT_NEAR(Card->Local.Position.x, 3.75f, 1e-4f) << "the first one still runs";
  Step(0.25);
  // The second began: the first jumped to its end point, and the second starts from there.
  EXPECT_EQ(PeltoTweener::QueuedCount(), 1u);
  // At 0.625 seconds the second tween is an eighth of the way from (10, 0, 0) to (0, 10, 0), which
  // gives 8.75 and 1.25. Had it started from where the first one stood, x would be lower.
  EXPECT_NEAR(Card->Local.Position.x, 10 - 10 * 0.125f, 1e-4f);
  EXPECT_NEAR(Card->Local.Position.y, 1.25f, 1e-4f);
}

TEST_F(PeltoTweenerTest, TweensOfOtherKindsOnOneIdRunSideBySide) {
  PeltoTweener::AddPosTween(1, Transform, {2, 0, 0}, 1.0, 0);
  PeltoTweener::AddRotTween(1, Transform, sc::Quat::AboutZ(40), 1.0, 0);
  PeltoTweener::AddScaleTween(1, Transform, {2, 2, 2}, 1.0, 0);
  Step(0.25);
  Step(0.25);
  EXPECT_EQ(PeltoTweener::QueuedCount(), 3u);
  EXPECT_NEAR(Card->Local.Position.x, 1, 1e-4f);
  EXPECT_NEAR(Card->Local.Scale.x, 1.5f, 1e-4f);
  // Half of 40 degrees exactly. At the midpoint the normalised blend agrees with the true angle,
  // which it does not do at a quarter.
  ExpectSameTurn(Card->Local.Rotation, sc::Quat::AboutZ(20), "halfway turn");
}

TEST_F(PeltoTweenerTest, EarlierEndsAreVisitedFirst) {
  // Queued out of order: the later-ending tween first. Both begin in the same frame; the one ending first
  // begins first, so the other, beginning next, ends it and starts from its end point.
  PeltoTweener::AddPosTween(1, Transform, {0, 8, 0}, 1.0, 0);
  // Ends at 0.5 seconds, before the tween queued above it, which ends at 1.0.
  PeltoTweener::AddPosTween(1, Transform, {4, 0, 0}, 0.5, 0);
  Step(0.25);
  EXPECT_EQ(PeltoTweener::QueuedCount(), 1u);
  // A quarter of the way from (4, 0, 0) to (0, 8, 0), which is (3, 2, 0).
  ExpectNear(Card->Local.Position, {4 + (0 - 4) * 0.25f, 8 * 0.25f, 0}, "the longer one starts at the shorter one's end");
}

TEST_F(PeltoTweenerTest, ATwoPointMovePassesExactlyThroughItsTurningPoint) {
  // Queues two ordinary moves on one id: 0.03 seconds to the turning point, then 0.27 to the end.
  // The second starts exactly when the first ends, and since a start must be passed, the frame at
  // 0.03 shows the turning point itself.
  PeltoTweener::AddTwoPointPosTween(3, Transform, {0, 1.5f, -1.5f}, {6, 0, 0}, 0.03, 0.27, 0);
  EXPECT_EQ(PeltoTweener::QueuedCount(), 2u);
  Step(0.02);
  Step(0.01);  // the first part's end
  ExpectNear(Card->Local.Position, {0, 1.5f, -1.5f}, "at the turning point");
  // At 0.165 seconds, 0.135 of the second part's 0.27 have passed.
  Step(0.135);  // half of the second part
  ExpectNear(Card->Local.Position, {3, 0.75f, -0.75f}, "halfway to the end");
  Step(0.135);
  ExpectNear(Card->Local.Position, {6, 0, 0}, "at the end");
  EXPECT_FALSE(PeltoTweener::AnyTweensRunning());
}

TEST_F(PeltoTweenerTest, KillingAWaitingTweenPutsItsTargetAtTheEndAtOnce) {
  PeltoTweener::AddPosTween(5, Transform, {1, 2, 3}, 0.5, 2.0);
  PeltoTweener::AddScaleTween(5, Transform, {0.5f, 0.5f, 0.5f}, 0.5, 2.0);
  // Shares the target but has another id, so the kill below must neither apply it nor remove it.
  PeltoTweener::AddPosTween(6, Transform, {9, 9, 9}, 0.5, 2.0);
  PeltoTweener::KillTweens(5);
  ExpectNear(Card->Local.Position, {1, 2, 3}, "position");
  ExpectNear(Card->Local.Scale, {0.5f, 0.5f, 0.5f}, "scale");
  EXPECT_TRUE(PeltoTweener::AnyTweensRunning()) << "killed tweens stay listed until the next update";
  Step(0.01);
  EXPECT_EQ(PeltoTweener::QueuedCount(), 1u);
  EXPECT_TRUE(PeltoTweener::RunningTweenOnID(6));
  PeltoTweener::KillTweens(6);
  Step(0.01);
  EXPECT_FALSE(PeltoTweener::AnyTweensRunning());
  PeltoTweener::KillTweens(42);  // an unknown id matches nothing
}

TEST_F(PeltoTweenerTest, AShakeSwingsTwoAndAHalfTimesAboutTheCardsOwnAxisAndComesBack) {
  // A face-down card: its own z axis is the world's -z.
  const sc::Quat original = sc::Quat::AboutZ(30) * sc::Quat::AboutY(180);
  Card->Local.Rotation = original;
  // Two and a half swings in 0.6 seconds make one swing 0.24 seconds, or 8 frames of 0.03.
  PeltoTweener::AddShakeRotTween(2, Transform, 8, 0.6, 0);  // starts at time 0
  struct Sample {
    int frame;  // frames of 0.03 s
    float degrees;  // about the card's own z
  };
  // The swing counts from the frame it begins in, so frame 1 is still at 0, unlike a move, which
  // applies its progress at once. The peaks then come every 4 frames from frame 3, and at frame 20
  // the card returns straight from near a peak to its original turn.
  const Sample samples[] = {{1, 0}, {3, 8}, {7, -8}, {11, 8}, {15, -8}, {19, 8}};
  int frame = 0;
  for (const Sample& s : samples) {
    while (frame < s.frame) Step(0.03), ++frame;
    // Multiplying on the right turns the card in its own frame. On the left it would turn about
    // the world's z, which is the opposite way for a face-down card.
    ExpectSameTurn(Card->Local.Rotation, original * sc::Quat::AboutZ(s.degrees), "at " + std::to_string(frame * 0.03) + " s");
  }
  while (frame < 20) Step(0.03), ++frame;
  ExpectSameTurn(Card->Local.Rotation, original, "back at 0.6 s");
  EXPECT_FALSE(PeltoTweener::AnyTweensRunning());
}

TEST_F(PeltoTweenerTest, KillingAShakeThatHasNotBegunLeavesTheRotation) {
  Card->Local.Rotation = sc::Quat::AboutZ(12);
  PeltoTweener::AddShakeRotTween(2, Transform, 8, 0.6, 1.0);
  // The end of a shake is the rotation it read when it began. This one has read none yet, so the
  // kill has nothing to put back and must not touch the card.
  PeltoTweener::KillTweens(2);
  ExpectSameTurn(Card->Local.Rotation, sc::Quat::AboutZ(12), "unchanged");
  // A running one goes back to where it began.
  PeltoTweener::AddShakeRotTween(2, Transform, 8, 0.6, 0);
  Step(0.1);
  // The swing is still 0 in the frame it begins, so a second step is needed to move the card away
  // before the kill can be seen to restore it.
  Step(0.03);
  PeltoTweener::KillTweens(2);
  ExpectSameTurn(Card->Local.Rotation, sc::Quat::AboutZ(12), "restored");
}

TEST_F(PeltoTweenerTest, ATweenOnADestroyedTargetDiesQuietly) {
  sc::Object3D& other = Scene.CreateObject("Other");
  PeltoTweener::AddPosTween(1, PeltoTransformRef(Scene, other), {5, 5, 5}, 1.0, 0);
  PeltoTweener::AddPosTween(2, Transform, {1, 0, 0}, 1.0, 0);
  Step(0.25);
  // Still waiting when its target is destroyed, while the move on the same id is already running,
  // so both states are covered.
  PeltoTweener::AddRotTween(1, PeltoTransformRef(Scene, other), sc::Quat::AboutZ(5), 1.0, 0);
  Scene.Destroy(other);
  PeltoTweener::KillTweens(1);  // a kill finds the target gone too
  Step(0.25);
  // Only the move on the live card is left.
  EXPECT_EQ(PeltoTweener::QueuedCount(), 1u);
  // A material on an object without a quad is no target either.
  Card->Quad.reset();
  PeltoTweener::AddTransTween(2, PeltoMaterialRef(Scene, *Card), {0, 0, 0, 0}, 1.0, 0);
  Step(0.25);
  EXPECT_EQ(PeltoTweener::QueuedCount(), 1u);
  // Three quarters of the way at 0.75 seconds: neither dead target disturbed the tween that shares
  // the queue.
  EXPECT_NEAR(Card->Local.Position.x, 0.75f, 1e-4f);
}

TEST_F(PeltoTweenerTest, TimesKeepTheirPrecisionAfterADayOfPlay) {
  // Raises the clock's limit on one frame's length, so that a single step can cover the whole day.
  Runner.GetEngine().GetClock().SetMaximumDeltaTime(200000);
  Step(86400.0 + 1.0 / 3);
  // The selection lift: 0.06 s.
  PeltoTweener::AddPosTween(1, Transform, {0, 1, 0}, 0.06, 0);
  // Near 86400 a float can only step by about 0.008 seconds, almost half of this frame. Keeping
  // the times in float would miss the 1e-3 tolerance, so they must stay in double up to the
  // division.
  Step(1.0 / 60);
  EXPECT_NEAR(Card->Local.Position.y, (1.0f / 60) / 0.06f, 1e-3f);
  Step(1.0 / 60);
  Step(1.0 / 60);
  EXPECT_NEAR(Card->Local.Position.y, 3 * (1.0f / 60) / 0.06f, 1e-3f);
  EXPECT_TRUE(PeltoTweener::AnyTweensRunning());
  // The fourth frame reaches 0.067 seconds, past the 0.06 length, so the value is the exact end
  // and not an overshoot.
  Step(1.0 / 60);
  EXPECT_FLOAT_EQ(Card->Local.Position.y, 1);
}

TEST_F(PeltoTweenerTest, OnlyOneComponentRunsTheQueue) {
  // SetUp has already added one component, so this is the second in the same scene. The step after
  // it gives both a frame before anything is queued.
  Runner.GetScene().CreateObject("More").AddComponent<PeltoTweener>();
  Step(0.1);
  PeltoTweener::AddPosTween(1, Transform, {1, 0, 0}, 1.0, 0);
  Step(0.25);
  Step(0.25);
  EXPECT_NEAR(Card->Local.Position.x, 0.5f, 1e-4f) << "not advanced twice";
  EXPECT_TRUE(PeltoTweener::Queue().AnyTweensRunning());
}

}  // namespace
