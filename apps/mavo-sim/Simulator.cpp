/*
 * Runs a series of games between policies and condenses them into one summary. For each game Run
 * derives a seed, rotates the policies over the seats, builds a table and lets TurnPlayer play
 * turn after turn until the game ends or reaches the turn cap. TurnPlayer adds its counts and plan
 * times to one RunFigures shared by all games, from which the summary is filled at the end. The
 * same computer player serves every seat and game.
 */
#include "Simulator.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <map>

#include "game/tutorial/MavoAIWrapper.h"

namespace sim {

using json = nlohmann::ordered_json;
using Clock = std::chrono::steady_clock;
using MoveType = BaseMovesData::MoveType;

namespace {

// A turn that is still open after this many moves is closed by time-out moves (a policy that loops).
constexpr int kMovesPerTurnLimit = 60;

// The default -1 leaves the card or the colour unset, so one helper covers card, colour, confirm
// and pass moves.
MavoMovesData Move(MoveType type, std::int32_t seat, std::int32_t card = -1, std::int32_t color = -1) {
  MavoMovesData move;
  move.TypeOfMove = type;
  move.MoveMakingSeat = seat;
  move.TakeCardID = card;
  move.SelectedColor = color;
  return move;
}

struct RunFigures {
  std::vector<double> PlanMicros;
  std::int64_t Decisions = 0;
  int ExpansionsMax = 0;
  std::int64_t BudgetHits = 0;
  std::int64_t Refused = 0;
  std::int64_t Timeouts = 0;
};

// Nearest-rank percentile on a sorted copy. With 10 values, p = 0.50 gives rank 5 and index 4,
// while p = 0.99 gives ceil(9.9) = 10 and index 9, the largest.
double Percentile(std::vector<double> values, double p) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const std::size_t rank = static_cast<std::size_t>(std::ceil(p * static_cast<double>(values.size())));
  return values[std::min(values.size() - 1, rank == 0 ? 0 : rank - 1)];
}

class TurnPlayer {
public:
  TurnPlayer(SimTable& table, MavoAIWrapper& ai, platform::IRandomSource& random, RunFigures& figures)
      : _table(table), _ai(ai), _random(random), _figures(figures) {}

  void Play(Policy policy) {
    // Remembered first, since a successful move may already open the next player's turn, which
    // this call must not touch.
    const std::int32_t turn = _table.Game().CurrentTurnNum;
    if (policy == Policy::AI) PlayAI(turn);
    else PlayBaseline(policy, turn);
    // Whatever is still open is closed as the host's turn timer would.
    for (int guard = 0; TurnOpen(turn) && guard < 4; ++guard) {
      // The guard ends the loop after four attempts even if the turn stays open; Run then calls
      // Play again for the seat whose turn it is.
      ++_figures.Timeouts;
      _table.ApplyTimeoutMove();
    }
  }

private:
  bool TurnOpen(std::int32_t turn) const { return _table.Ongoing() && _table.Game().CurrentTurnNum == turn; }

  void PlayAI(std::int32_t turn) {
    const std::int32_t seat = _table.Game().CurrentSeat;
    const Clock::time_point start = Clock::now();
    // The whole turn is planned once, and its records are then converted one by one against the
    // state as it stands after the previous move.
    _ai.CalculateAIMovesNow(_table.Game());
    // Measures planning alone, without applying moves. Scripted plans are timed too.
    _figures.PlanMicros.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
    // A scripted plan does not come from the search, so the calculator's figures would not
    // describe it.
    if (!_ai.LastPlanWasScripted() && _ai.Calculator()) {
      _figures.ExpansionsMax = std::max(_figures.ExpansionsMax, static_cast<int>(_ai.Calculator()->Expansions()));
      if (_ai.Calculator()->BudgetExhausted()) ++_figures.BudgetHits;
    }
    for (const BaseAIMove& record : _ai.GetAIMoves()) {
      // The rest of a plan is dropped once the turn or the seat has changed, as it was made for
      // this seat's turn.
      if (!TurnOpen(turn) || _table.Game().CurrentSeat != seat) break;
      std::unique_ptr<BaseMovesData> move = _ai.AIMoveToClientMove(_table.Game(), record);
      // Play closes the turn if it is still open.
      if (!move) break;
      ++_figures.Decisions;
      if (!_table.Apply(static_cast<const MavoMovesData&>(*move)).Valid) {
        ++_figures.Refused;
        _table.ApplyTimeoutMove();  // what the host does with a refused computer move
        break;
      }
    }
  }

