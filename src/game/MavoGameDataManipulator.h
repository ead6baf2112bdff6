#pragma once
// The card game's rules engine: decides whether a move is allowed and applies it to a MavoGameData, and
// supplies the card game's part of ending a turn and a round, removing a player, final scoring and the
// shuffles. It keeps no state of its own.
//
// Every device runs these rules on the same data and must get the same result, so the order of checks and
// the flag arithmetic below are part of the protocol. The derived piles are read as they were before the
// move (the top card, the mover's hand still holding the card being placed); only the refill of the
// stack draws random numbers.
//
// A refused move changes nothing, with one exception: the forfeit of a leaving player whose hand is
// empty ends the game (State Ended) and is reported as refused.
#include <memory>
#include <string>
#include <vector>

#include "game/BaseGameDataManipulator.h"
#include "game/MavoGameData.h"
#include "game/MavoMoveValidationState.h"
#include "game/MavoMovesData.h"
#include "game/MavoRulesSet.h"

class BaseGameRulesProxy;

class MavoGameDataManipulator : public BaseGameDataManipulator {
public:
  // The payout of CalculateGameEndingScoring; none: MavoGameRulesProxy::Instance.
  const BaseGameRulesProxy* GameRulesProxyRef = nullptr;

  void Init() override {}

  // Through the class factory's validation result; GameDataError also for a state or move of another game.
  std::unique_ptr<BaseMoveValidationState> ValidateAndApplyMove(BaseGameData& gameData, const BaseMovesData& movesData,
                                                                bool slaveHasTimeOrMaster) override;
  // The same without the factory (the computer player's search and the benchmarks call it in bulk).
  MavoMoveValidationState ValidateAndApplyMove(MavoGameData& gameData, const MavoMovesData& move,
                                               bool slaveHasTimeOrMaster);

  void CheckGameOverAndFinalizeGameData(BaseGameData& gameData) override;
  bool LocalEndTurn(BaseGameData& gameData) override;
  bool LocalEndRound(BaseGameData& gameData) override;
  void RemoveClientFromGameLocal(BaseGameData& gameData, const std::string& id) override;
  void CalculateGameEndingScoring(BaseGameData& gameData) override;
  // Uniform shuffle onto the stack: the cards get Location and LocationAtStart Stack and positions of a
  // random permutation, and the list is sorted by position. Owner and MoveType stay.
  void ShuffleList(std::vector<Card>& cards) override;
  void ShuffleList(std::vector<Card*>& cards);
  // Orders the cards by a list of faces: a card takes the place of the first still free equal face of
  // order, or a place after all of them. Then as ShuffleList.
  void ShuffleByOrder(std::vector<Card>& cards, const std::vector<Card::CardValue>& order) override;
  bool IsGameOverForCurrentPlayer(BaseGameData& gameData) override;  // throws std::logic_error: not supported

  // The placement rule: fills IsValid and DebugError for placing movedCard (a colour choice is the card
  // MakeColorChoice gives). Changes nothing else.
  void CheckValidCardPlacement(MavoMoveValidationState& validState, bool mustPlayCard, int currentColor,
                               int twoPlusCurrentSeqLen, const Card& movedCard, const MavoGameData& gameData) const;
  // A SwitchColor, or a SuperMavo while CurrentColor is -1: a colour is owed before the turn can end.
  static bool CheckIfMustSelectColorToEndTurn(const Card& movedCard, const MavoGameData& gameData);
  // The colour after placing topCard: its own for a card without joker kind and for a colour choice, -1 for
  // a King, prevState for a SwitchColor or SuperMavo.
  static int CheckColorAfterMove(const Card& topCard, int prevState);
  // The round-over test: an active player's hand is empty and the round is not waiting for the answer to
  // a TwoPlus placed this turn.
  static bool CheckIfNoCardsLeft(const MavoGameData& gameData);
  // Ends an ongoing game when the current player holds no card and no TwoPlus chain is pending.
  static void CheckGameOver(MavoGameData& gameData);
  // Sorts with SortJokersColorNumeric and numbers the cards 0, 1, ... (after every move of the owner and
  // at the deal).
  static void SortPlayersHandAndAssignIndexes(std::vector<Card*>& hand);
  // Hand order, as a comparison (< 0: a first): jokers (SwitchColor, SuperMavo, King, then id) before the
  // others (colour, NumericValue, id); a missing card last.
  static int SortJokersColorNumeric(const Card* a, const Card* b);
  static const MavoRulesSet& GetCurrnetRulesSet(const MavoGameData& gameData);

  // The virtual card a colour choice stands for: id -1, the colour, no number, joker kind ColorSelectionMade.
  static Card MakeColorChoice(int selectedColor);

protected:
  void CurrentSeatChanged(BaseGameData& gameData) override;

private:
  void PassTurn(MavoGameData& gameData, BaseGameClient& mover, MavoMoveValidationState& result) const;
  void TakeCards(MavoGameData& gameData, BaseGameClient& mover, MavoMoveValidationState& result);
  void PlaceCard(MavoGameData& gameData, BaseGameClient& mover, const Card& movedCard, Card* deckCard,
                 MavoMoveValidationState& result) const;
  void RefillStackFromBoard(MavoGameData& gameData);
};
