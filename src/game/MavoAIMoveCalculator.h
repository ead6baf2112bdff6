#pragma once
// The computer player's search: a bounded depth-first enumeration of every chain of moves the rules engine
// accepts within the current turn, each chain played out on its own copy of the state and scored by one
// fixed heuristic. The plan is the best chain, closed by a take-cards or end-turn move where the chain
// leaves the turn open. Deterministic: the same state always gives the same plan, whatever the difficulty.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "game/MavoGameData.h"
#include "game/MavoMovesData.h"

class MavoGameDataManipulator;

class MavoAIMoveCalculator {
public:
  // Expansions per search, the root included; turn-ending states are scored without counting.
  static constexpr std::int32_t MAX_ITERATIONS = 300;

  MavoGameDataManipulator* GameDataManipulatorRef = nullptr;

  // The plan for tGameData.CurrentSeat; tGameData itself is never changed.
  std::vector<MavoMovesData> GetMoves(const MavoGameData& tGameData);

  // Figures of the last search, for tools.
  std::int32_t Expansions() const { return iterationsCount < MAX_ITERATIONS ? iterationsCount : MAX_ITERATIONS; }
  bool BudgetExhausted() const { return iterationsCount > MAX_ITERATIONS; }
  std::int32_t BestScore() const { return _bestScore; }

  // The heuristic for a state reached by a chain of chainLength moves of the player moverID. The hand
  // scored is always the mover's, also after a move that passed the turn on.
  static std::int32_t CalculateScore(const MavoGameData& evalGameData, const std::string& moverID, std::size_t chainLength);

  // A copy with its derived piles rebuilt (the clone finalizes it).
  static std::shared_ptr<MavoGameData> CloneGameData(const MavoGameData& src);

private:
  void EvaluateAllMovesForCurrentHand(const std::shared_ptr<MavoGameData>& currentMoveGD);
  void CalculateTotalScore(const std::shared_ptr<MavoGameData>& evalGameData);

  std::vector<MavoMovesData> _currentMoveChain;
  std::vector<MavoMovesData> _bestMoves;
  std::shared_ptr<MavoGameData> _bestResultingGameData;
  std::string _moverID;
  std::int32_t _bestScore = 0;
  std::int32_t iterationsCount = 0;
};
