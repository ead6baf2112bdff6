// The flags of mavo-sim: defaults, values, and what the user is told about a flag that cannot be used.
#include <gtest/gtest.h>

#include "CommandLine.h"

namespace {

using sim::Policy;

// Without --policies the list is filled up to the player count: 4 players give one AI and three
// Greedy. With it, the given order is kept seat by seat.
TEST(SimCommandLineTest, PlayersAloneGetTheComputerPlayerAndGreedyPlayersForTheOtherSeats) {
  struct Case {
    std::vector<std::string> args;
    int players;
    std::vector<Policy> policies;
  };
  const Case cases[] = {
      {{}, 2, {Policy::AI, Policy::Greedy}},
      {{"--players", "3"}, 3, {Policy::AI, Policy::Greedy, Policy::Greedy}},
      {{"--players", "4"}, 4, {Policy::AI, Policy::Greedy, Policy::Greedy, Policy::Greedy}},
      {{"--players", "3", "--policies", "random,ai,ai"}, 3, {Policy::Random, Policy::AI, Policy::AI}},
  };
  for (const Case& c : cases) {
    // Fresh options for each case, so a value parsed in one cannot hide a missing default in the
    // next.
    sim::SimOptions options;
    std::string error;
    ASSERT_TRUE(sim::ParseSimOptions(c.args, options, error)) << error;
    EXPECT_EQ(options.Config.Players, c.players);
    EXPECT_EQ(options.Config.Policies, c.policies);
  }
  sim::SimOptions options;
  std::string error;
  ASSERT_TRUE(sim::ParseSimOptions({"--games", "7", "--seed", "42", "--log", "out.jsonl"}, options, error));
  EXPECT_EQ(options.Config.Games, 7);
  EXPECT_EQ(options.Config.Seed, 42u);
  EXPECT_EQ(options.LogPath, "out.jsonl");
}

TEST(SimCommandLineTest, AFlagThatCannotBeUsedIsNamed) {
  struct Case {
    std::vector<std::string> args;
    std::string error;
  };
  // The unknown flag appears with and without a value and must give the same message, so a missing
  // value does not mask the wrong name. In the last case each flag is valid alone; the clash is
  // two policies for three players.
  const Case cases[] = {
      {{"--players"}, "--players needs a value"},
      {{"--games", "3", "--log"}, "--log needs a value"},
      {{"--seed"}, "--seed needs a value"},
      {{"--bogus"}, "unknown option --bogus"},
      {{"--bogus", "1"}, "unknown option --bogus"},
      {{"--players", "5"}, "--players needs 2, 3 or 4"},
      {{"--games", "0"}, "--games needs a number from 1"},
      {{"--seed", "-1"}, "--seed needs a non-negative number"},
      {{"--policies", "ai,clever"}, "unknown policy \"clever\""},
      {{"--players", "3", "--policies", "ai,ai"}, "--policies needs one policy per player (3)"},
  };
  for (const Case& c : cases) {
    sim::SimOptions options;
    std::string error;
    EXPECT_FALSE(sim::ParseSimOptions(c.args, options, error)) << c.error;
    // The whole text is compared, so rewording a message in the parser means changing it here too.
    EXPECT_EQ(error, c.error);
  }
}

}  // namespace
