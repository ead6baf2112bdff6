/*
 * Checks where a computer player's move list is cut to fit the time left: execution times are
 * summed in order, and the cut is the index of the last cut point whose total stays below that
 * time, or -1.
 */
#include <gtest/gtest.h>

#include "session/BaseMasterClient.h"

namespace {

std::vector<BaseAIMove> Plan(const std::vector<std::pair<float, bool>>& moves) {
  std::vector<BaseAIMove> plan;
  for (const auto& [time, cutPoint] : moves) {
    BaseAIMove move;
    move.ExecutionTime = time;
    move.IsGameDataValidAfterMove = cutPoint;
    plan.push_back(move);
  }
  return plan;
}

TEST(ShorterPlan, Cases) {
  struct Case {
    const char* name;
    std::vector<std::pair<float, bool>> moves;
    float timeRemaining;
    int cut;
    // The values below share one pattern: bit 31, plus a leading 1 followed by one bit per move in
    // plan order, set for a cut point. The first case gives 101010, which is 42.
    std::uint32_t bits;
  };
  const Case cases[] = {
      // Cut points after moves 1 and 3 (totals 1.2 s and 4.0 s), 3 s left: keep 0 and 1, then the last.
      {"two cut points, the first fits", {{0.6f, false}, {0.6f, true}, {1.4f, false}, {1.4f, true}, {1.0f, false}}, 3.0f, 1,
       2147483648u + 42u},
      {"no cut point", {{2.0f, false}, {2.0f, false}}, 3.0f, -1, 2147483648u + 4u},
      {"the first cut point is already too late", {{2.0f, false}, {2.0f, true}, {1.0f, false}}, 3.0f, -1,
       2147483648u + 8u + 2u},
      {"a total equal to the time left does not fit", {{1.5f, true}, {1.5f, true}, {1.0f, false}}, 3.0f, 0,
       2147483648u + 8u + 4u + 2u},
      {"empty plan", {}, 3.0f, -1, 2147483649u},
  };
  for (const Case& c : cases) {
    const auto result = BaseMasterClient::FindShorterPlan(Plan(c.moves), c.timeRemaining);
    EXPECT_EQ(result.cut, c.cut) << c.name;
    EXPECT_EQ(result.bits, c.bits) << c.name;
  }
}

TEST(ShorterPlan, OnlyTheFirst32MovesAreFlaggedAndBit31StaysSet) {
  std::vector<std::pair<float, bool>> moves(40, {0.1f, true});
  // Forty moves of 0.1 s total about 4 s, so every cut point fits and the cut is the last index,
  // past the 32 flagged moves.
  const auto result = BaseMasterClient::FindShorterPlan(Plan(moves), 100.0f);
  EXPECT_EQ(result.bits, 0xFFFFFFFFu);
  EXPECT_EQ(result.cut, 39);
}

}  // namespace
