// Golden plans: positions whose plans were worked out by hand from the search, scoring and tie rules.
#include <gtest/gtest.h>

#include <limits>
#include <sstream>

#include "AIPositions.h"
#include "SimEnvironment.h"
#include "game/MavoAIMoveCalculator.h"
#include "game/MavoGameDataManipulator.h"

namespace {

using namespace ai_test;
using namespace ai_test::card;
using MoveType = BaseMovesData::MoveType;

struct Step {
  MoveType Type;
  int Card = -1;
  int Color = -1;
};
Step Play(int id) { return {MoveType::PlayerAction, id, -1}; }
Step Choose(int color) { return {MoveType::PlayerAction, -1, color}; }
const Step kTake{MoveType::ConfirmMove};
const Step kPass{MoveType::PassMove};

std::string Describe(const std::vector<MavoMovesData>& plan) {
  std::ostringstream text;
  for (const MavoMovesData& move : plan) text << "[" << move.ToString() << "] ";
  return text.str();
}

struct GoldenCase {
  const char* Name;
  Position Table;
  std::vector<Step> Plan;
  int BestScore;
};

constexpr int kOut = std::numeric_limits<int>::max();

const Position kInheritedRedRun = [] {
  Position p;
  p.Board = {Number(Blue, 6), Mavo(Red)};
  p.ActiveMavo = true;
  return p;
}();

Position With(Position base, std::vector<int> hand) {
  base.Hand = std::move(hand);
  return base;
}
Position OnTop(std::vector<int> board, std::vector<int> hand) {
  Position p;
  p.Board = std::move(board);
  p.Hand = std::move(hand);
  return p;
}

class AIPlanTest : public ::testing::Test {
protected:
  AIPlanTest() {
    sim::ConfigureSimRules(_rules);
    _calculator.GameDataManipulatorRef = &_rules;
  }
  sim::SimEnvironment _environment;  // factory and rules registry
  MavoGameDataManipulator _rules;
  MavoAIMoveCalculator _calculator;
};

TEST_F(AIPlanTest, GoldenPlans) {
  const std::vector<GoldenCase> cases = {
      // Only the root is scored: -5 for the owed card, -3 - 5 for the hand.
      {"nothing playable takes cards", OnTop({Number(Blue, 7)}, {Number(Red, 3), Number(Red, 5)}), {kTake}, -13},
      // Blue 3 leaves -12, Blue 9 leaves -5 (and the red 9 now matches the top card's number).
      {"sheds the highest plain card", OnTop({Number(Blue, 5)}, {Number(Blue, 3), Number(Blue, 9), Number(Red, 9)}),
       {Play(Number(Blue, 9))}, -5},
      // After the SwitchColor: blue 1, green 3, red 2, yellow 1.
      {"a colour choice names the colour held most",
       OnTop({Number(Blue, 5)}, {SwitchColor, Number(Green, 3), Number(Green, 4), Number(Red, 7)}),
       {Play(SwitchColor), Choose(Green)}, 3},
      {"a colour tie goes to the lowest colour number", OnTop({Number(Blue, 5)}, {SwitchColor, Number(Green, 3), Number(Red, 3)}),
       {Play(SwitchColor), Choose(Green)}, 10},
      // Red 3 then red 4 goes out first; red 4 then red 3 also goes out but comes later in hand order.
      {"the first chain that goes out wins", OnTop({Number(Red, 5)}, {Mavo(Red), Number(Red, 3), Number(Red, 4)}),
       {Play(Mavo(Red)), Play(Number(Red, 3)), Play(Number(Red, 4))}, kOut},
      // Nothing fits on the Plus: the owed card is taken.
      {"a Plus that cannot be followed takes a card", OnTop({Number(Red, 5)}, {Plus(Red), Number(Blue, 9), Number(Green, 8)}),
       {Play(Plus(Red)), kTake}, -12},
      // Red 3 continues the inherited run and the King keeps it open (28); dumping the King and a low card
      // afterwards scores only 25.
      {"an open run that keeps a King ends with a pass",
       With(kInheritedRedRun, {King, Number(Blue, 1), Number(Green, 1), Number(Red, 3)}), {Play(Number(Red, 3)), kPass}, 28},
      // Green Mavo and red Stop score alike (-18) but the Mavo on top with four cards left costs 20.
      {"no Mavo on top with four cards in hand",
       With(kInheritedRedRun, {Number(Blue, 9), Mavo(Green), Stop(Red), Number(Yellow, 7), Number(Yellow, 8)}),
       {Play(Stop(Red))}, -18},
      // With three cards left the two score -10 each: the first in hand order (the Mavo) stays the best.
      {"equal scores keep the first card in hand order",
       With(kInheritedRedRun, {Number(Blue, 9), Mavo(Green), Stop(Red), Number(Yellow, 7)}), {Play(Mavo(Green))}, -10},
      // Blue 2+ scores 21 (chain top +5, King kept +20); the King first and the green 9 after it only 16.
      {"a chain is answered with a TwoPlus, the King kept",
       [] {
         Position p = OnTop({Number(Blue, 6), TwoPlus(Green)}, {King, TwoPlus(Blue), Number(Green, 9)});
         p.TwoPlusCurrentSeqLen = 1;
         return p;
       }(),
       {Play(TwoPlus(Blue))}, 21},
  };

  for (const GoldenCase& golden : cases) {
    SCOPED_TRACE(golden.Name);
    std::unique_ptr<MavoGameData> game = Build(golden.Table);
    const std::string before = game->SerializeToStr().front();
    std::vector<MavoMovesData> plan = _calculator.GetMoves(*game);
    EXPECT_EQ(game->SerializeToStr().front(), before) << "the search changed the real state";
    EXPECT_EQ(_calculator.BestScore(), golden.BestScore);
    ASSERT_EQ(plan.size(), golden.Plan.size()) << Describe(plan);
    for (std::size_t i = 0; i < plan.size(); ++i) {
      EXPECT_EQ(plan[i].TypeOfMove, golden.Plan[i].Type) << Describe(plan);
      EXPECT_EQ(plan[i].TakeCardID, golden.Plan[i].Card) << Describe(plan);
      EXPECT_EQ(plan[i].SelectedColor, golden.Plan[i].Color) << Describe(plan);
      EXPECT_EQ(plan[i].MoveMakingSeat, 0);
    }

    // The plan is a whole turn the rules accept.
    for (const MavoMovesData& move : plan) {
      MavoMoveValidationState result = _rules.ValidateAndApplyMove(*game, move, true);
      EXPECT_TRUE(result.IsValid) << move.ToString() << ": " << result.DebugError;
      game->FinalizeAction();
    }
    EXPECT_EQ(game->CurrentTurnNum, 6) << "the plan must end the turn";
  }
}

TEST_F(AIPlanTest, OnlyTheRootIsExpandedWhenNothingFits) {
  std::unique_ptr<MavoGameData> game = Build(OnTop({Number(Blue, 7)}, {Number(Red, 3), Number(Red, 5)}));
  _calculator.GetMoves(*game);
  EXPECT_EQ(_calculator.Expansions(), 1);
  EXPECT_FALSE(_calculator.BudgetExhausted());
}

TEST_F(AIPlanTest, TheBudgetStopsAWideSearchWithAPlayablePlan) {
  // A Mavo with seven more red cards opens thousands of orders of play.
  std::unique_ptr<MavoGameData> game = Build(OnTop(
      {Number(Red, 5, true)}, {Mavo(Red), Number(Red, 1), Number(Red, 3), Number(Red, 4), Number(Red, 6), Number(Red, 7),
                               Number(Red, 8), Number(Red, 9), Number(Blue, 9)}));
  std::vector<MavoMovesData> plan = _calculator.GetMoves(*game);
  EXPECT_EQ(_calculator.Expansions(), MavoAIMoveCalculator::MAX_ITERATIONS);
  EXPECT_TRUE(_calculator.BudgetExhausted());
  ASSERT_GE(plan.size(), 2u) << Describe(plan);
  EXPECT_EQ(plan.front().TakeCardID, Mavo(Red)) << Describe(plan);
  for (const MavoMovesData& move : plan) {
    EXPECT_TRUE(_rules.ValidateAndApplyMove(*game, move, true).IsValid) << move.ToString();
    game->FinalizeAction();
  }
  EXPECT_EQ(game->CurrentTurnNum, 6);
}

TEST_F(AIPlanTest, ASearchStartsClean) {
  // The same position planned after another one gives the same plan.
  std::unique_ptr<MavoGameData> first = Build(OnTop({Number(Blue, 5)}, {SwitchColor, Number(Green, 3), Number(Red, 3)}));
  std::unique_ptr<MavoGameData> second = Build(OnTop({Number(Blue, 7)}, {Number(Red, 3), Number(Red, 5)}));
  std::vector<MavoMovesData> alone = _calculator.GetMoves(*second);
  _calculator.GetMoves(*first);
  std::vector<MavoMovesData> again = _calculator.GetMoves(*second);
  ASSERT_EQ(alone.size(), again.size());
  EXPECT_EQ(again.front().TypeOfMove, MoveType::ConfirmMove);
  EXPECT_EQ(_calculator.BestScore(), -13);
}

TEST(AIScoreTest, TermsOfTheHeuristic) {
  sim::SimEnvironment environment;
  struct ScoreCase {
    const char* Name;
    Position Table;
    int Expected;  // for the position as dealt, no move made, MustPlayCard set (-5)
  };
  const std::vector<ScoreCase> cases = {
      {"plain cards cost their face; the current colour earns 1", OnTop({Number(Blue, 5)}, {Number(Blue, 3), Number(Red, 9)}),
       -5 + (1 - 3) - 9},
      {"a card with the top card's number earns 1", OnTop({Number(Blue, 5)}, {Number(Red, 5)}), -5 + 1 - 5},
      {"action cards earn 1, and 1 more in the current colour", OnTop({Number(Blue, 5)}, {Stop(Blue), Plus(Red)}), -5 + 2 + 1},
      {"a King is worth 20, other jokers 10", OnTop({Number(Blue, 5)}, {King, SuperMavo, SwitchColor}), -5 + 40},
      {"a TwoPlus on top earns 5", OnTop({TwoPlus(Blue)}, {Number(Red, 1)}), -5 + 5 - 1},
      {"a Mavo on top with four cards in hand costs 20",
       OnTop({Mavo(Blue)}, {Stop(Red), Stop(Green), Stop(Yellow), Plus(Green)}), -5 - 20 + 4},
      {"no top card costs 5", OnTop({}, {Stop(Red)}), -5 - 5 + 1},
  };
  for (const ScoreCase& score : cases) {
    SCOPED_TRACE(score.Name);
    std::unique_ptr<MavoGameData> game = Build(score.Table);
    EXPECT_EQ(MavoAIMoveCalculator::CalculateScore(*game, "AI_0", 0), score.Expected);
    EXPECT_EQ(MavoAIMoveCalculator::CalculateScore(*game, "AI_0", 2), score.Expected + 20) << "10 per move of the chain";
  }
}

}  // namespace
