// The main tutorial's step table: the human's move filters, the computer's script and the fixed deck.
#include <gtest/gtest.h>

#include "SimEnvironment.h"
#include "game/MavoGameDataManipulator.h"
#include "game/MavoTutorialDeck.h"
#include "game/MavoTutorialMain.h"
#include "SimTable.h"

namespace {

using Steps = MavoTutorialMain::StepTypes;
using MoveType = BaseMovesData::MoveType;
using Special = Card::CardValue::SpecialCardTypes;
using Joker = Card::CardValue::JokerCardTypes;

// Colour numbers as they appear in card values, in SelectedColor and in CurrentColor; -1 stands
// for no colour chosen.
constexpr int kBlue = 0, kYellow = 3;

// Builds a move for seat 0. The defaults of -1 mean no card and no colour, so a take or a pass
// needs its type alone.
MavoMovesData Move(MoveType type, int card = -1, int color = -1) {
  MavoMovesData move;
  move.TypeOfMove = type;
  move.MoveMakingSeat = 0;
  move.TakeCardID = card;
  move.SelectedColor = color;
  return move;
}

// A four-player tutorial deal from the fixed deck.
class TutorialDeckTest : public ::testing::Test {
protected:
  // Deals in the constructor body, when both members already exist; the hook needs that, since it
  // reads the table's rules while StartGame runs. It replaces the shuffled order before the cards
  // are handed out, so every test here begins from the same hands.
  TutorialDeckTest() : _table(4, BaseGameData::GamePlayersType::Single, 3) {
    MavoDealOptions options;
    options.AfterShuffle = [this](MavoGameData& game) { MavoTutorialDeck::TutorialGameShuffle(game, _table.Rules()); };
    _table.StartGame({"human", "ai", "ai", "ai"}, options);
  }
  static int Face(const Card& card) { return card.Value.NumericValue + 1; }
  MavoGameData& Game() { return _table.Game(); }

