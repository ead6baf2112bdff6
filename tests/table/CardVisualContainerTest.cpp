/*
 * Places real card containers in a headless 3D scene and checks where each card lands, how it is
 * turned, scaled and tinted, and which touches it answers. Tests either ask for a position and
 * rotation directly, or call SetPosition and then step the runner, which moves the queued tweens
 * along. Random offsets come from the fixture's seeded source, so a test can replay the draws. The
 * tweens are reached through static functions of PeltoTweener and are therefore forgotten after
 * each test.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "game/MavoRulesSet.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/HeadlessRunner.h"
#include "platform/engine/Scene.h"
#include "table/tween/PeltoTweener.h"
#include "table/view3d/CardVisualContainer.h"
#include "table/view3d/TableSceneBuilder.h"

namespace {

namespace sc = platform::scene3d;
using Location = Card::CardLocation;

constexpr float kPi = 3.14159265358979f;
float Rad(float degrees) { return degrees * kPi / 180; }

// The turn about z of a rotation, in degrees, and whether the card shows its face.
float TurnDegrees(sc::Quat q) {
  // Follows the card's up direction, so a turn to the left counts as positive: at 90 degrees up
  // becomes (-1, 0) and the result is 90. A flip about y applied first leaves up alone, so cards
  // lying face down can be measured too.
  const sc::Vec3 up = q.Rotate({0, 1, 0});
  return -std::atan2(up.x, up.y) * 180 / kPi;
}
// The face looks along the card's own -z and the camera is on the -z side, so the face shows while
// that direction still points to negative z.
bool ShowsFace(sc::Quat q) { return q.Rotate({0, 0, -1}).z < 0; }
// The difference of two angles, in (-180, 180].
float AngleDiff(float a, float b) { return std::remainder(a - b, 360.0f); }

class CardVisualContainerTest : public ::testing::Test {
public:
  sc::Scene3D Scene;  // outlives the runner
  platform::HeadlessRunner Runner;
  // The replay in the pile test uses the same seed, 9; change both together.
  platform::SeededRandom Random{9};
  std::unique_ptr<CardVisualContainer> Container;

  void SetUp() override {
    // The tweener is a component in the runner's scene, so Runner.Step is what moves the tweens
    // forward.
    Runner.GetScene().CreateObject("Tweens").AddComponent<PeltoTweener>();
    Container = Make(17, Location::Player);
  }
  void TearDown() override { PeltoTweener::ForgetAll(); }

  std::unique_ptr<CardVisualContainer> Make(int id, Location location) {
    sc::Object3D& object = Scene.Instantiate(TableCardTemplate(HeadlessCardTextures()));
    auto container = std::make_unique<CardVisualContainer>(Scene, object);
    // The random source is handed over before Init and before any placement, so the draws come
    // from the seeded sequence.
    container->RandomSourceRef = &Random;
    container->Init();
    Card card;
    card.SetID(id, MavoRulesSet::Regular());
    card.Location = location;
    // Auto lets the card animate. A Hardset card is placed at once, and the tween checks would
    // have nothing to look at.
    card.MoveType = Card::MovmentType::Auto;
    container->UpdateCardData(card);
    return container;
  }
  sc::Object3D& Object() { return *Container->Object(); }
  void StepFor(double seconds, double frame = 0.01) {
    // The small margin absorbs rounding in the summed time, so 0.06 seconds takes six frames of
    // 0.01 and not a seventh.
    for (double t = 0; t < seconds - 1e-9; t += frame) Runner.Step(frame);
  }
  void Settle() {
    // Gives up after 200 frames, about 3.3 seconds, so a tween that does not end cannot hang the
    // test.
    for (int i = 0; i < 200 && PeltoTweener::AnyTweensRunning(); ++i) Runner.Step(1.0 / 60);
  }
};

void ExpectNear(sc::Vec3 got, sc::Vec3 want, const std::string& what, float tolerance = 1e-4f) {
  EXPECT_NEAR(got.x, want.x, tolerance) << what;
  EXPECT_NEAR(got.y, want.y, tolerance) << what;
  EXPECT_NEAR(got.z, want.z, tolerance) << what;
}

// ref is the point the form is built around, such as the middle of a line or fan, and base is the
// seat's turn in degrees. position and turn are what the container should answer.
struct FormCase {
  const char* name;
  ArrangeForm form;
  int index, size;
  float base;
  bool faceUp;
  sc::Vec3 ref;
  sc::Vec3 position;
  float turn;  // degrees about z
};

TEST_F(CardVisualContainerTest, EveryFormPlacesAndTurnsTheCard) {
  // The face-up fan lies on a circle of radius 10 whose pivot is 10 below the reference, at y -17.
  // The first of three cards is 6 degrees to the left, at about (-1.045, -7.055).
  const float s6 = 10 * std::sin(Rad(6)), c6 = 10 * std::cos(Rad(6));
  // Card 4 of eight is half a step past the middle, 3.5. The face-down fan has radius 5, so on the
  // left seat its pivot is at x -9.
  const float side = 1.5625f;  // 3.125 x 0.5
  // Fans, spiral and stack are layered by 0.006 times (size - index): the first of three cards
  // lies 0.018 back and the last 0.006. A stack passed with size 0 comes forward instead, so index
  // 10 gives -0.06. Lines are spaced 1.92 apart and keep the depth of their reference.
  const FormCase cases[] = {
      {"line: no depth shift", ArrangeForm::LineL2R, 0, 3, 0, true, {1, 2, -1}, {1 - 1.92f, 2, -1}, 0},
      {"line with a base turn", ArrangeForm::LineL2R, 2, 3, -90, true, {0, 0, 0}, {1.92f, 0, 0}, -90},
      {"face-up fan, first of three", ArrangeForm::FanL2R, 0, 3, 0, true, {0, -7, -1}, {-s6, -17 + c6, -1 + 0.018f}, 6},
      {"face-up fan, middle of three", ArrangeForm::FanL2R, 1, 3, 0, true, {0, -7, -1}, {0, -7, -1 + 0.012f}, 0},
      {"face-up fan, last of three", ArrangeForm::FanL2R, 2, 3, 0, true, {0, -7, -1}, {s6, -17 + c6, -1 + 0.006f}, -6},
      {"face-down fan of eight on the left seat", ArrangeForm::FanL2R, 4, 8, -90, false, {-4, 1, -1},
       {-9 + 5 * std::cos(Rad(-side)), 1 + 5 * std::sin(Rad(-side)), -1 + 0.024f}, -90 - side},
      {"face-up fan on the top seat", ArrangeForm::FanL2R, 1, 3, -180, true, {0, 6.8f, -1}, {0, 6.8f, -1 + 0.012f}, -180},
      {"spiral", ArrangeForm::SpiralB2T, 4, 5, 0, false, {-1.3f, 0.6f, 0}, {-1.3f, 0.6f, 0.006f}, -10},
      {"stack: later cards nearer", ArrangeForm::StackB2T, 10, 0, -15, false, {-1.3f, 0.6f, 0}, {-1.3f, 0.6f, -0.06f}, -15},
      {"fade: the point itself", ArrangeForm::FadeB2T, 3, 9, 30, true, {2, 2, 2}, {2, 2, 2}, 30},
  };
  for (const FormCase& c : cases) {
    const sc::Vec3 p = Container->GetWorldPos(c.index, c.size, c.base, c.ref, c.form, true, true, c.faceUp, {});
    ExpectNear(p, c.position, c.name);
    // The rotation takes the base turn first, unlike the position, which takes index and size
    // first. AngleDiff lets -180 and 180 count as the same turn.
    EXPECT_NEAR(AngleDiff(TurnDegrees(Container->GetWorldRot(c.base, c.index, c.size, c.faceUp, c.form)), c.turn), 0, 1e-3f)
        << c.name;
  }
}

TEST_F(CardVisualContainerTest, RandomFormsStayCloseToTheirPlace) {
  // Many draws, because a single one could fall inside the limits by luck.
  for (int i = 0; i < 200; ++i) {
    const sc::Vec3 pile = Container->GetWorldPos(2, 5, 0, {1.3f, 0.6f, -0.25f}, ArrangeForm::RandomPileB2T, true, true, true, {});
    EXPECT_LE(std::abs(pile.x - 1.3f), 0.1f + 1e-6f);
    EXPECT_LE(std::abs(pile.y - 0.6f), 0.1f + 1e-6f);
    // The depth is not random, or the order of the pile would be lost: (5 - 2) x 0.006 = 0.018.
    EXPECT_NEAR(pile.z, -0.25f + 0.018f, 1e-6f);
    const float turn = TurnDegrees(Container->GetWorldRot(0, 2, 5, true, ArrangeForm::RandomPileB2T));
    EXPECT_LE(std::abs(turn), 10 + 1e-3f);
    const sc::Vec3 line = Container->GetWorldPos(0, 2, 0, {0, 0, 0}, ArrangeForm::RandomLineL2R, true, true, true, {});
    // Two cards 1.92 apart around 0 put the first at -0.96, give or take 0.1.
    EXPECT_LE(std::abs(line.x + 0.96f), 0.1f + 1e-6f);
  }
}

TEST_F(CardVisualContainerTest, PositionsNotAskedForComeFromTheCard) {
  Object().Local.Position = {7, 8, 9};
  // The two flags ask for x and y, and for z. What is not asked for is taken from the card's
  // present position; here z is 0 plus one layer of 0.006.
  const sc::Vec3 keepXY = Container->GetWorldPos(0, 1, 0, {0, 0, 0}, ArrangeForm::StackB2T, false, true, false, {});
  ExpectNear(keepXY, {7, 8, 0.006f}, "x and y kept");
  const sc::Vec3 keepZ = Container->GetWorldPos(0, 1, 0, {1, 1, 1}, ArrangeForm::StackB2T, true, false, false, {});
  ExpectNear(keepZ, {1, 1, 9}, "z kept");
}

TEST_F(CardVisualContainerTest, FansSpreadByTheirLargestAngles) {
  // The steps fit a total angle shared out among the cards, with an upper limit per card: face up
  // 40 degrees and at most 6, face down 25 and at most 5. Ten cards get 40 / 10 = 4, while five
  // would get 8 and are held at 6.
  const struct {
    int size;
    bool faceUp;
    float step;
  } cases[] = {{10, true, 4}, {5, true, 6}, {8, false, 3.125f}, {3, false, 5}, {20, true, 2}};
  for (const auto& c : cases) EXPECT_FLOAT_EQ(CardVisualContainer::FanStep(c.size, c.faceUp), c.step) << c.size;
}

TEST_F(CardVisualContainerTest, AStackCardLeftAtItsPointIsNotTouched) {
  const sc::Vec3 stack{-1.3f, 0.6f, 0};
  // The true after the face-up flag places the card without animation, which gives the test a
  // settled start.
  Container->SetPosition(stack, 5, 0, -15, false, true, ArrangeForm::StackB2T, 0, Location::Board);
  const sc::Vec3 placed = Object().Local.Position;
  // Index 9 would mean a depth of -0.054 where index 5 gave -0.03, yet a card already at the
  // stack's point stays as it is and just the index is stored.
  Container->SetPosition(stack, 9, 0, -15, false, false, ArrangeForm::StackB2T, 0, Location::Board);
  EXPECT_FALSE(PeltoTweener::AnyTweensRunning());
  ExpectNear(Object().Local.Position, placed, "unchanged");
  EXPECT_EQ(Container->SeqIndex(), 9) << "the new placement is remembered";
}

TEST_F(CardVisualContainerTest, FanCardsAreTweenedOnEveryPlacement) {
  const sc::Vec3 fan{0, -7, -1};
  Container->SetPosition(fan, 1, 3, 0, true, true, ArrangeForm::FanL2R, 0, Location::Board);
  Container->SetPosition(fan, 1, 3, 0, true, false, ArrangeForm::FanL2R, 0, Location::Board);
  // A fan is tweened again even when its values are the same, unlike the stack card above.
  EXPECT_EQ(PeltoTweener::QueuedCount(), 3u) << "position, turn and scale, though nothing changed";
}

TEST_F(CardVisualContainerTest, APileCardInFlightTakesANewPlaceButALandedOneKeepsItsPlace) {
  const sc::Vec3 pile{1.3f, 0.6f, -0.25f};
  auto boardCard = Make(30, Location::Board);
  sc::Object3D& object = *boardCard->Object();
  object.Local.Position = {0, -7, -1};  // in the hand
  // Replays of the random draws: each placement draws x, y, then the turn.
  platform::SeededRandom replay(9);
  auto draw = [&] {
    // The variables of one declaration are initialized from left to right, which fixes the order
    // x, y, turn.
    const float x = replay.Range(-0.1f, 0.1f), y = replay.Range(-0.1f, 0.1f), turn = replay.Range(-10.0f, 10.0f);
    return std::tuple{x, y, turn};
  };
  boardCard->SetPosition(pile, 0, 1, 0, true, false, ArrangeForm::RandomPileB2T, 0, Location::Stack);
  const auto first = draw();
  Runner.Step(0.05);  // still more than 0.3 from the pile
  // Guards the setup: a card within 0.3 of the pile counts as landed and would keep its place, so
  // the next call would test the other case.
  ASSERT_GT(std::hypot(object.Local.Position.x - pile.x, object.Local.Position.y - pile.y), 0.3f);
  boardCard->SetPosition(pile, 0, 1, 0, true, false, ArrangeForm::RandomPileB2T, 0, Location::Stack);
  const auto [x2, y2, turn2] = draw();
  Settle();
  EXPECT_NEAR(object.Local.Position.x, pile.x + x2, 1e-5f) << "a new flight with a new offset";
  EXPECT_NEAR(object.Local.Position.y, pile.y + y2, 1e-5f);
  EXPECT_NEAR(TurnDegrees(object.Local.Rotation), -turn2, 1e-3f);
  // If both draws were equal, the checks above could not tell a new flight from the old one.
  EXPECT_NE(std::get<0>(first), x2);

  // Landed: a new card on top only moves it back one step.
  boardCard->SetPosition(pile, 0, 2, 0, true, false, ArrangeForm::RandomPileB2T, 0, Location::Board);
  Settle();
  // Still the second offset: a landed card makes no new draw for x, y or turn. Its depth goes from
  // 0.006 to 2 x 0.006 = 0.012, because the pile now has two cards.
  EXPECT_NEAR(object.Local.Position.x, pile.x + x2, 1e-5f);
  EXPECT_NEAR(object.Local.Position.y, pile.y + y2, 1e-5f);
  EXPECT_NEAR(object.Local.Position.z, pile.z + 0.012f, 1e-5f);
  EXPECT_NEAR(TurnDegrees(object.Local.Rotation), -turn2, 1e-3f);
}

TEST_F(CardVisualContainerTest, ACardPlayedFromAHandArcsUpAndTowardsTheCameraFirst) {
  auto played = Make(40, Location::Board);
  sc::Object3D& object = *played->Object();
  object.Local.Position = {0.5f, -6.9f, -0.99f};
  object.Local.Rotation = sc::Quat::AboutZ(-4);
  object.Local.Scale = {0.65f, 0.65f, 0.65f};
  const sc::Vec3 pile{1.3f, 0.6f, -0.25f};
  // The card is on the board now and the last argument says it came from the player's hand;
  // together they cause the arc. The 0.2 is the delay.
  played->SetPosition(pile, 3, 4, 0, true, false, ArrangeForm::RandomPileB2T, 0.2f, Location::Player);
  StepFor(0.03);
  // The top of the arc is 1.5 up and 1.5 nearer than the start: -6.9 + 1.5 = -5.4 and -0.99 - 1.5
  // = -2.49.
  ExpectNear(object.Local.Position, {0.5f, -5.4f, -2.49f}, "the top of the arc after 0.03 s");
  EXPECT_NEAR(TurnDegrees(object.Local.Rotation), -4, 1e-3f) << "the turn waits for the delay";
  StepFor(0.27);
  // Both x and y may be off by up to 0.1, so the distance can reach 0.1 times the root of 2, about
  // 0.1414, plus a little slack.
  EXPECT_LE(std::hypot(object.Local.Position.x - pile.x, object.Local.Position.y - pile.y), 0.1416f) << "on the pile at 0.3 s";
  EXPECT_NEAR(object.Local.Position.z, pile.z + 0.006f, 1e-5f);
  Settle();
  EXPECT_TRUE(ShowsFace(object.Local.Rotation));
}

TEST_F(CardVisualContainerTest, OnlyACardFromAHandOntoThePileArcs) {
  const struct {
    Location before, now;
    bool arcs;
  } cases[] = {{Location::Player, Location::Board, true},
               {Location::Board, Location::Board, false},
               {Location::Stack, Location::Board, false},
               {Location::Player, Location::Player, false}};
  // The card carries its present place, while the earlier one is passed in. Both count: a card
  // that stays in the hand, or that reaches the board from elsewhere, does not arc.
  for (const auto& c : cases) {
    auto card = Make(41, c.now);
    EXPECT_EQ(card->CardMovedFromHandToBoard(c.before), c.arcs);
  }
}

TEST_F(CardVisualContainerTest, SelectingLiftsTheCardAndDeselectingPutsItBack) {
  const sc::Vec3 fan{0, -7, -1};
  Container->SetPosition(fan, 1, 3, 0, true, true, ArrangeForm::FanL2R, 0, Location::Board);
  // Set by hand to match the index passed to SetPosition, so that lifting starts from the card's
  // place in the fan.
  Container->CardData->PositionInSeq = 1;
  const sc::Vec3 rest = Object().Local.Position;
  Container->SetSelected(true);
  StepFor(0.06);
  // The lift goes away from the fan's pivot, which is straight up for the middle card, and 0.2
  // towards the camera to clear its neighbours.
  ExpectNear(Object().Local.Position, rest + sc::Vec3{0, 1, -0.2f}, "lifted in 0.06 s");
  Container->SetSelected(true);
  EXPECT_FALSE(PeltoTweener::AnyTweensRunning()) << "already selected: nothing to do";
  Container->SetSelected(false);
  StepFor(0.03);
  // Halfway back the card is still clearly raised, which shows a movement and not a jump.
  EXPECT_GT(Object().Local.Position.y, rest.y + 0.1f);
  StepFor(0.03);
  ExpectNear(Object().Local.Position, rest, "back in 0.06 s");
  // A placement while selected keeps the lift.
  Container->SetSelected(true);
  Container->SetPosition(fan, 1, 3, 0, true, false, ArrangeForm::FanL2R, 0, Location::Board);
  Settle();
  ExpectNear(Object().Local.Position, rest + sc::Vec3{0, 1, -0.2f}, "still lifted");
}

TEST_F(CardVisualContainerTest, ASkippedHandDipsTowardsItsPivotAndComesBack) {
  const sc::Vec3 fan{4, 1, -1};
  // A single face-down card in the right seat sits at the reference itself. With radius 5 its
  // pivot is at x 4 + 5 = 9, so the dip is along x alone.
  Container->SetPosition(fan, 0, 1, -270, false, true, ArrangeForm::FanL2R, 0, Location::Board);
  Container->CardData->PositionInSeq = 0;
  const sc::Vec3 rest = Object().Local.Position;
  Container->SetSkipped(false, -270);
  // The times add up: 0.3 seconds of waiting, 0.25 to dip and 0.25 to return make 0.8.
  StepFor(0.3);
  ExpectNear(Object().Local.Position, rest, "waits 0.3 s");
  StepFor(0.25);
  // The right seat's pivot lies to the right: the dip goes that way.
  ExpectNear(Object().Local.Position, rest + sc::Vec3{0.5f, 0, 0}, "dipped at 0.55 s");
  StepFor(0.25);
  ExpectNear(Object().Local.Position, rest, "back at 0.8 s");
}

// A touch at an angle (degrees from the vertical) on the circle of radius r about the fan's pivot.
sc::Vec3 FanTouch(float degrees, float radius = 10) {
  // Positive angles lie to the right here, the opposite of a card's turn: the last of three cards
  // is at +6 but is turned by -6.
  return {radius * std::sin(Rad(degrees)), -17 + radius * std::cos(Rad(degrees)), -1};
}

TEST_F(CardVisualContainerTest, EachCardOfAFanOwnsTheStripUpToTheNextCard) {
  const sc::Vec3 fan{0, -7, -1};
  std::unique_ptr<CardVisualContainer> cards[3] = {Make(1, Location::Player), Make(2, Location::Player),
                                                   Make(3, Location::Player)};
  for (int i = 0; i < 3; ++i) cards[i]->SetPosition(fan, i, 3, 0, true, true, ArrangeForm::FanL2R, 0, Location::Board);
  // A card is 0.96 wide to each side, which at radius 10 is about 5.484 degrees. The last card is
  // at 6, so its left edge is at 0.516, where the middle card's strip ends. Its own right edge is
  // at 11.484, so a touch at 11.6 misses.
  const float boundary = 6 - std::atan(0.096f) * 180 / kPi;  // the middle card's right edge: about 0.516
  const struct {
    const char* name;
    sc::Vec3 touch;
    int hit;  // index, -1 none
  } cases[] = {
      {"0.3 degrees: the middle card", FanTouch(0.3f), 1},
      {"1 degree: the last card", FanTouch(1), 2},
      {"just left of the boundary", FanTouch(boundary - 0.01f), 1},
      {"just right of the boundary", FanTouch(boundary + 0.01f), 2},
      {"-6 degrees: the first card", FanTouch(-6), 0},
      {"past the last card's right edge", FanTouch(11.6f), -1},
      {"past the first card's left edge", FanTouch(-11.6f), -1},
      {"1.4 inside the ring", FanTouch(0.3f, 8.6f), 1},
      {"1.6 outside the ring", FanTouch(0.3f, 11.6f), -1},
      {"below the pivot, not mirrored onto the fan", {0.3f, -27, -1}, -1},
  };
  for (const auto& c : cases) {
    // hit holds the index of the card that answered and hits how many did. Neighbouring cards
    // overlap, so without the count two cards claiming one touch could go unnoticed.
    int hit = -1, hits = 0;
    for (int i = 0; i < 3; ++i)
      if (cards[i]->GetDetectionFromTouchPoint(fan, 0, i, 3, c.touch)) hit = i, ++hits;
    EXPECT_EQ(hit, c.hit) << c.name;
    EXPECT_LE(hits, 1) << c.name;
  }
}

TEST_F(CardVisualContainerTest, OnlyAFanCardCanBeTouched) {
  const sc::Vec3 point = FanTouch(0);
  Container->SetPosition({0, -7, -1}, 0, 1, 0, true, true, ArrangeForm::FanL2R, 0, Location::Board);
  // The fan must answer first, which proves the touch point is good; the refusals below then come
  // from the form alone.
  EXPECT_TRUE(Container->GetDetectionFromTouchPoint({0, -7, -1}, 0, 0, 1, point));
  for (ArrangeForm form : {ArrangeForm::RandomPileB2T, ArrangeForm::StackB2T, ArrangeForm::SpiralB2T}) {
    Container->SetPosition({0, -7, -1}, 0, 1, 0, true, true, form, 0, Location::Board);
    EXPECT_FALSE(Container->GetDetectionFromTouchPoint({0, -7, -1}, 0, 0, 1, point)) << static_cast<int>(form);
  }
}

TEST_F(CardVisualContainerTest, PlacingWithoutAnimationSetsEverythingAtOnce) {
  // Starts from a grey, half transparent tint, so the reset to full white can be seen.
  Container->CachedMatrial.Get()->Tint = {0.2f, 0.2f, 0.2f, 0.5f};
  Container->SetPosition({0, 0, 0}, 0, 1, 0, false, true, ArrangeForm::StackB2T, 0, Location::Board);
  EXPECT_FALSE(PeltoTweener::AnyTweensRunning());
  EXPECT_EQ(Container->CachedMatrial.Get()->Tint, (sc::Color{1, 1, 1, 1}));
  ExpectNear(Object().Local.Scale, {0.45f, 0.45f, 0.45f}, "face-down scale");
  EXPECT_FALSE(ShowsFace(Object().Local.Rotation));
  Container->SetPosition({0, 0, 0}, 0, 40, 0, true, true, ArrangeForm::FadeB2T, 0, Location::Board);
  EXPECT_EQ(Container->CachedMatrial.Get()->Tint, (sc::Color{0.6f, 0.6f, 0.6f, 0}));
  ExpectNear(Object().Local.Position, {0, 0, 1}, "a faded card lies 1 farther back");
  // Along the fading row the card at index 0 is fully transparent, and at index 20 of 40 it is
  // already opaque.
  Container->SetPosition({0, 0, 0}, 20, 40, 0, true, true, ArrangeForm::FadeB2T, 0, Location::Board);
  EXPECT_EQ(Container->CachedMatrial.Get()->Tint, (sc::Color{0.6f, 0.6f, 0.6f, 1}));
  // A hard-set card never animates either.
  Container->CardData->MoveType = Card::MovmentType::Hardset;
  // Animation is allowed by the argument, but the Hardset type overrides it and the card is placed
  // at once.
  Container->SetPosition({3, 3, 0}, 0, 1, 0, true, false, ArrangeForm::StackB2T, 0, Location::Board);
  EXPECT_FALSE(PeltoTweener::AnyTweensRunning());
  ExpectNear(Object().Local.Position, {3, 3, 0.006f}, "placed at once");
}

TEST_F(CardVisualContainerTest, AContainerWithoutACardDoesNothing) {
  sc::Object3D& object = Scene.Instantiate(TableCardTemplate(HeadlessCardTextures()));
  CardVisualContainer empty(Scene, object);
  // Init runs but UpdateCardData does not, so the container has an object and no card data. The
  // calls below must return early without queuing a tween.
  empty.Init();
  empty.SetPosition({5, 5, 5}, 0, 1, 0, true, false, ArrangeForm::LineL2R, 0, Location::Board);
  empty.SetSkipped(true, 0);
  empty.Shake();
  empty.KillTweens();
  EXPECT_FALSE(PeltoTweener::AnyTweensRunning());
  ExpectNear(object.Local.Position, {0, 0, 0}, "not moved");
  // A destroyed card object: nothing to place.
  Scene.Destroy(*Container->Object());
  // Just the tweens are checked from here, since the fixture's Object() dereferences the
  // container's object and that has been destroyed.
  Container->SetPosition({5, 5, 5}, 0, 1, 0, true, false, ArrangeForm::LineL2R, 0, Location::Board);
  EXPECT_FALSE(PeltoTweener::AnyTweensRunning());
}

}  // namespace
