#pragma once
// One simulated table: a game state played through the real rules engine, deal and time-out move, with
// an optional event log of one JSON object per line (game start, every move, every refill of the stack).
#include <cstdint>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/MavoGameData.h"
#include "game/MavoGameDataManipulator.h"
#include "game/MavoHostRules.h"
#include "game/MavoMovesData.h"
#include "platform/crypto/RandomSource.h"

namespace sim {

// Counts the draws of the rules engine, so a move that refilled the stack can be told apart.
class CountingRandom : public platform::IRandomSource {
public:
  explicit CountingRandom(std::uint64_t seed) : _source(seed) {}
  std::uint64_t NextU64() override {
    ++Draws;
    return _source.NextU64();
  }
  std::uint64_t Draws = 0;

private:
  platform::SeededRandom _source;
};

struct MoveOutcome {
  bool Valid = false;
  bool TurnEnded = false;
};

class SimTable {
public:
  // players clients at seats 0 .. players - 1, ids "AI_<seat>", all computer-controlled. The rules engine
  // draws from its own source seeded with rulesSeed.
  SimTable(int players, BaseGameData::GamePlayersType playersType, std::uint64_t rulesSeed);

  MavoGameData& Game() { return *_game; }
  const MavoGameData& Game() const { return *_game; }
  MavoGameDataManipulator& Rules() { return _rules; }

  // Where event lines go (none: no log), and the fields every line of this table carries.
  void SetLog(std::ostream* log, nlohmann::ordered_json context);

  // The host's start of a game: the deal (options as the host gives them), State Ongoing, the end of the
  // deal phase. Logs the game line with policies.
  void StartGame(const std::vector<std::string>& policies, const MavoDealOptions& options = {});

  // Validates and applies the move on the table's state (a malformed move counts as refused).
  MoveOutcome Apply(const MavoMovesData& move);
  // The host's move when the turn runs out; the rules are meant to accept it.
  MoveOutcome ApplyTimeoutMove();

  bool Ongoing() const { return _game->State == BaseGameData::GameState::Ongoing; }
  // The seat whose last score-sheet entry is the highest (the round's winner); -1 before any scoring.
  int WinnerSeat() const;

  // Whether the move would be accepted now, tried on a copy.
  bool WouldAccept(const MavoMovesData& move);

  // The end line of the log: the final table (state, turn, hands, board and stack as card ids), the stake
  // and the pot, and for every player (in list order) its policy, score sheet, total, rank and the coins
  // the game pays it, as the players' own devices score the final state. A game abandoned unfinished has
  // no ranks and pays nothing.
  void LogGameEnd(const std::vector<std::string>& policies);

private:
  void LogLine(nlohmann::ordered_json line);

  std::unique_ptr<MavoGameData> _game;
  MavoGameDataManipulator _rules;
  CountingRandom _random;
  std::ostream* _log = nullptr;
  nlohmann::ordered_json _context = nlohmann::ordered_json::object();
};

// Card ids in a list's order.
nlohmann::ordered_json CardIDs(const std::vector<Card*>& cards);

}  // namespace sim
