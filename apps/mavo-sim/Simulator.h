#pragma once
// Plays seeded games between policies through the real rules engine and gathers the figures of the
// computer player: wins, turns, plan times, search sizes, refused planned moves and needed time-outs.
#include <cstdint>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "SimTable.h"

class MavoAIWrapper;

namespace sim {

enum class Policy { AI, Greedy, Random };

std::optional<Policy> PolicyFromName(const std::string& name);
std::string PolicyName(Policy policy);

struct SimConfig {
  int Games = 100;
  std::uint64_t Seed = 1;
  int Players = 2;
  std::vector<Policy> Policies = {Policy::AI, Policy::Greedy};  // by seat in game 0; rotated each game
  int TurnCap = 1000;  // a game still running after this many turns is abandoned
};

struct SimSummary {
  int Games = 0;
  int Unfinished = 0;
  std::vector<int> WinsBySeat;
  std::vector<std::pair<std::string, int>> WinsByPolicy;  // in the order of the first appearance
  double TurnsMean = 0;
  int TurnsMax = 0;
  double DecisionsPerSecond = 0;  // moves chosen by every policy, per second of the whole run
  double PlanMicrosP50 = 0, PlanMicrosP99 = 0, PlanMicrosMax = 0;
  std::int64_t Plans = 0;
  int ExpansionsMax = 0;
  std::int64_t BudgetHits = 0;  // searches that used the whole expansion budget
  std::int64_t RefusedPlannedMoves = 0;
  std::int64_t TimeoutMovesNeeded = 0;

  // Wins of a policy over the games played; 0 for a policy that did not play.
  double WinShare(Policy policy) const;
  nlohmann::ordered_json ToJson() const;
};

class Simulator {
public:
  // The computer player to use for "ai" seats (its tutorial reference may be none). Needs the class
  // factory and the rules registry installed.
  explicit Simulator(MavoAIWrapper& ai) : _ai(ai) {}

  SimSummary Run(const SimConfig& config, std::ostream* log = nullptr);

  // The seed of game g of a run.
  static std::uint64_t GameSeed(std::uint64_t seed, int game);

private:
  MavoAIWrapper& _ai;
};

}  // namespace sim
