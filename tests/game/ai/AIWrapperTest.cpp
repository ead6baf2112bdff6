// The adapter the host drives: one routine step plans the turn, the records and the moves come out in
// plan order.
#include <gtest/gtest.h>

#include "AIPositions.h"
#include "SimEnvironment.h"
#include "game/tutorial/MavoAIWrapper.h"

namespace {

using namespace ai_test;
using namespace ai_test::card;
using MoveType = BaseMovesData::MoveType;

class AIWrapperTest : public ::testing::Test {
protected:
  sim::SimEnvironment _environment;
  MavoAIWrapper& _ai = _environment.AI();
};

TEST_F(AIWrapperTest, AnEmptyPlanGivesNoMove) {
  std::unique_ptr<MavoGameData> game = Build(Position{{Number(Red, 3)}, {Number(Red, 4)}, {Number(Blue, 7)}});
  EXPECT_TRUE(_ai.GetAIMoves().empty());
  EXPECT_EQ(_ai.AIMoveToClientMove(*game, BaseAIMove{}), nullptr);
}

TEST_F(AIWrapperTest, TheRoutinePlansInItsFirstStepAndHandsOutThePlanInOrder) {
  Position table;
  table.Board = {Number(Blue, 5)};
  table.Hand = {SwitchColor, Number(Green, 3), Number(Green, 4), Number(Red, 7)};
  std::unique_ptr<MavoGameData> game = Build(table);

  // The seat and the confirmation flag are not read: the plan is for the current seat.
  platform::RoutineHandle routine = _ai.StartRoutine(_ai.CalculateAIMoves(*game, 3, false));
  EXPECT_EQ(routine.Status(), platform::RoutineStatus::Finished);

  std::vector<BaseAIMove> records = _ai.GetAIMoves();
  ASSERT_EQ(records.size(), 2u);
  for (const BaseAIMove& record : records) {
    EXPECT_EQ(record.MoveMakingSeat, 0);
    EXPECT_EQ(record.TurnNum, 0);
    EXPECT_EQ(record.ExecutionTime, 0);
    EXPECT_FALSE(record.IsGameDataValidAfterMove) << "the host never shortens this player's plan";
  }
  std::unique_ptr<BaseMovesData> first = _ai.AIMoveToClientMove(*game, records[1]);  // the record is ignored
  std::unique_ptr<BaseMovesData> second = _ai.AIMoveToClientMove(*game, records[0]);
  ASSERT_TRUE(first && second);
  const auto& card = static_cast<const MavoMovesData&>(*first);
  const auto& color = static_cast<const MavoMovesData&>(*second);
  EXPECT_EQ(card.TakeCardID, SwitchColor);
  EXPECT_EQ(color.SelectedColor, Green);
  EXPECT_EQ(color.TypeOfMove, MoveType::PlayerAction);
  EXPECT_EQ(_ai.AIMoveToClientMove(*game, records[0]), nullptr) << "past the end of the plan";

  // A new calculation replaces the plan and rewinds the cursor.
  _ai.CalculateAIMovesNow(*game);
  std::unique_ptr<BaseMovesData> again = _ai.AIMoveToClientMove(*game, records[0]);
  ASSERT_TRUE(again);
  EXPECT_EQ(static_cast<const MavoMovesData&>(*again).TakeCardID, SwitchColor);
}

}  // namespace
