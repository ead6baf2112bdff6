/*
 * Puts game states on a 3D card table and compares what the scene then holds with values worked
 * out here: place, turn, visible side, size and face of the cards, along with tweens and sounds.
 * Each test builds its own TableWorld, gives the view a state, and moves the clock with StepFor,
 * Step or Settle where motion matters. Expected hand places come from FanPlace, which computes the
 * fan apart from the view. Tests that move cards between hand, stack and pile call FinalizeAction
 * before reading the card lists again. ShowWith passes chosen comparer flags, so one effect can be
 * tested alone.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

#include "TableWorld.h"
#include "game/MavoGameClient.h"
#include "table/tween/PeltoTweener.h"
#include "table/view3d/CardFaces.h"

namespace table_test {
namespace {

namespace sc = platform::scene3d;
using GameState = BaseGameData::GameState;
using Location = Card::CardLocation;
using Joker = Card::CardValue::JokerCardTypes;

constexpr float kPi = 3.14159265358979f;

// Measures where the card's up axis ends, counter-clockwise positive: an up axis along +x gives
// -atan2(1, 0), so -90 degrees, as on the left seat. Flipping a card about that axis leaves the
// value alone.
float TurnDegrees(sc::Quat q) {
  const sc::Vec3 up = q.Rotate({0, 1, 0});
  return -std::atan2(up.x, up.y) * 180 / kPi;
}
// Wraps the difference into -180 to 180, since atan2 reports the right seat's -270 as 90:
// remainder(90 + 270, 360) is 0.
float AngleDiff(float a, float b) { return std::remainder(a - b, 360.0f); }
// The face looks along the card's own -z and the camera stands on the low-z side, so an unturned
// card shows its face and a half turn about y hides it.
bool ShowsFace(sc::Quat q) { return q.Rotate({0, 0, -1}).z < 0; }
float Distance2D(sc::Vec3 a, sc::Vec3 b) { return std::hypot(a.x - b.x, a.y - b.y); }

// Where a fan lays card index of size around an anchor (the table's fan: a circle about a pivot below
// the anchor, turned with the seat).
sc::Vec3 FanPlace(sc::Vec3 anchor, float baseDegrees, bool faceUp, int index, int size) {
  const float radius = faceUp ? 10.0f : 5.0f;
  // The step shrinks once the fan would grow too wide: eight face-up cards get 40 / 8 = 5 degrees
  // each, eight face-down ones 25 / 8 = 3.125.
  const float step = faceUp ? std::min(6.0f, 40.0f / size) : std::min(5.0f, 25.0f / size);
  const float b = index - (size - 1) / 2.0f;
  // Subtracting makes a higher index turn clockwise. Card 0 of eight face-up cards at the bottom
  // seat has b = -3.5 and stands at 17.5 degrees, about 3.0 to the left of the anchor and 0.46
  // below it.
  const float angle = (baseDegrees - step * b) * kPi / 180;
  const float base = baseDegrees * kPi / 180;
  // The pivot lies one radius from the anchor, away from the table's middle: for a face-down hand
  // on the left seat, turned -90 degrees, sin is -1 and x becomes -4 - 5 = -9.
  const sc::Vec3 pivot{anchor.x + radius * std::sin(base), anchor.y - radius * std::cos(base), anchor.z};
  // Depth falls as the index rises, from anchor.z + 0.048 to anchor.z + 0.006 with eight cards, so
  // later cards lie over earlier ones.
  return {pivot.x - radius * std::sin(angle), pivot.y + radius * std::cos(angle), anchor.z + 0.006f * (size - index)};
}

const std::vector<Card*>& Hand(const MavoGameData& state, const std::string& id) { return state.CardsByPlayerID.at(id); }

// One table size seen from one player's device. On-screen seats run 0 bottom, 1 left, 2 top, 3
// right; a seat left out of onScreen must stay empty.
struct SeatLayoutCase {
  const char* name;
  int players;
  std::string me;
  std::vector<std::pair<std::string, int>> onScreen;  // opponent id, on-screen seat
};

TEST(TableLayoutTest, EveryHandSitsAtItsOnScreenSeat) {
  // Indexed by on-screen seat. Each next seat turns its fan by a further -90 degrees, which is why
  // seat * -90 is the base angle below.
  const sc::Vec3 anchors[] = {{0, -7, -1}, {-4, 1, -1}, {0, 6.8f, -1}, {4, 1, -1}};
  // With four players the on-screen seat is the seat difference modulo 4: p0 seen from seat 2 is
  // (0 - 2) mod 4 = 2, the top. Smaller tables leave gaps, so a lone opponent sits at 2.
  const SeatLayoutCase cases[] = {
      {"two players: the opponent at the top", 2, "p0", {{"p1", 2}}},
      {"two players seen from seat 1", 2, "p1", {{"p0", 2}}},
      {"three players: left and right, the top empty", 3, "p0", {{"p1", 1}, {"p2", 3}}},
      {"four players round the table", 4, "p0", {{"p1", 1}, {"p2", 2}, {"p3", 3}}},
      {"four players seen from seat 2", 4, "p2", {{"p3", 1}, {"p0", 2}, {"p1", 3}}},
  };
  for (const SeatLayoutCase& c : cases) {
    TableWorld world(c.me);
    std::shared_ptr<MavoGameData> dealt = DealtTable(c.players);
    world.ShowDeal(dealt);
    ASSERT_TRUE(world.Driver->Settle()) << c.name;
    const MavoGameData& state = *world.View->LastKnownTable();

    const auto& mine = Hand(state, c.me);
    for (const Card* card : mine) {
      const sc::Object3D& o = world.Object(card->CardID);
      const sc::Vec3 want = FanPlace(anchors[0], 0, true, card->PositionInSeq, static_cast<int>(mine.size()));
      EXPECT_LT((o.Local.Position - want).Length(), 1e-3f) << c.name << " local card " << card->PositionInSeq;
      EXPECT_TRUE(ShowsFace(o.Local.Rotation)) << c.name;
      EXPECT_NEAR(o.Local.Scale.x, 0.65f, 1e-5f) << c.name;
    }
    std::set<int> usedSeats;
    for (const auto& [id, seat] : c.onScreen) {
      usedSeats.insert(seat);
      const auto& hand = Hand(state, id);
      // The fan below is computed for a fixed size of 8, so another hand size has to stop the test
      // first.
      ASSERT_EQ(hand.size(), 8u) << c.name;
      for (const Card* card : hand) {
        const sc::Object3D& o = world.Object(card->CardID);
        const sc::Vec3 want = FanPlace(anchors[seat], seat * -90.0f, false, card->PositionInSeq, 8);
        EXPECT_LT((o.Local.Position - want).Length(), 1e-3f) << c.name << " " << id << " card " << card->PositionInSeq;
        EXPECT_FALSE(ShowsFace(o.Local.Rotation)) << c.name;
        // The outermost card stands 3.5 * 3.125 = 10.9 degrees off the fan's axis, so the bound
        // admits the whole fan yet catches a hand turned for another seat.
        EXPECT_LT(std::abs(AngleDiff(TurnDegrees(o.Local.Rotation), seat * -90.0f)), 12.6f) << c.name;
        EXPECT_NEAR(o.Local.Scale.x, 0.45f, 1e-5f) << c.name;
      }
    }
    // Nothing lies at an empty seat.
    for (int seat = 1; seat <= 3; ++seat) {
      if (usedSeats.count(seat)) continue;
      for (const Card& card : state.Cards)
        EXPECT_GT(Distance2D(world.Object(card.CardID).Local.Position, anchors[seat]), 2.5f) << c.name << " seat " << seat;
    }
    // The pile's card on the pile, the rest on the stack, face down.
    for (const Card& card : state.Cards) {
      const sc::Object3D& o = world.Object(card.CardID);
      if (card.Location == Location::Board) {
        EXPECT_LE(Distance2D(o.Local.Position, world.View->BoardWorldLocation), 0.1415f);
      }
      if (card.Location == Location::Stack) {
        EXPECT_LT(Distance2D(o.Local.Position, world.View->StackWorldLocation), 1e-4f) << c.name;
        EXPECT_FALSE(ShowsFace(o.Local.Rotation)) << c.name;
      }
    }
  }
}

TEST(TableLayoutTest, TheDealFliesFromTheStackCardByCard) {
  TableWorld world;
  std::shared_ptr<MavoGameData> dealt = DealtTable(4);
  // Waits are worked out from this absolute time on each pass, so a step that overshoots does not
  // add up over the nine passes.
  const double start = world.Now();
  world.ShowDeal(dealt);
  EXPECT_EQ(world.Sounds.Count("Deal"), 1);
  EXPECT_EQ(world.View->CardContCount(), 112u);
  // Gathered at once: every card on the stack point, the dealt ones on top.
  for (const Card& card : dealt->Cards)
    EXPECT_LT(Distance2D(world.Object(card.CardID).Local.Position, world.View->StackWorldLocation), 1e-4f);

  const auto& mine = Hand(*dealt, "p0");
  const auto& theirs = Hand(*dealt, "p2");
  const Card* pile = dealt->BoardCards.front();
  auto place = [&](const Card* card) { return world.Object(card->CardID).Local.Position; };
  auto at = [](const std::vector<Card*>& hand, int index) {
    return *std::find_if(hand.begin(), hand.end(), [&](const Card* c) { return c->PositionInSeq == index; });
  };
  // Card i leaves the stack i / 3 s after the deal and lands 0.3 s later, just before card i + 1 leaves.
  for (int index = 0; index <= 8; ++index) {
    // This has to come before the step below, which moves the clock to 8 / 3 - 0.02 = 2.65 s, past
    // the moment the pile's card leaves.
    if (index == 8) {
      // The pile's first card leaves at 2.5 s.
      world.StepFor(start + 2.48 - world.Now());
      EXPECT_LT(Distance2D(place(pile), world.View->StackWorldLocation), 1e-3f);
    }
    // For index 3 the clock stops at 0.98 s: card 3 would leave at 1.0 s, while card 2 left at
    // 0.67 s and landed at 0.97 s.
    world.StepFor(start + index / 3.0 - 0.02 - world.Now());
    if (index < 8) {
      EXPECT_LT(Distance2D(place(at(mine, index)), world.View->StackWorldLocation), 1e-3f) << "card " << index << " waits";
    }
    if (index == 0) continue;
    EXPECT_LT((place(at(mine, index - 1)) - FanPlace({0, -7, -1}, 0, true, index - 1, 8)).Length(), 1e-3f)
        << "card " << index - 1 << " arrived";
    EXPECT_LT((place(at(theirs, index - 1)) - FanPlace({0, 6.8f, -1}, -180, false, index - 1, 8)).Length(), 1e-3f)
        << "top card " << index - 1;
  }
  world.StepFor(start + 2.5 + 0.3 + 0.02 - world.Now());
  EXPECT_LE(Distance2D(place(pile), world.View->BoardWorldLocation), 0.1415f);
  EXPECT_TRUE(ShowsFace(world.Object(pile->CardID).Local.Rotation));
}

TEST(TableLayoutTest, AReEnteredGameIsPlacedWithoutAnimation) {
  std::shared_ptr<MavoGameData> state = FirstTurn(*DealtTable(3));
  for (Card& card : state->Cards) card.MoveType = Card::MovmentType::Auto;
  {
    TableWorld world;
    world.Show(state);  // no previous state
    EXPECT_FALSE(PeltoTweener::AnyTweensRunning());
    const Card* card = Hand(*state, "p0").front();
    EXPECT_LT((world.Object(card->CardID).Local.Position - FanPlace({0, -7, -1}, 0, true, card->PositionInSeq, 8)).Length(),
              1e-3f);
  }
  // A later round of a game of rounds, re-entered mid-round, animates.
  TableWorld rounds;
  // Again there is no previous state, so what makes the difference is the round limit, the turn
  // number and the two scores each player already has.
  std::shared_ptr<MavoGameData> later = Copy(*state);
  later->RoundLimit = 3;
  later->CurrentTurnNum = 5;
  for (const auto& client : later->Clients) dynamic_cast<MavoGameClient&>(*client).ScoreSheet = {10, 20};
  rounds.Show(later);
  EXPECT_TRUE(PeltoTweener::AnyTweensRunning());
}

TEST(TableLayoutTest, TheFirstStateOfANewGameRebuildsEveryCardObject) {
  TableWorld world;
  world.ShowDeal(DealtTable(2, 3));
  // Card 0 exists in both games, so the scene object's id is what tells a kept object from a
  // rebuilt one.
  const sc::ObjectId before = world.Object(0).Id();
  world.Show(FirstTurn(*world.Shown));
  EXPECT_EQ(world.Object(0).Id(), before) << "the same game keeps its cards";
  // A new game's first state rebuilds them even while the old ones are on the table.
  MavoGameDataComparer first;
  first.IsFirstDataOfGameplay = true;
  world.ShowWith(DealtTable(2, 4), first);
  EXPECT_NE(world.Object(0).Id(), before);
  EXPECT_EQ(world.Scene.Find(before), nullptr) << "the old card objects are gone";
  EXPECT_EQ(world.View->CardContCount(), 112u);
}

TEST(TableLayoutTest, AnUnchangedTableMovesNoStackCardAndKeepsThePilesPlaces) {
  TableWorld world;
  std::shared_ptr<MavoGameData> state = FirstTurn(*DealtTable(2));
  for (Card& card : state->Cards) card.MoveType = Card::MovmentType::Auto;
  world.ShowDeal(state);
  world.Driver->Settle();
  const Card* top = state->BoardCards.back();
  const sc::Vec3 pileBefore = world.Object(top->CardID).Local.Position;
  const float pileTurn = TurnDegrees(world.Object(top->CardID).Local.Rotation);

  MavoGameDataComparer plain;
  world.ShowWith(Copy(*state), plain);
  // Asked before Settle, which would finish the tweens. The unchanged stack gets none, while hand
  // cards do get one even though nothing in the hand changed.
  for (const Card* card : state->StackCards) EXPECT_FALSE(PeltoTweener::RunningTweenOnID(card->CardID));
  for (const Card* card : Hand(*state, "p0")) EXPECT_TRUE(PeltoTweener::RunningTweenOnID(card->CardID));
  world.Driver->Settle();
  EXPECT_LT((world.Object(top->CardID).Local.Position - pileBefore).Length(), 1e-5f);
  EXPECT_NEAR(TurnDegrees(world.Object(top->CardID).Local.Rotation), pileTurn, 1e-4f);
}

struct RevealCase {
  const char* name;
  int myRank;
  double delay;
};

TEST(TableLayoutTest, AtTheEndOfARoundTheOtherHandsTurnFaceUp) {
  const RevealCase cases[] = {{"the local player finished first", 0, 1.0}, {"someone else finished first", 1, 0.5}};
  for (const RevealCase& c : cases) {
    TableWorld world;
    std::shared_ptr<MavoGameData> state = FirstTurn(*DealtTable(3));
    for (Card& card : state->Cards) card.MoveType = Card::MovmentType::Auto;
    world.Show(state);
    std::shared_ptr<MavoGameData> over = Copy(*state);
    over->State = GameState::EndOfRound;
    BaseGameDataComparer::ClientWithID(*over, "p0")->EndOfGameRank = c.myRank;
    const double start = world.Now();
    world.Show(over);
    const Card* theirs = Hand(*over, "p1").front();
    // The two samples bracket the turn: with a delay of 1.0 the card is still face down at 0.98 s
    // and has finished turning at 1.32 s.
    world.StepFor(start + c.delay - 0.02 - world.Now());
    EXPECT_FALSE(ShowsFace(world.Object(theirs->CardID).Local.Rotation)) << c.name;
    world.StepFor(start + c.delay + 0.32 - world.Now());
    const sc::Object3D& o = world.Object(theirs->CardID);
    EXPECT_TRUE(ShowsFace(o.Local.Rotation)) << c.name;
    EXPECT_NEAR(o.Local.Scale.x, 0.65f, 1e-5f) << c.name;
    // A revealed hand takes the layout of the local one, with radius 10 instead of 5 and the
    // larger scale, but keeps its own seat's anchor and angle.
    EXPECT_LT((o.Local.Position - FanPlace({-4, 1, -1}, -90, true, theirs->PositionInSeq, 8)).Length(), 1e-3f) << c.name;
  }
}

// The state with a colour joker played on the pile and the colour chosen.
std::shared_ptr<MavoGameData> JokerOnPile(Joker joker, int colour) {
  std::shared_ptr<MavoGameData> state = FirstTurn(*DealtTable(2));
  // The deal must leave a joker of this kind on the stack, as the pointer is used below; when
  // several match, the last one wins.
  Card* jokerCard = nullptr;
  for (Card& card : state->Cards)
    if (card.Value.JokerMeaning == joker && card.Location == Location::Stack) jokerCard = &card;
  jokerCard->Location = Location::Board;
  jokerCard->OwnerPlayerID.clear();
  jokerCard->PositionInSeq = 1;
  jokerCard->MoveType = Card::MovmentType::Auto;
  state->CurrentColor = colour;
  state->FinalizeAction();
  return state;
}

// face is the expected texture index, plain face + 1 + colour: SwitchColor with colour 2 gives 52
// + 1 + 2 = 55. Without a usable colour the plain face stays and the particles keep their own
// colour.
struct JokerCase {
  const char* name;
  Joker joker;
  int colour;
  int face;
  bool particleColour;
};

TEST(TableLayoutTest, AColourJokerTakesItsColourAndSparkles) {
  const JokerCase cases[] = {
      {"SwitchColor to Red", Joker::SwitchColor, 2, 55, true},
      {"SuperMavo to Blue", Joker::SuperMavo, 0, 58, true},
      {"SwitchColor with no colour yet shows its plain face", Joker::SwitchColor, -1, 52, false},
      {"a colour off the table shows the plain face", Joker::SuperMavo, 9, 57, false},
  };
  for (const JokerCase& c : cases) {
    TableWorld world;
    std::shared_ptr<MavoGameData> state = JokerOnPile(c.joker, c.colour);
    world.Show(FirstTurn(*DealtTable(2)));
    sc::ParticleEffect& effect = *world.Scene.Find(world.View->SwitchColorParticleAnimation)->Particles;
    effect.StartColor = {0.5f, 0.5f, 0.5f, 1};
    MavoGameDataComparer flags;
    flags.IsSwitchColorActivated = c.joker == Joker::SwitchColor;
    flags.IsSuperMavoActivated = c.joker == Joker::SuperMavo;
    const double start = world.Now();
    world.ShowWith(state, flags);
    const int top = state->BoardCards.back()->CardID;
    world.View->CardCont(top)->Object()->Child(0)->Quad->Texture = -7;  // a marker: the face is set later
    // The effect is due 0.3 s after the state is shown: at 0.28 s the marker and the silence must
    // hold, at 0.32 s face, sound and particles must be there.
    world.StepFor(0.28);
    EXPECT_EQ(world.Object(top).Child(0)->Quad->Texture, -7) << c.name;
    EXPECT_EQ(world.Sounds.Count("Mavo SwitchColor"), 0) << c.name;
    world.StepFor(start + 0.32 - world.Now());
    EXPECT_EQ(world.Object(top).Child(0)->Quad->Texture, c.face) << c.name;
    EXPECT_EQ(world.Sounds.Count("Mavo SwitchColor"), 1) << c.name;
    EXPECT_TRUE(effect.IsAlive()) << c.name;
    // The index is evaluated only in the true branch; a colour of -1 cast to std::size_t would be
    // a huge index.
    const sc::Color wanted = c.particleColour ? world.View->ParticleAnimationColors[static_cast<std::size_t>(c.colour)]
                                              : sc::Color{0.5f, 0.5f, 0.5f, 1};
    EXPECT_EQ(effect.StartColor, wanted) << c.name;
  }
}

TEST(TableLayoutTest, NoColourEffectOnceTheRoundIsOverOrAfterTheCardsAreGone) {
  TableWorld world;
  std::shared_ptr<MavoGameData> state = JokerOnPile(Joker::SwitchColor, 1);
  world.Show(FirstTurn(*DealtTable(2)));
  MavoGameDataComparer flags;
  flags.IsSwitchColorActivated = true;
  // The flags still announce a colour switch, so it is the Ended state that has to keep the effect
  // from starting.
  std::shared_ptr<MavoGameData> over = Copy(*state);
  over->State = GameState::Ended;
  world.ShowWith(over, flags);
  world.StepFor(0.5);
  EXPECT_EQ(world.Sounds.Count("Mavo SwitchColor"), 0);

  // The delayed effect is set going on a game that has not ended; Reset then removes the cards,
  // and the clock runs past the 0.3 s mark with no object left to recolour.
  world.ShowWith(state, flags);
  world.View->Reset();  // the table is cleared before the effect is due
  world.StepFor(0.5);
  EXPECT_EQ(world.View->CardContCount(), 0u);
}

TEST(TableLayoutTest, AJokerBackInAHandShowsItsPlainFace) {
  TableWorld world;
  std::shared_ptr<MavoGameData> state = JokerOnPile(Joker::SuperMavo, 3);
  world.Show(state);
  const int joker = state->BoardCards.back()->CardID;
  EXPECT_EQ(world.Object(joker).Child(0)->Quad->Texture, 61) << "prepared with its coloured pile face";
  // A refill took it back to the stack, and the player drew it.
  std::shared_ptr<MavoGameData> drawn = Copy(*state);
  Card* card = drawn->CardByID(joker);
  card->Location = Location::Player;
  card->OwnerPlayerID = "p0";
  card->PositionInSeq = 8;
  drawn->FinalizeAction();
  world.ShowWith(drawn, MavoGameDataComparer{});
  // CurrentColor is still 3 in this state, so it is the card's location that brings the plain face
  // back: 57 instead of 57 + 1 + 3 = 61.
  EXPECT_EQ(world.Object(joker).Child(0)->Quad->Texture, 57);
}

TEST(TableLayoutTest, ASkippedPlayersHandDipsAndComesBack) {
  TableWorld world;
  std::shared_ptr<MavoGameData> state = FirstTurn(*DealtTable(4));
  for (Card& card : state->Cards) card.MoveType = Card::MovmentType::Auto;
  world.Show(state);
  MavoGameDataComparer flags;
  flags.IsSkipTurn = true;
  flags.SkippedTurnLogicSeat = 3;
  flags.SkippedTurnVisualSeat = 3;
  const double start = world.Now();
  world.ShowWith(Copy(*state), flags);
  const Card* card = Hand(*state, "p3").front();
  const sc::Vec3 rest = FanPlace({4, 1, -1}, -270, false, card->PositionInSeq, 8);
  // Two samples of one movement: out by half a unit towards the pivot at x = 9 by 0.56 s, and home
  // again by 0.82 s.
  world.StepFor(start + 0.56 - world.Now());
  EXPECT_NEAR(world.Object(card->CardID).Local.Position.x, rest.x + 0.5f, 0.05f) << "towards the right seat's pivot";
  world.StepFor(start + 0.82 - world.Now());
  EXPECT_LT((world.Object(card->CardID).Local.Position - rest).Length(), 1e-3f);
}

TEST(TableLayoutTest, TheLastCardShakesWithItsSound) {
  TableWorld world;
  std::shared_ptr<MavoGameData> state = FirstTurn(*DealtTable(2));
  for (Card& card : state->Cards) card.MoveType = Card::MovmentType::Auto;
  world.Show(state);
  world.Driver->Settle();
  // The player at seat 1 is down to one card.
  std::shared_ptr<MavoGameData> last = Copy(*state);
  const auto& hand = Hand(*last, "p1");
  for (std::size_t i = 1; i < hand.size(); ++i) {
    hand[i]->Location = Location::Stack;
    hand[i]->OwnerPlayerID.clear();
  }
  last->FinalizeAction();
  const int lastCard = Hand(*last, "p1").front()->CardID;
  world.Shown->CurrentSeat = 1;  // the previous state's mover
  MavoGameDataComparer flags;
  flags.IsLastCardForPreviousPlayer = true;
  world.ShowWith(last, flags);
  EXPECT_EQ(world.Sounds.Count("Mavo LastCard"), 1);
  world.Driver->Settle();
  bool shook = false;
  const sc::Quat rest = world.Object(lastCard).Local.Rotation;
  world.View->PlayerLastCardAnimation(1);
  // Sampled over twelve steps, since a shaking card can pass through its rest rotation and one
  // look could miss it.
  for (int i = 0; i < 12; ++i) {
    world.Step();
    const sc::Quat now = world.Object(lastCard).Local.Rotation;
    // The dot product of two unit quaternions is the cosine of half the angle between them, and
    // its absolute value is used because q and -q are the same rotation. Below 0.9999 means a turn
    // of more than about 1.6 degrees.
    if (std::abs(now.w * rest.w + now.x * rest.x + now.y * rest.y + now.z * rest.z) < 0.9999f) shook = true;
  }
  EXPECT_TRUE(shook);
  // An empty hand, a seat nobody holds: nothing at all.
  const int sounds = world.Sounds.Count("Mavo LastCard");
  world.View->PlayerLastCardAnimation(3);
  EXPECT_EQ(world.Sounds.Count("Mavo LastCard"), sounds);
}

TEST(TableLayoutTest, WithoutAPreviousStateNoCardComesFromAHand) {
  TableWorld world;
  std::shared_ptr<MavoGameData> state = JokerOnPile(Joker::King, 1);
  MavoGameDataComparer flags;
  flags.IsLastCardForPreviousPlayer = true;
  world.ShowWith(state, flags);  // no previous state at all
  EXPECT_EQ(world.Sounds.Count("Mavo LastCard"), 0);
  const int top = state->BoardCards.back()->CardID;
  // Two steps give an arc time to begin; it would show as z dropping below -1.
  world.Step();
  world.Step();
  EXPECT_GT(world.Object(top).Local.Position.z, -1.0f) << "no arc towards the camera";
}

TEST(TableLayoutTest, AnOpponentMappedOntoTheLocalSeatIsNotDrawn) {
  TableWorld world;
  std::shared_ptr<MavoGameData> state = FirstTurn(*DealtTable(3));
  BaseGameDataComparer::ClientWithID(*state, "p2")->Seat = 0;  // a peer's state with two players on seat 0
  state->FinalizeAction();
  world.Show(state);
  world.Driver->Settle();
  for (const Card* card : Hand(*state, "p2"))
    EXPECT_LT(Distance2D(world.Object(card->CardID).Local.Position, world.View->StackWorldLocation), 1e-3f);
}

TEST(TableLayoutTest, WaitingTablesAndTablesWithoutTheLocalPlayerShowNoHands) {
  {
    TableWorld world;
    world.Show(FirstTurn(*DealtTable(2)));
    ASSERT_EQ(world.View->CardContCount(), 112u);
    std::shared_ptr<MavoGameData> waiting = FirstTurn(*DealtTable(2));
    waiting->State = GameState::WaitingForReturningPlayers;
    world.Show(waiting);
    EXPECT_EQ(world.View->CardContCount(), 0u);
    EXPECT_EQ(world.View->LastKnownGameData(), nullptr);
  }

  // p9 holds no seat in this game. Card objects are still made, but no hand is laid out, so even
  // p0's cards stay on the stack.
  TableWorld stranger("p9");
  std::shared_ptr<MavoGameData> state = FirstTurn(*DealtTable(2));
  stranger.Show(state);
  EXPECT_EQ(stranger.View->CardContCount(), 112u) << "prepared";
  for (const Card* card : Hand(*state, "p0"))
    EXPECT_LT(Distance2D(stranger.Object(card->CardID).Local.Position, stranger.View->StackWorldLocation), 1e-3f);
}

TEST(TableLayoutTest, TheBackgroundTakesTheColourOfTheKindOfGame) {
  TableWorld world;
  std::shared_ptr<MavoGameData> single = DealtTable(2);
  single->PlayersType = BaseGameData::GamePlayersType::Single;
  world.View->SetGameScreen(*single, MavoGameDataComparer{}, "p0");
  const platform::toolkit::Color singleColour = world.Settings->BackgroundAndSeatColors[0].BackgroundColor;
  EXPECT_EQ(world.Scene.GetBackground().Tint, (sc::Color{singleColour.r, singleColour.g, singleColour.b, singleColour.a}));
  single->PlayersType = BaseGameData::GamePlayersType::Multiplayer;
  world.View->SetGameScreen(*single, MavoGameDataComparer{}, "p0");
  const platform::toolkit::Color multi = world.Settings->BackgroundAndSeatColors[2].BackgroundColor;
  EXPECT_EQ(world.Scene.GetBackground().Tint, (sc::Color{multi.r, multi.g, multi.b, multi.a}));
  // Without this the two checks above could pass with a single colour used for both kinds.
  EXPECT_NE(singleColour, multi);
}

TEST(TableLayoutTest, ActivatingOrDeactivatingTheViewClearsAndHidesTheTable) {
  TableWorld world;
  world.ShowDeal(DealtTable(2));
  ASSERT_TRUE(PeltoTweener::AnyTweensRunning());
  world.View->Deactivate();
  EXPECT_FALSE(world.Scene.Find(world.View->TableRoot)->ActiveSelf());
  EXPECT_FALSE(world.Scene.GetBackground().Visible);
  world.View->Activate();
  EXPECT_TRUE(world.Scene.Find(world.View->TableRoot)->ActiveSelf());
  EXPECT_EQ(world.View->CardContCount(), 0u);
  world.Step();
  EXPECT_FALSE(PeltoTweener::AnyTweensRunning()) << "the cards' tweens were ended with them";
}

}  // namespace
}  // namespace table_test