  void PlayBaseline(Policy policy, std::int32_t turn) {
    for (int moves = 0; TurnOpen(turn) && moves < kMovesPerTurnLimit; ++moves) {
      const MavoGameData& game = _table.Game();
      const std::int32_t seat = game.CurrentSeat;
      std::vector<MavoMovesData> options;
      // Every card in the hand and all four colours become candidates, whether allowed or not; the
      // trial below sorts them out.
      for (const Card* card : *game.CurrentPlayersHand) options.push_back(Move(MoveType::PlayerAction, seat, card->CardID));
      for (std::int32_t color = 0; color < 4; ++color) options.push_back(Move(MoveType::PlayerAction, seat, -1, color));
      if (policy == Policy::Random) {
        options.push_back(Move(MoveType::ConfirmMove, seat));
        options.push_back(Move(MoveType::PassMove, seat));
      }
      // Each candidate costs a clone of the game: a greedy player with 7 cards tries 7 + 4 = 11
      // moves per decision.
      std::erase_if(options, [this](const MavoMovesData& move) { return !_table.WouldAccept(move); });
      // Greedy confirms or passes only when no card or colour is accepted, trying confirm first.
      // Random has both among its candidates from the start.
      if (options.empty() && policy == Policy::Greedy) {
        for (MoveType fallback : {MoveType::ConfirmMove, MoveType::PassMove}) {
          MavoMovesData move = Move(fallback, seat);
          if (_table.WouldAccept(move)) {
            options.push_back(move);
            break;
          }
        }
      }
      if (options.empty()) return;  // closed by a time-out move
      ++_figures.Decisions;
      // All accepted moves are equally likely, so with 3 accepted cards and a pass the pass is
      // picked one time in four.
      _table.Apply(options[static_cast<std::size_t>(_random.Next(static_cast<int>(options.size())))]);
    }
  }

  SimTable& _table;
  MavoAIWrapper& _ai;
  platform::IRandomSource& _random;
  RunFigures& _figures;
};

}  // namespace

std::optional<Policy> PolicyFromName(const std::string& name) {
  if (name == "ai") return Policy::AI;
  if (name == "greedy") return Policy::Greedy;
  if (name == "random") return Policy::Random;
  return std::nullopt;
}

std::string PolicyName(Policy policy) {
  switch (policy) {
    case Policy::AI: return "ai";
    case Policy::Greedy: return "greedy";
    case Policy::Random: return "random";
  }
  return "?";
}

