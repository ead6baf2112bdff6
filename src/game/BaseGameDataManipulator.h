#pragma once
// The one way every change of a game state is made: the generic turn mechanics (ending a turn with the
// inactive-player rule and the next-seat search, ending a round, removing a player, the turn end time)
// and the hooks the card game's rules engine fills in (MavoGameDataManipulator).
//
// The host applies moves to the authoritative state, each player client to a private copy, the computer
// player to search copies: they all run this code and must agree, so nothing here keeps per-game state.
// Every operation expects a state whose derived data is current (FinalizeAction after any change).
#include <memory>
#include <string>
#include <vector>

#include "game/BaseGameData.h"
#include "game/BaseMoveValidationState.h"
#include "game/BaseMovesData.h"
#include "game/Card.h"
#include "game/IRoomClock.h"
#include "platform/crypto/RandomSource.h"

class BaseGameSettings;

class BaseGameDataManipulator {
public:
  // Reads TurnsToKickInactivePlayer, AvailableSeats, RoundStructure, TimeBetweenRounds and the turn-time
  // table. Null: the published settings object (BaseGameSettings::Instance).
  const BaseGameSettings* BaseGameSettingsRef = nullptr;
  // The room session's clock (its BaseMultiplayerMasterRef). The host and the player client set it to their
  // room session at Init when the scene left it unset; a manipulator without one (the computer player's
  // search copies) counts turn ends from 0.
  const IRoomClock* RoomClockRef = nullptr;
  platform::IRandomSource* RandomSourceRef = nullptr;  // none: the process-wide source
  // Set by the host only around a catch-up time-out: the next turn end counts from the previous one.
  bool TimeAdditionIsRelativeToPreviousTurn = false;

  virtual ~BaseGameDataManipulator() = default;

  // Hooks, in slot order.
  virtual void Init() = 0;
  // Validates the move and, when valid, applies it; a turn-ending move ends the turn through EndTurn.
  // slaveHasTimeOrMaster: the caller is the host, or a player whose turn is untimed or has time left.
  // Malformed moves (no player at the seat, a card id outside the deck, a card and a colour at once)
  // throw GameDataError; callers handling peer data must catch it.
  virtual std::unique_ptr<BaseMoveValidationState> ValidateAndApplyMove(BaseGameData& gameData,
                                                                        const BaseMovesData& movesData,
                                                                        bool slaveHasTimeOrMaster) = 0;
  virtual void CheckGameOverAndFinalizeGameData(BaseGameData& gameData) = 0;
  virtual bool LocalEndTurn(BaseGameData& gameData) = 0;   // true: the round ended with this turn
  virtual bool LocalEndRound(BaseGameData& gameData) = 0;  // true: the game is over
  virtual void RemoveClientFromGameLocal(BaseGameData& gameData, const std::string& id) = 0;
  virtual void CalculateGameEndingScoring(BaseGameData& gameData) = 0;
  virtual void ShuffleList(std::vector<Card>& cards) = 0;
  virtual void ShuffleByOrder(std::vector<Card>& cards, const std::vector<Card::CardValue>& order) = 0;
  virtual bool IsGameOverForCurrentPlayer(BaseGameData& gameData) = 0;

  // Ends the current turn (or the deal phase, CurrentTurnNum < 0) and starts the next one. True when an
  // inactive human of a public game was turned into a computer player by this call.
  bool EndTurn(BaseGameData& gameData);
  // Marks a player as gone (kept as Inactive during play, dropped in a waiting room). True when the game
  // ended because of it; an unknown id changes nothing.
  bool RemoveClientFromGame(BaseGameData& gameData, const std::string& id);
  void EndRound(BaseGameData& gameData);
  // A negative addition means one full turn of the state's turn-time index.
  void SetTurnEndTime(BaseGameData& gameData, float timeAdditionSec);

  // Moves CurrentSeat to the next seat in TurnOrder whose player is neither Inactive nor Disqualified; the
  // seat itself is the last candidate. False, with the seat kept, when no seat qualifies.
  bool AdvanceToNextSeat(BaseGameData& gameData) const;

  platform::IRandomSource& Random() const { return RandomSourceRef ? *RandomSourceRef : platform::CurrentRandom(); }
  const BaseGameSettings& Settings() const;

protected:
  // The turn passed to another seat: the derived data that follows the current seat must be rebuilt.
  virtual void CurrentSeatChanged(BaseGameData& gameData) { gameData.FinalizeAction(); }
};
