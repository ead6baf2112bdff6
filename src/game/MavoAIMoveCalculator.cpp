#include "game/MavoAIMoveCalculator.h"

#include <algorithm>
#include <limits>

#include "game/GameDataError.h"
#include "game/MavoGameDataManipulator.h"
#include "game/MavoGameRulesProxy.h"

namespace {

using Special = Card::CardValue::SpecialCardTypes;
using Joker = Card::CardValue::JokerCardTypes;
using MoveType = BaseMovesData::MoveType;

constexpr std::int32_t kWorstScore = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kWinningScore = std::numeric_limits<std::int32_t>::max();

MavoMovesData MakeMove(MoveType type, std::int32_t seat, std::int32_t cardID, std::int32_t color) {
  MavoMovesData move;
  move.TypeOfMove = type;
  move.MoveMakingSeat = seat;
  move.TakeCardID = cardID;
  move.SelectedColor = color;
  return move;
}

struct Candidate {
  MavoMovesData move;
  bool turnEnding = false;
  std::shared_ptr<MavoGameData> state;
};

}  // namespace

std::shared_ptr<MavoGameData> MavoAIMoveCalculator::CloneGameData(const MavoGameData& src) {
  std::unique_ptr<BaseGameData> copy = src.Clone();
  auto* mavo = dynamic_cast<MavoGameData*>(copy.get());
  if (!mavo) throw GameDataError("the class factory made a game state of another game");
  copy.release();
  return std::shared_ptr<MavoGameData>(mavo);
}

std::vector<MavoMovesData> MavoAIMoveCalculator::GetMoves(const MavoGameData& tGameData) {
  _bestScore = kWorstScore;
  _currentMoveChain.clear();
  _bestMoves.clear();
  _bestResultingGameData.reset();
  iterationsCount = 0;
  const BaseGameClient* mover = tGameData.CurrentSeatClient();
  _moverID = mover ? mover->IDKey() : std::string();

  EvaluateAllMovesForCurrentHand(CloneGameData(tGameData));

  // The root is always scored first, so there is a best state.
  const MavoGameData& best = *_bestResultingGameData;
  if (best.CurrentTurnNum == tGameData.CurrentTurnNum) {
    const bool takeCards = best.MustPlayCard && best.State == tGameData.State;
    _bestMoves.push_back(MakeMove(takeCards ? MoveType::ConfirmMove : MoveType::PassMove, tGameData.CurrentSeat, -1, -1));
  }
  std::vector<MavoMovesData> plan = std::move(_bestMoves);
  _bestMoves.clear();
  return plan;
}

void MavoAIMoveCalculator::EvaluateAllMovesForCurrentHand(const std::shared_ptr<MavoGameData>& currentMoveGD) {
  if (++iterationsCount > MAX_ITERATIONS) return;
  CalculateTotalScore(currentMoveGD);

  const MavoGameData& node = *currentMoveGD;
  const std::int32_t seat = node.CurrentSeat;
  std::vector<Candidate> candidates;
  auto tryMove = [&](const MavoMovesData& move, const Card& movedCard) {
    // A card the placement rule refuses on this node would be refused on its copy too: skip the copy.
    MavoMoveValidationState placement;
    GameDataManipulatorRef->CheckValidCardPlacement(placement, node.MustPlayCard, node.CurrentColor,
                                                    node.TwoPlusCurrentSeqLen, movedCard, node);
    if (!placement.IsValid) return;
    Candidate candidate{move, false, CloneGameData(node)};
    try {
      MavoMoveValidationState result = GameDataManipulatorRef->ValidateAndApplyMove(*candidate.state, move, true);
      if (!result.IsValid) return;
      candidate.turnEnding = result.IsTurnEndingMove;
    } catch (const GameDataError&) {
      return;  // a state the rules cannot handle (no player at the seat): nothing to try here
    }
    candidates.push_back(std::move(candidate));
  };

  if (node.MustSelectColorToEndTurn) {
    const std::int32_t colors = MavoGameRulesProxy::RulesOf(static_cast<std::int32_t>(MavoGameData::GameRulesPresetTypes::Regular))
                                    .NUM_OF_COLORS;
    for (std::int32_t color = 0; color < colors; ++color)
      tryMove(MakeMove(MoveType::PlayerAction, seat, -1, color), MavoGameDataManipulator::MakeColorChoice(color));
  }
  if (node.CardAdditionAvalible || node.MustPlayCard) {
    // The derived hand lists cards in deck order; the search tries them in hand order.
    std::vector<const Card*> hand(node.CurrentPlayersHand->begin(), node.CurrentPlayersHand->end());
    std::stable_sort(hand.begin(), hand.end(), [](const Card* a, const Card* b) {
      return MavoGameDataManipulator::SortJokersColorNumeric(a, b) < 0;
    });
    for (const Card* card : hand) tryMove(MakeMove(MoveType::PlayerAction, seat, card->CardID, -1), *card);
  }

  for (const Candidate& candidate : candidates) {
    _currentMoveChain.push_back(candidate.move);
    if (candidate.turnEnding) CalculateTotalScore(candidate.state);
    else EvaluateAllMovesForCurrentHand(candidate.state);
    _currentMoveChain.pop_back();
  }
}

std::int32_t MavoAIMoveCalculator::CalculateScore(const MavoGameData& evalGameData, const std::string& moverID,
                                                  std::size_t chainLength) {
  // Once a move has ended the turn the current seat is the next player's; the hand that counts is still
  // the one the chain was played from.
  static const std::vector<Card*> kNoHand;
  auto entry = evalGameData.CardsByPlayerID.find(moverID);
  const std::vector<Card*>& hand = entry == evalGameData.CardsByPlayerID.end() ? kNoHand : entry->second;
  const Card* top = evalGameData.TopBoardCard;

  std::int32_t score = 10 * static_cast<std::int32_t>(chainLength);
  if (evalGameData.MustPlayCard) score -= 5;

  if (!top) {
    score -= 5;
  } else if (evalGameData.State != BaseGameData::GameState::Ongoing && hand.empty()) {
    return kWinningScore;  // the chain went out and ended the round
  } else {
    for (const Card* card : hand)
      if (card->Value.JokerMeaning == Joker::None && card->Value.NumericValue == top->Value.NumericValue) score += 1;
    const bool topOpensRun = (top->Value.JokerMeaning == Joker::None && top->Value.SpecialMeaning == Special::Mavo) ||
                             top->Value.JokerMeaning == Joker::SuperMavo;
    if (hand.size() >= 4 && topOpensRun) score -= 20;
    if (top->Value.JokerMeaning == Joker::None && top->Value.SpecialMeaning == Special::TwoPlus) score += 5;
  }

  for (const Card* card : hand) {
    const Card::CardValue& value = card->Value;
    if (value.JokerMeaning != Joker::None) {
      score += value.JokerMeaning == Joker::King ? 20 : 10;
      continue;
    }
    // The colour match and the action bonus count independently: an action card of the current colour
    // earns both.
    if (value.Color >= 0 && value.Color == evalGameData.CurrentColor) score += 1;
    if (value.SpecialMeaning != Special::None) score += 1;
    else score -= card->PointsVal();
  }
  return score;
}

void MavoAIMoveCalculator::CalculateTotalScore(const std::shared_ptr<MavoGameData>& evalGameData) {
  const std::int32_t score = CalculateScore(*evalGameData, _moverID, _currentMoveChain.size());
  if (score <= _bestScore) return;  // an equal score keeps the first chain found
  _bestScore = score;
  _bestMoves = _currentMoveChain;
  _bestResultingGameData = evalGameData;
}
