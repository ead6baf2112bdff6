/*
 * Feeds touches to the headless table and checks which moves the 3D view raises and which card it
 * holds lifted. The fixture shows a two-player state at turn 0 and lets it settle, so the cards
 * have stopped moving before a test touches them. Touches go in through World.Driver; results come
 * back as entries in World.Moves and as the view's selected card. Moves grows for as long as a
 * world lives, so a test with several cases clears it between them. Later tests show other states,
 * open the colour selector or attach a tutorial master to see when the table holds touches back.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "TableWorld.h"
#include "core/MavoLocalStorage.h"
#include "game/FactorySavedGameCodec.h"
#include "game/tutorial/MavoTutorialMaster.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/toolkit/Animator.h"
#include "platform/toolkit/Button.h"
#include "platform/toolkit/HeadlessDriver.h"
#include "platform/toolkit/Node.h"
#include "table/tween/PeltoTweener.h"

namespace table_test {
namespace {

namespace sc = platform::scene3d;
using MoveType = BaseMovesData::MoveType;
using GameState = BaseGameData::GameState;

// A table in play: two players, the local player's turn, the cards at rest.
class TableTouchTest : public ::testing::Test {
public:
  TableWorld World;
  std::shared_ptr<MavoGameData> State;

  void SetUp() override {
    State = FirstTurn(*DealtTable(2));
    for (Card& card : State->Cards) card.MoveType = Card::MovmentType::Auto;
    World.Show(State);
    // A fatal failure here keeps the test body from running, so no test touches cards that are
    // still moving.
    ASSERT_TRUE(World.Driver->Settle());
  }
  // Reads the table the view last received, not State, so after ShowWith it gives the newly shown
  // hand. The reference belongs to that table and should not be kept across another Show.
  const std::vector<Card*>& Hand() const { return World.View->LastKnownTable()->CardsByPlayerID.at("p0"); }
  // Searches by PositionInSeq, so the order of the vector does not matter. A position that no card
  // holds gives -1.
  int CardAt(int position) const {
    for (const Card* card : Hand())
      if (card->PositionInSeq == position) return card->CardID;
    return -1;
  }
  // The driver's result is dereferenced at once, so the card must be one that has a touch point in
  // the fan.
  sc::Vec3 Touch(int cardID) const { return *World.Driver->FanTouchPoint(cardID); }
};

TEST_F(TableTouchTest, ATapOnTheStackDrawsWithinHalfACardOfItsMiddle) {
  // The pairs 1.1 and 1.2 pin the edge on both sides of the middle: the half width must lie
  // between them.
  const struct {
    float offset;
    bool draws;
  } cases[] = {{0, true}, {1.1f, true}, {-1.1f, true}, {1.2f, false}, {-1.2f, false}};
  for (const auto& c : cases) {
    // Without this the second drawing case would count two moves instead of one.
    World.Moves.clear();
    World.Driver->TapStack(c.offset);
    EXPECT_EQ(World.Moves.size(), c.draws ? 1u : 0u) << c.offset;
    if (c.draws) {
      EXPECT_EQ(World.Moves[0].TypeOfMove, MoveType::ConfirmMove);
      EXPECT_EQ(World.Moves[0].TakeCardID, -1);
      EXPECT_EQ(World.Moves[0].SelectedColor, -1);
      // The view does not fill in the seat; a draw carries -1 for card, colour and seat alike.
      EXPECT_EQ(World.Moves[0].MoveMakingSeat, -1);
    }
  }
}

TEST_F(TableTouchTest, AQuickFlickPlaysTheCardAndASlowDragNever) {
  const int card = CardAt(3);
  ASSERT_TRUE(World.Driver->FlickCard(card));
  ASSERT_EQ(World.Moves.size(), 1u);
  EXPECT_EQ(World.Moves[0].TypeOfMove, MoveType::PlayerAction);
  EXPECT_EQ(World.Moves[0].TakeCardID, card);
  EXPECT_EQ(World.Moves[0].SelectedColor, -1);
  EXPECT_EQ(World.View->SelectedCardID(), -1);

  // The same upward drag at 3 units a second.
  World.Moves.clear();
  sc::Vec3 point = Touch(card);
  World.Driver->PointerDownWorld(point);
  EXPECT_EQ(World.View->SelectedCardID(), card);
  // Twelve moves of 0.05 lift the finger 0.6 units in all, so distance alone must not count as a
  // flick.
  for (int i = 0; i < 12; ++i) {
    World.Step();
    point.y += 0.05f;
    World.Driver->PointerMoveWorld(point);
  }
  // Inside the loop the step comes before the move, so the twelfth move still needs a frame in
  // which the view can see it.
  World.Step();
  EXPECT_TRUE(World.Moves.empty());
  EXPECT_EQ(World.View->SelectedCardID(), card) << "lifted while the finger stays on it";
  EXPECT_TRUE(World.Cont(card).IsSelected());
  World.Driver->PointerUp();
  EXPECT_EQ(World.View->SelectedCardID(), -1);
  EXPECT_FALSE(World.Cont(card).IsSelected());
  EXPECT_TRUE(World.Moves.empty());
}

TEST_F(TableTouchTest, AFlickFindsTheCardByItsName) {
  const int card = CardAt(0);
  const std::string name = World.Object(card).Name;
  // The object's name is built from the card's own text, which is what lets the driver find a card
  // without its ID.
  EXPECT_EQ(name, "Card " + World.View->LastKnownTable()->CardByID(card)->ToString());
  ASSERT_TRUE(World.Driver->FlickCard(name));
  ASSERT_EQ(World.Moves.size(), 1u);
  EXPECT_EQ(World.Moves[0].TakeCardID, card);
  EXPECT_FALSE(World.Driver->FlickCard("Card of no such name"));
}

TEST_F(TableTouchTest, DraggingSidewaysMovesTheLiftFromCardToCard) {
  const int first = CardAt(2), second = CardAt(3), third = CardAt(4);
  // Along the fan in small steps, slowly enough not to count as a flick.
  auto slide = [&](sc::Vec3 from, sc::Vec3 to) {
    // Starts at 1 because the finger is already at the start point; i = 5 gives a factor of 1 and
    // lands on the target. The step after each move gives every position its own frame.
    for (int i = 1; i <= 5; ++i) {
      World.Driver->PointerMoveWorld(from + (to - from) * (i / 5.0f));
      World.Step();
    }
  };
  World.Driver->PointerDownWorld(Touch(first));
  World.Step();
  slide(Touch(first), Touch(second));
  EXPECT_EQ(World.View->SelectedCardID(), second);
  EXPECT_FALSE(World.Cont(first).IsSelected());
  EXPECT_TRUE(World.Cont(second).IsSelected());
  slide(Touch(second), Touch(third));
  EXPECT_EQ(World.View->SelectedCardID(), third);
  // Off the fan, downwards: the lift goes.
  slide(Touch(third), {1, -9.5f, -1});
  EXPECT_EQ(World.View->SelectedCardID(), -1);
  for (int id : {first, second, third}) EXPECT_FALSE(World.Cont(id).IsSelected());
  // Nothing is lifted by now, so letting go must not play the card that was lifted last.
  World.Driver->PointerUp();
  EXPECT_TRUE(World.Moves.empty());
}

TEST_F(TableTouchTest, AFrameOfNoLengthMeasuresNoFlick) {
  const int card = CardAt(1);
  sc::Vec3 point = Touch(card);
  World.Driver->PointerDownWorld(point);
  World.Step();
  // With a time scale of 0 the next frame lasts no time, so the 0.3 units moved in it give no
  // usable speed.
  World.Runner.GetEngine().GetClock().SetTimeScale(0);
  point.y += 0.3f;
  World.Driver->PointerMoveWorld(point);
  World.Step();
  EXPECT_TRUE(World.Moves.empty());
  World.Runner.GetEngine().GetClock().SetTimeScale(1);
  // This frame has a length again but no movement. If the 0.3 units were still held over from the
  // frozen frame, they would show up here as a flick.
  World.Step();
  EXPECT_TRUE(World.Moves.empty()) << "the finger did not move since";
  World.Driver->PointerUp();
}

TEST_F(TableTouchTest, TouchesWaitForARunningTurn) {
  // The first case is Ongoing and is held back by turn -1 alone; the other two have a valid turn
  // number, 3, and are held back by their state.
  const struct {
    const char* name;
    GameState state;
    int turn;
  } cases[] = {{"during the deal", GameState::Ongoing, -1}, {"after the round", GameState::EndOfRound, 3},
               {"after the game", GameState::Ended, 3}};
  for (const auto& c : cases) {
    // Each case starts from a fresh copy, so the state and turn set for one do not carry into the
    // next.
    std::shared_ptr<MavoGameData> state = Copy(*State);
    state->State = c.state;
    state->CurrentTurnNum = c.turn;
    World.ShowWith(state, MavoGameDataComparer{});
    World.Driver->Settle();
    World.Moves.clear();
    World.Driver->TapStack();
    const int card = CardAt(0);
    World.Driver->PointerDownWorld(*World.Driver->FanTouchPoint(card));
    EXPECT_EQ(World.View->SelectedCardID(), -1) << c.name;
    World.Driver->PointerUp();
    EXPECT_TRUE(World.Moves.empty()) << c.name;
  }
}

TEST_F(TableTouchTest, AnEmptyHandHasNoLastCardToShake) {
  std::shared_ptr<MavoGameData> emptied = Copy(*State);
  for (Card& card : emptied->Cards)
    if (card.OwnerPlayerID == "p1") card.Location = Card::CardLocation::Stack, card.OwnerPlayerID.clear();
  emptied->FinalizeAction();
  World.ShowWith(emptied, MavoGameDataComparer{});
  // DealtTable puts p1 at seat 1, so this asks for the animation of the hand just emptied. The
  // missing sound shows that the call stopped early.
  World.View->PlayerLastCardAnimation(1);
  EXPECT_EQ(World.Sounds.Count("Mavo LastCard"), 0);
}

TEST(TableTouchWithoutAHandTest, NoStateOrNoSeatForTheLocalPlayerMeansNoTouches) {
  {
    // The inner scope ends this world before the next is built. Both set the global sound player
    // and settings, and a later destructor would clear the ones the second world uses.
    TableWorld fresh;
    fresh.Driver->TapStack();
    EXPECT_TRUE(fresh.Moves.empty());
  }
  // The table seats only p0 and p1, so this local player has no hand, and the touch below uses a
  // fixed point instead of a card's.
  TableWorld stranger("p9");
  std::shared_ptr<MavoGameData> state = FirstTurn(*DealtTable(2));
  stranger.Show(state);
  stranger.Driver->TapStack();
  stranger.Driver->PointerDownWorld({0, -7, -1});
  EXPECT_EQ(stranger.View->SelectedCardID(), -1);
  stranger.Driver->PointerUp();
  EXPECT_TRUE(stranger.Moves.empty());
}

TEST_F(TableTouchTest, TheColourSelectorTakesTheTouchesUntilAColourIsChosen) {
  // The selector lives on the 2D stage, so it needs its own driver; World.Driver goes on touching
  // the table.
  platform::toolkit::HeadlessDriver ui(World.Stage);
  platform::toolkit::Node& selector = *World.Parts.ColorSelector;
  platform::toolkit::Animator& animator = *selector.Get<platform::toolkit::Animator>();
  World.View->ColorSelectorPopped();
  EXPECT_TRUE(selector.ActiveSelf());
  World.Driver->TapStack();
  EXPECT_TRUE(World.Moves.empty()) << "the table takes no touches meanwhile";
  World.StepFor(0.35);
  EXPECT_EQ(animator.CurrentState(), "Shown");

  ASSERT_TRUE(ui.Tap(World.Parts.ColorButtons[2]->GetNode()));
  ASSERT_EQ(World.Moves.size(), 1u);
  EXPECT_EQ(World.Moves[0].TypeOfMove, MoveType::PlayerAction);
  // The colour choice is a PlayerAction without a card: only SelectedColor is set, to the index of
  // the tapped button.
  EXPECT_EQ(World.Moves[0].TakeCardID, -1);
  EXPECT_EQ(World.Moves[0].SelectedColor, 2);
  World.Step();
  EXPECT_EQ(animator.CurrentState(), "FlyOut");
  // The selector is still active after 0.25 s and one frame, and gone 0.1 s later, so the hide
  // falls due between the two.
  World.StepFor(0.25);
  EXPECT_TRUE(selector.ActiveSelf()) << "hidden only once the buttons have flown out";
  World.StepFor(0.1);
  EXPECT_FALSE(selector.ActiveSelf());
  World.Driver->TapStack();
  EXPECT_EQ(World.Moves.size(), 2u) << "the table takes touches again";
}

TEST_F(TableTouchTest, ANewTurnClosesTheSelectorAndReopeningCancelsThePendingHide) {
  platform::toolkit::Node& selector = *World.Parts.ColorSelector;
  World.View->ColorSelectorPopped();
  World.StepFor(0.35);
  World.View->HideColorSelector(-1);  // the turn moved on
  World.StepFor(0.2);
  World.View->ColorSelectorPopped();  // popped again before the hide was due
  // Long enough for the first hide, pending since 0.2 s before, to have come due. Had it survived
  // the second pop, the selector would now be inactive.
  World.StepFor(0.5);
  EXPECT_TRUE(selector.ActiveSelf());
  EXPECT_EQ(selector.Get<platform::toolkit::Animator>()->CurrentState(), "Shown");
  // Closing with -1 chooses no colour, which is why no move has been raised by the end.
  World.View->HideColorSelector(-1);
  World.StepFor(0.35);
  EXPECT_FALSE(selector.ActiveSelf());
  EXPECT_TRUE(World.Moves.empty());
}

TEST_F(TableTouchTest, TheDebugControlRaisesAComputerMove) {
  World.View->AIButtClicked();
  ASSERT_EQ(World.Moves.size(), 1u);
  EXPECT_EQ(World.Moves[0].TypeOfMove, MoveType::AI);
  EXPECT_EQ(World.Moves[0].TakeCardID, -1);
}

TEST_F(TableTouchTest, TheTutorialFiltersTheTablesMoves) {
  auto store = std::make_shared<platform::MemoryPreferenceStore>();
  platform::SetPreferenceStore(store);
  platform::GameObject& object = World.Runner.GetScene().CreateObject("Tutorial");
  World.Settings->LocalStorageVersion = "tabletest_";
  auto& storage = object.AddComponent<MavoLocalStorage>();
  World.Settings->LocalStorageRef = &storage;
  storage.BaseGameSettingsRef = World.Settings;
  storage.SavedGameCodecRef = std::make_shared<FactorySavedGameCodec>();
  auto& tutorial = object.AddComponent<MavoTutorialMaster>();
  tutorial.BaseLocalStorageRef = &storage;
  // The references are wired before either Init, and the settings are initialised before the
  // storage that refers to them.
  World.Settings->Init();
  storage.Init();
  // An explanation is on screen: the table takes no move.
  storage.SetSetting<std::int32_t>("tutorial:Main", static_cast<std::int32_t>(MavoTutorialMain::StepTypes::Plus2Explanation1));
  // Must follow the SetSetting above, because the master takes up the stored step when it is
  // initialised.
  tutorial.Init();
  World.View->MavoTutorialMasterRef = &tutorial;
  World.Driver->TapStack();
  World.Driver->FlickCard(CardAt(0));
  EXPECT_TRUE(World.Moves.empty());
  // Outside the tutorial every move goes through.
  tutorial.SkipMainTutorial();
  World.Driver->TapStack();
  EXPECT_EQ(World.Moves.size(), 1u);
  // The preference store is global and would reach the next test, so it is taken out here along
  // with the view's pointer to the master.
  World.View->MavoTutorialMasterRef = nullptr;
  platform::SetPreferenceStore(nullptr);
}

}  // namespace
}  // namespace table_test
