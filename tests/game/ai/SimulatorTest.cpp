// Small seeded versions of the simulator's bars: the computer player's plans are always accepted and
// always end the turn, games end, searches stay in budget, and the strength is far from a broken search.
// The full figures come from mavo-sim.
#include <gtest/gtest.h>

#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#include "SimEnvironment.h"
#include "Simulator.h"

namespace {

using sim::Policy;

// One row of the strength table. Policies is indexed by seat and lists one entry for each of the
// Players.
struct MatchUp {
  const char* Name;
  int Players;
  std::vector<Policy> Policies;
  int Games;
  double MinimumAIShare;  // wide of the mark: these catch a sign error or a broken search, nothing finer
};

class SimulatorTest : public ::testing::Test {
protected:
  // Each call builds a new Simulator, but all calls in a test share the environment's one AI
  // adapter. What an earlier run leaves in the adapter must therefore not affect a later one.
  sim::SimSummary Run(const sim::SimConfig& config, std::ostream* log = nullptr) {
    return sim::Simulator(_environment.AI()).Run(config, log);
  }
  sim::SimEnvironment _environment;
};

TEST_F(SimulatorTest, ComputerPlayerBars) {
  // An even share is 0.5 for two players, 0.33 for three and 0.25 for four. Against greedy players
  // the bar is just the even share; where a random player sits at the table it is higher.
  const std::vector<MatchUp> matchUps = {
      {"ai vs greedy", 2, {Policy::AI, Policy::Greedy}, 60, 0.5},
      {"ai vs random", 2, {Policy::AI, Policy::Random}, 40, 0.75},
      {"ai vs three greedy", 4, {Policy::AI, Policy::Greedy, Policy::Greedy, Policy::Greedy}, 40, 0.25},
      {"three players", 3, {Policy::AI, Policy::Random, Policy::Greedy}, 30, 0.4},
  };
  for (const MatchUp& matchUp : matchUps) {
    SCOPED_TRACE(matchUp.Name);
    sim::SimConfig config;
    config.Games = matchUp.Games;
    // The fixed seed keeps a result near its bar from passing on one run and failing on the next.
    config.Seed = 20261227;
    config.Players = matchUp.Players;
    config.Policies = matchUp.Policies;
    sim::SimSummary summary = Run(config);
    EXPECT_EQ(summary.Games, matchUp.Games);
    EXPECT_EQ(summary.Unfinished, 0);
    EXPECT_LE(summary.TurnsMax, 1000);
    EXPECT_EQ(summary.RefusedPlannedMoves, 0);
    EXPECT_EQ(summary.TimeoutMovesNeeded, 0);
    EXPECT_LE(summary.ExpansionsMax, 300);
    EXPECT_GT(summary.Plans, 0);
    EXPECT_GE(summary.WinShare(Policy::AI), matchUp.MinimumAIShare);
  }
}

TEST_F(SimulatorTest, TwoEqualComputerPlayersShareTheWins) {
  sim::SimConfig config;
  config.Games = 60;
  config.Seed = 99;
  config.Policies = {Policy::AI, Policy::AI};
  sim::SimSummary summary = Run(config);
  EXPECT_EQ(summary.RefusedPlannedMoves, 0);
  EXPECT_EQ(summary.Unfinished, 0);
  // With even chances each seat expects 30 of 60 wins, with a standard deviation of about 3.9, so
  // 18 lies some three deviations below. Together the two bounds also cap either seat at 42 wins.
  EXPECT_GE(summary.WinsBySeat[0], 18);
  EXPECT_GE(summary.WinsBySeat[1], 18);
}

TEST_F(SimulatorTest, TheLogReplaysTheRunLineByLine) {
  sim::SimConfig config;
  config.Games = 3;
  config.Seed = 5;
  config.Players = 3;
  config.Policies = {Policy::AI, Policy::Greedy, Policy::Random};
  std::ostringstream first, second;
  sim::SimSummary summary = Run(config, &first);
  // The same config runs a second time and the full text is compared, so nothing that varies
  // between runs, such as a measured time, may be written to the log.
  Run(config, &second);
  ASSERT_EQ(first.str(), second.str()) << "a seed fixes the whole run";

  std::istringstream lines(first.str());
  int games = 0, moves = 0, ends = 0;
  nlohmann::json lastMove, gamePolicies;
  std::string lastEvent;
  for (std::string text; std::getline(lines, text);) {
    nlohmann::json line = nlohmann::json::parse(text);
    ASSERT_TRUE(line.contains("game") && line.contains("seed") && line.contains("event")) << text;
    const std::string event = line["event"];
    if (event == "game") {
      // Either this is the first game or the line before closed one, so the games in the log
      // cannot overlap.
      EXPECT_TRUE(games == 0 || lastEvent == "end") << "every game ends with its end line";
      ++games;
      EXPECT_EQ(line["players"], 3);
      EXPECT_EQ(line["policies"].size(), 3u);
      gamePolicies = line["policies"];
      // The set drops duplicates, so 112 entries from 0 to 111 mean that every id is present.
      std::set<int> deck(line["deck"].begin(), line["deck"].end());
      EXPECT_EQ(deck.size(), 112u);
      EXPECT_EQ(*deck.begin(), 0);
      EXPECT_EQ(*deck.rbegin(), 111);
      EXPECT_GE(line["starting_seat"].get<int>(), 0);
    } else if (event == "move") {
      ++moves;
      for (const char* field : {"seat", "valid", "top", "color", "current_seat", "turn"})
        EXPECT_TRUE(line.contains(field)) << field;
      for (const char* field : {"TypeOfMove", "MoveMakingSeat", "TakeCardID", "SelectedColor"})
        EXPECT_TRUE(line["move"].contains(field)) << field;
      EXPECT_EQ(line["hands"].size(), 3u);
      // Kept for the end event, which must show the same table as the last move.
      lastMove = line;
    } else if (event == "end") {
      ++ends;
      // Game numbers start at 0, and the count already went up at the game line, so the first game
      // ends with number 0.
      EXPECT_EQ(line["game"], games - 1);
      // The end line's table is the one the last move left.
      EXPECT_EQ(line["state"], "Ended");
      for (const char* field : {"hands", "top", "color", "turn", "current_seat"}) EXPECT_EQ(line[field], lastMove[field]) << field;
      // Board, stack and hands together must hold the whole deck, so a card lost or doubled along
      // the way shows up in the sum.
      std::size_t cards = line["board"].size() + line["stack"].size();
      bool someHandEmpty = false;
      for (const auto& hand : line["hands"]) {
        cards += hand.size();
        someHandEmpty = someHandEmpty || hand.empty();
      }
      EXPECT_EQ(cards, 112u);
      EXPECT_TRUE(someHandEmpty) << "a finished game ends with a player out";
      // A single round at the stake of 100 coins: the winner takes three stakes less the 10 % commission.
      EXPECT_EQ(line["stake"], 100);
      EXPECT_EQ(line["pot"], 270);
      ASSERT_EQ(line["players"].size(), 3u);
      int winners = 0, paid = 0;
      for (const auto& player : line["players"]) {
        ASSERT_EQ(player["score_sheet"].size(), 1u);
        // One round gives one score entry, so the total must equal it.
        EXPECT_EQ(player["total"], player["score_sheet"][0]);
        EXPECT_EQ(player["policy"], gamePolicies[player["seat"].get<std::size_t>()]);
        // Rank 0 is the winner. Checking both the winner count and the sum paid rules out a shared
        // or doubly paid pot.
        if (player["rank"] == 0) {
          ++winners;
          EXPECT_GT(player["total"].get<int>(), 0);
        }
        paid += player["coins"].get<int>();
        EXPECT_EQ(player["coins"], player["rank"] == 0 ? 270 : 0);
      }
      EXPECT_EQ(winners, 1);
      EXPECT_EQ(paid, 270);
    } else {
      // Anything that is not a game, move or end line has to be a refill, so a new event type in
      // the log fails here until it is handled.
      EXPECT_EQ(event, "refill");
      EXPECT_TRUE(line["stack"].is_array());
    }
    lastEvent = event;
  }
  EXPECT_EQ(games, summary.Games);
  EXPECT_EQ(ends, summary.Games);
  EXPECT_EQ(lastEvent, "end");
  EXPECT_GT(moves, 0);
}

TEST_F(SimulatorTest, TheSummaryCarriesEveryFigure) {
  sim::SimConfig config;
  // Players and Policies keep their defaults, so the two by_seat entries and the "ai" key below
  // also depend on the default line-up being two seats with an AI among them.
  config.Games = 2;
  nlohmann::ordered_json figures = Run(config).ToJson();
  for (const char* key : {"games", "unfinished", "wins", "turns", "decisions_per_second", "plan_time_us", "expansions",
                          "refused_planned_moves", "timeout_moves_needed"})
    EXPECT_TRUE(figures.contains(key)) << key;
  EXPECT_EQ(figures["wins"]["by_seat"].size(), 2u);
  EXPECT_TRUE(figures["wins"]["by_policy"].contains("ai"));
  EXPECT_TRUE(figures["plan_time_us"].contains("p99"));
}

}  // namespace