  // Declared before the table so that it is built first and destroyed last.
  sim::SimEnvironment _environment;
  sim::SimTable _table;
};

TEST_F(TutorialDeckTest, EveryTutorialDeckStartsTheSame) {
  const std::vector<Card>& cards = Game().Cards;
  ASSERT_EQ(cards.size(), 112u);
  EXPECT_EQ(cards[0].ToString(), "4 B");
  EXPECT_EQ(cards[1].ToString(), "8 B");
  EXPECT_EQ(cards[2].ToString(), "Mavo R");
  EXPECT_EQ(cards[3].ToString(), "3 R");
  // Four hands of eight use up indexes 0 to 31, so the SuperMavo at 38 and the Kings at 39 and 40
  // are not in a starting hand. They wait in the pile until the game draws down to them.
  EXPECT_EQ(cards[38].ToString(), "SuperMavo");
  EXPECT_EQ(cards[39].ToString(), "King");
  EXPECT_EQ(cards[40].ToString(), "King");
  // The rest in id order.
  for (std::size_t i = 42; i < cards.size(); ++i) EXPECT_LT(cards[i - 1].CardID, cards[i].CardID) << i;

  // The deal: eight each from the front, the first plain number after them on the board.
  std::vector<std::string> human;
  // In this game mode the human's cards are also filed under "AI_" plus the seat number, although
  // the player at seat 0 was named "human".
  for (const Card* card : Game().CardsByPlayerID["AI_0"]) human.push_back(card->ToString());
  // Sorting by text makes the comparison independent of the order in which the hand is stored.
  std::sort(human.begin(), human.end());
  EXPECT_EQ(human, (std::vector<std::string>{"1 R", "3 R", "4 B", "7 R", "8 B", "9 G", "Mavo R", "Plus G"}));
  ASSERT_NE(Game().TopBoardCard, nullptr);
  EXPECT_EQ(Game().TopBoardCard->ToString(), "4 Y");
  EXPECT_EQ(Game().CurrentColor, kYellow);
  EXPECT_EQ(Game().CurrentSeat, 0);
}

TEST_F(TutorialDeckTest, TheScriptNamesTheCurrentSeatsCard) {
  // One row per scripted step: which seat is to move, and the single move the script has to return
  // for it. Card and colour exclude each other here: a row names a card face, or a colour, or
  // neither for a take.
  struct ScriptCase {
    Steps Step;
    int Seat;
    const char* Card;  // the scripted card's face, "" for none
    MoveType Type;
    int Color;
  };
  // Seat 1 holds blue 1, red 9, red 2+, SwitchColor, yellow SwitchDirection, red 1, blue 3, red 8.
  const std::vector<ScriptCase> cases = {
      {Steps::AIMoveBlue1, 1, "1 B", MoveType::PlayerAction, -1},
      {Steps::AIMoveRedPlus2, 1, "TwoPlus R", MoveType::PlayerAction, -1},
      {Steps::AIMovePlaySwitchColor, 1, "SwitchColor", MoveType::PlayerAction, -1},
      {Steps::AIMoveSwitchDirectionYellow, 1, "SwitchDirection Y", MoveType::PlayerAction, -1},
      {Steps::AIMoveBlue5, 2, "5 B", MoveType::PlayerAction, -1},
      {Steps::AIMoveRedStop, 2, "Stop R", MoveType::PlayerAction, -1},
      {Steps::AIMoveGreen5, 3, "5 G", MoveType::PlayerAction, -1},
      {Steps::AIMoveYellow1, 3, "1 Y", MoveType::PlayerAction, -1},
      {Steps::PlayTake6Cards, 1, "", MoveType::ConfirmMove, -1},
      {Steps::AIMoveSetNewColorYellow, 1, "", MoveType::PlayerAction, kYellow},
  };
  for (const ScriptCase& script : cases) {
    SCOPED_TRACE(EnumToName(script.Step));
    Game().CurrentSeat = script.Seat;
    // The seat was written straight into the game data, so the action is finalised before the
    // script looks for the current seat's card. The tests below do the same after each direct
    // change.
    Game().FinalizeAction();
    // An empty optional means the step has no script; a plan, even one whose card is -1, means
    // that it has one. Callers have to keep the two apart.
    std::optional<std::vector<MavoMovesData>> plan = MavoTutorialMain::ScriptedMoves(static_cast<int>(script.Step), Game());
    ASSERT_TRUE(plan);
    ASSERT_EQ(plan->size(), 1u);
    const MavoMovesData& move = plan->front();
    EXPECT_EQ(move.TypeOfMove, script.Type);
    EXPECT_EQ(move.MoveMakingSeat, script.Seat);
    EXPECT_EQ(move.SelectedColor, script.Color);
    if (*script.Card) {
      const Card* card = Game().CardByID(move.TakeCardID);
      ASSERT_NE(card, nullptr);
      EXPECT_EQ(card->ToString(), script.Card);
      // The face alone would also match an equal card in another hand. The owner shows that the
      // script searched the hand of the seat whose turn it is.
      EXPECT_EQ(card->OwnerPlayerID, "AI_" + std::to_string(script.Seat));
    } else {
      EXPECT_EQ(move.TakeCardID, -1);
    }
  }
  // A seat without the card gets a move the rules refuse; steps without a script let the search run.
  Game().CurrentSeat = 0;
  Game().FinalizeAction();
  // Seat 0 does not hold the blue 1, yet the step still returns a plan, with -1 as its card. The
  // search does not step in with a move of its own.
  EXPECT_EQ(MavoTutorialMain::ScriptedMoves(static_cast<int>(Steps::AIMoveBlue1), Game())->front().TakeCardID, -1);
  // The list mixes a step of the human (4), a seat-view wait (9), an explanation (28), the end
  // state (49) and numbers outside the table on both sides (-1 and 200).
  for (int step : {-1, 0, 4, 9, 28, 47, 48, 49, 200}) EXPECT_FALSE(MavoTutorialMain::ScriptedMoves(step, Game())) << step;
}

TEST_F(TutorialDeckTest, APlayedCardIsNoLongerTheScriptsCard) {
  Game().CurrentSeat = 1;
  Game().FinalizeAction();
  // createCard takes the printed number, not the zero-based value. Seat 1 holds blue 1 and blue 3
  // but no blue 2, so the lookup below would fail if the 1 were taken as zero-based.
  Card blue1 = MavoTutorialMain::createCard(1, kBlue, Special::None, Joker::None);
  const int id = MavoTutorialMain::CardIDByCard(blue1, Game());
  ASSERT_GE(id, 0);
  // With the owner unchanged, a lookup by owner alone would still find this card. The -1 below
  // shows that the location counts too, so a script cannot name a card that has already been
  // played.
  Game().CardByID(id)->Location = Card::CardLocation::Board;  // keeps its owner
  Game().FinalizeAction();
  EXPECT_EQ(MavoTutorialMain::CardIDByCard(blue1, Game()), -1);
}

TEST_F(TutorialDeckTest, TableMovesPassOnlyWhatTheStepAsksFor) {
  // Returns the first card with this face wherever it lies, or -1 if the deck has none. The filter
  // judges the face and not the holder: the King is still in the pile after the deal, and its row
  // is accepted all the same.
  auto idOf = [this](const char* face) {
    for (const Card& card : Game().Cards)
      if (card.ToString() == face) return card.CardID;
    return -1;
  };
  // One step, one attempted move and whether the filter lets it through. Whether the move also
  // finishes the step is derived in the loop.
  struct FilterCase {
    Steps Step;
    MavoMovesData Move;
    bool Accepted;
  };
  const MavoMovesData take = Move(MoveType::ConfirmMove);
  const MavoMovesData pass = Move(MoveType::PassMove);
  auto play = [&](const char* face) { return Move(MoveType::PlayerAction, idOf(face)); };
  const std::vector<FilterCase> cases = {
      {Steps::PlayBlue4, play("4 B"), true},
      {Steps::PlayBlue4, play("4 Y"), false},
      {Steps::PlayBlue4, take, false},
      {Steps::PlayGreenPlus, play("Plus G"), true},
      {Steps::PlayGreenPlus, play("9 G"), false},
      {Steps::PlayGreen9, play("9 G"), true},
      {Steps::PlayGreen9, play("9 Y"), false},
      {Steps::PlayRedMavo, play("Mavo R"), true},
      {Steps::PlayRedCard1, play("3 R"), true},
      {Steps::PlayRedCard2, play("Stop R"), true},
      {Steps::PlayRedCard2, play("3 G"), false},
      {Steps::MovePlayTheSuperMavo, play("SuperMavo"), true},
      {Steps::MovePlayTheSuperMavo, play("King"), false},
      {Steps::PlayYellowCard3, play("6 Y"), true},
      {Steps::PlayYellowCard3, Move(MoveType::PlayerAction, -1, kYellow), false},
      {Steps::PlayKing, play("King"), true},
      {Steps::PlayBlue8, play("8 B"), true},
      {Steps::PlayBlue8, play("8 G"), false},
      {Steps::PlayTake6Cards, take, true},
      {Steps::PlayTake6Cards, play("4 B"), false},
      {Steps::PlayTakeCard, take, true},
      {Steps::PlayTakeCard, pass, false},
      {Steps::ThisActionCardSkipsTheNextPlayer, play("Mavo R"), false},
      {Steps::Plus2Explanation1, take, false},
      {Steps::Plus2Explanation2, pass, false},
      {Steps::ExplainSwitchDirection, take, false},
      {Steps::WaitForPlayerTurn, play("9 Y"), true},
      {Steps::ExplainSwitchColor, take, true},
      {Steps::WinnerExplanation, pass, true},
  };
  for (const FilterCase& filter : cases) {
    SCOPED_TRACE(std::string(EnumToName(filter.Step)) + " " + filter.Move.ToString());
    MavoTutorialMain::TableMoveVerdict verdict =
        MavoTutorialMain::CheckTableMove(static_cast<int>(filter.Step), filter.Move, Game());
    EXPECT_EQ(verdict.Accepted, filter.Accepted);
    const MavoTutorialMain::Step* row = MavoTutorialMain::StepInfo(static_cast<int>(filter.Step));
    // Accepting and finishing are separate. Playing the blue 4 in its own step does both; a yellow
    // 9 while waiting for the player's turn is accepted but finishes nothing, because that row
    // asks for no move. A refused move finishes nothing either.
    const bool asksForAMove = row->TableMoveKind == MavoTutorialMain::TableMoves::Card ||
                              row->TableMoveKind == MavoTutorialMain::TableMoves::TakeCards;
    EXPECT_EQ(verdict.FinishesStep, filter.Accepted && asksForAMove);
  }
  // Outside the tutorial every move passes.
  for (int step : {-1, 49, 1000}) EXPECT_TRUE(MavoTutorialMain::CheckTableMove(step, take, Game()).Accepted) << step;
  // A card id that is not in the deck is refused, never looked up out of range.
  EXPECT_FALSE(MavoTutorialMain::CheckTableMove(static_cast<int>(Steps::PlayKing), Move(MoveType::PlayerAction, 5000), Game()).Accepted);
}

TEST(TutorialStepTableTest, EndTurnIsRefusedOnlyWhileCardsAreOwed) {
  const MavoMovesData pass = Move(MoveType::PassMove);
  for (int step = -1; step <= 50; ++step) {
    // Steps 17 to 19, 34 to 38 and 46 refuse a pass. The loop runs from -1 to 50, so it also
    // covers the skipped tutorial, the end state 49 and a number past it, where passing is
    // allowed.
    const bool refused = (step >= 17 && step <= 19) || (step >= 34 && step <= 38) || step == 46;
    EXPECT_EQ(MavoTutorialMain::EndTurnAllowed(step, pass), !refused) << step;
    // This check concerns ending the turn and nothing else. A take passes it in every step, even
    // where the table filter would refuse that same take.
    EXPECT_TRUE(MavoTutorialMain::EndTurnAllowed(step, Move(MoveType::ConfirmMove))) << step;
  }
}

TEST(TutorialStepTableTest, ComputerStepsAndSeatViewSteps) {
  using After = MavoTutorialMain::AfterAIMoves;
  // Collected in table order, so the expected lists below are ascending. A step that is added or
  // moved in the table shifts the numbers in them.
  std::vector<int> single, doubled, seatView;
  for (const MavoTutorialMain::Step& row : MavoTutorialMain::Steps()) {
    if (row.AfterAI == After::FinishStep) single.push_back(static_cast<int>(row.Type));
    if (row.AfterAI == After::FinishStepAndNext) doubled.push_back(static_cast<int>(row.Type));
    if (row.FinishedBySeatView) seatView.push_back(static_cast<int>(row.Type));
  }
  EXPECT_EQ(single, (std::vector<int>{6, 7, 12, 20, 23, 27, 29, 30}));
  // Each number here is one below its partner in the seat-view list: 8 and 9, 13 and 14, up to 43
  // and 44. The doubled steps therefore also finish the wait that the seat view would otherwise
  // finish, whichever of the two reports first.
  EXPECT_EQ(doubled, (std::vector<int>{8, 13, 24, 31, 39, 43}));
  EXPECT_EQ(seatView, (std::vector<int>{9, 14, 25, 32, 40, 44}));
  std::vector<int> listed;
  for (Steps step : MavoTutorialMain::SeatViewSteps()) listed.push_back(static_cast<int>(step));
  // The same six steps as the table marks, but in this list's own order with 44 in third place, so
  // the two sources have to be kept in step by hand.
  EXPECT_EQ(listed, (std::vector<int>{9, 14, 44, 25, 32, 40}));
  EXPECT_EQ(MavoTutorialMain::StepInfo(-1), nullptr);
  EXPECT_EQ(MavoTutorialMain::StepInfo(49), nullptr);
}

}  // namespace