// Adding 1 to the game number matters: seed 0 with game 0 would otherwise start from zero, which
// the mixing steps leave at zero.
std::uint64_t Simulator::GameSeed(std::uint64_t seed, int game) {
  // SplitMix64 of the run seed and the game number: neighbouring games get unrelated decks.
  std::uint64_t z = seed + 0x9E3779B97F4A7C15ull * (static_cast<std::uint64_t>(game) + 1);
  // Each step can be undone, so two games of the same run do not get the same seed.
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

double SimSummary::WinShare(Policy policy) const {
  if (Games == 0) return 0;
  // A policy on several seats has one entry with its wins added up. Unfinished games count in
  // Games, so 48 wins in 100 games are 0.48 even if 4 had no winner.
  for (const auto& [name, wins] : WinsByPolicy)
    if (name == PolicyName(policy)) return static_cast<double>(wins) / Games;
  return 0;
}

json SimSummary::ToJson() const {
  json byPolicy = json::object();
  json share = json::object();
  for (const auto& [name, wins] : WinsByPolicy) {
    byPolicy[name] = wins;
    share[name] = Games ? static_cast<double>(wins) / Games : 0.0;
  }
  return json{{"games", Games},
              {"unfinished", Unfinished},
              {"wins", {{"by_seat", WinsBySeat}, {"by_policy", byPolicy}, {"share_by_policy", share}}},
              {"turns", {{"mean", TurnsMean}, {"max", TurnsMax}}},
              {"decisions_per_second", DecisionsPerSecond},
              {"plan_time_us", {{"p50", PlanMicrosP50}, {"p99", PlanMicrosP99}, {"max", PlanMicrosMax}}},
              {"plans", Plans},
              {"expansions", {{"max", ExpansionsMax}, {"budget_hits", BudgetHits}}},
              {"refused_planned_moves", RefusedPlannedMoves},
              {"timeout_moves_needed", TimeoutMovesNeeded}};
}

SimSummary Simulator::Run(const SimConfig& config, std::ostream* log) {
  SimSummary summary;
  RunFigures figures;
  summary.WinsBySeat.assign(static_cast<std::size_t>(config.Players), 0);
  std::map<std::string, int> winsByPolicy;
  for (Policy policy : config.Policies) {
    const std::string name = PolicyName(policy);
    // Adds a policy at its first appearance only, so ai, greedy, greedy gives two entries in that
    // order. The map counts, the vector keeps the order for the report.
    if (winsByPolicy.emplace(name, 0).second) summary.WinsByPolicy.emplace_back(name, 0);
  }

  std::int64_t turnsTotal = 0;
  const Clock::time_point runStart = Clock::now();
  for (int game = 0; game < config.Games; ++game) {
    const std::uint64_t seed = GameSeed(config.Seed, game);
    std::vector<Policy> seats;
    std::vector<std::string> names;
    for (int seat = 0; seat < config.Players; ++seat) {
      // Shifts the policies by one seat per game, so that none keeps the advantage of a position.
      // With 3 players, game 1 gives seats 0, 1, 2 the policies 1, 2, 0.
      seats.push_back(config.Policies[static_cast<std::size_t>((seat + game) % config.Players)]);
      names.push_back(PolicyName(seats.back()));
    }

    SimTable table(config.Players, BaseGameData::GamePlayersType::Multiplayer, seed);
    table.SetLog(log, json{{"game", game}, {"seed", seed}});
    // The policies draw from their own source, so their choices do not use up numbers meant for
    // the deal and refills.
    platform::SeededRandom policyRandom(seed ^ 0x5DEECE66Dull);
    table.StartGame(names);
    TurnPlayer player(table, _ai, policyRandom, figures);
    // The cap is tested between turns; a game that reaches it is abandoned while still ongoing.
    while (table.Ongoing() && table.Game().CurrentTurnNum < config.TurnCap)
      player.Play(seats[static_cast<std::size_t>(table.Game().CurrentSeat)]);

    table.LogGameEnd(names);
    ++summary.Games;
    const int turns = table.Game().CurrentTurnNum;
    // Added before the winner is known, so unfinished games count towards the mean and maximum
    // too.
    turnsTotal += turns;
    summary.TurnsMax = std::max(summary.TurnsMax, turns);
    // An abandoned game has no winner, whatever its score sheets hold.
    const int winner = table.Ongoing() ? -1 : table.WinnerSeat();
    if (winner < 0) {
      ++summary.Unfinished;
      continue;
    }
    ++summary.WinsBySeat[static_cast<std::size_t>(winner)];
    ++winsByPolicy[names[static_cast<std::size_t>(winner)]];
  }
  // Covers dealing, trial moves and logging as well as play, so DecisionsPerSecond is the rate of
  // the whole run.
  const double seconds = std::chrono::duration<double>(Clock::now() - runStart).count();

  for (auto& [name, wins] : summary.WinsByPolicy) wins = winsByPolicy[name];
  summary.TurnsMean = summary.Games ? static_cast<double>(turnsTotal) / summary.Games : 0;
  summary.DecisionsPerSecond = seconds > 0 ? static_cast<double>(figures.Decisions) / seconds : 0;
  summary.Plans = static_cast<std::int64_t>(figures.PlanMicros.size());
  summary.PlanMicrosP50 = Percentile(figures.PlanMicros, 0.50);
  summary.PlanMicrosP99 = Percentile(figures.PlanMicros, 0.99);
  summary.PlanMicrosMax = figures.PlanMicros.empty() ? 0 : *std::max_element(figures.PlanMicros.begin(), figures.PlanMicros.end());
  summary.ExpansionsMax = figures.ExpansionsMax;
  summary.BudgetHits = figures.BudgetHits;
  summary.RefusedPlannedMoves = figures.Refused;
  summary.TimeoutMovesNeeded = figures.Timeouts;
  return summary;
}

}  // namespace sim
