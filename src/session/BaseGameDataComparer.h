#pragma once
// What changed between the last game state a player client handled (previous, P) and the one it handles
// now (received, R), seen from the local player. One comparer is made per player client (through the class
// factory) and reused: Reset before every comparison, so the flags describe only the last pair, except
// IsMyTurn and SameDataObject, which keep their values until the next comparison sets them. The player
// client acts on the flags and hands them to the table views.
//
// Inconsistent pairs are not refused: they set ParseError and add a text to Errors, and the comparison goes
// on. The comparison only reads the two states and never fails on odd peer data (missing seats, unknown
// ids, empty client lists).
#include <memory>
#include <string>
#include <vector>

class BaseCompetitionMaster;
class BaseGameClient;
class BaseGameData;

class BaseGameDataComparer {
public:
  // What the comparison reads besides the two states.
  struct Context {
    std::string MyID;  // the local player's in-game id
    // An own move was applied here and sent, and the host's state has not caught up yet.
    bool MoveEndedOnSlaveButNotOnMaster = false;
    BaseCompetitionMaster* CompetitionMaster = nullptr;  // may be absent
  };

  bool GameStateChanged = false;
  bool MyClientExists = false;
  bool TurnNumberUpdated = false;
  bool MoveNumberUpdated = false;
  bool PlayerDataUpdated = false;  // the number of clients, or of clients not Inactive, differs
  bool PauseStatusUpdated = false;
  bool IAmMaster = false;
  bool IAmLowestSeat = false;
  bool MasterIDUpdated = false;
  // Set by the player client before the comparison: no previous state, or a re-entry.
  bool NoPreviousGameDataExists = false;
  bool IsMyTurn = false;
  bool IsFirstDataOfGameplay = false;  // play has just begun
  bool GameBoardShouldBeReset = false;
  bool WaitingForPlayersScreenShouldAppear = false;
  bool GameOverScreenShouldAppear = false;
  bool RoundOverScreenShouldAppear = false;
  bool PlayerShouldBeCharged = false;   // the regular entry fee applies (read by the views)
  bool PlayerShouldBeRewarded = false;  // the end-of-game reward is due
  bool IsGameEndedOnBothGameDatas = false;
  // R is the host's state that does not go beyond the own move this client already shows.
  bool IsEchoUpdateForLocalyInitiatedMove = false;
  // Set by the player client before the comparison: R is its own copy after a local move.
  bool IsLocalyInitiatedMove = false;
  // Never set by any comparison.
  bool GameIsInteractable = false;
  bool TimerDataUpdated = false;
  bool StartGameAvalible = false;
  bool HardUpdate = false;
  bool PlayAgainAvailable = false;
  bool ParseError = false;
  bool SameDataObject = false;
  std::vector<std::string> Errors;

  static constexpr const char* TURN_NUM_DECREASED_ERROR = "turn num decreased";
  static constexpr const char* CURRENT_PLAYER_CHANGED_ERROR = "turn number not updated, but current player is";

  virtual ~BaseGameDataComparer() = default;

  // Every flag false except IsMyTurn and SameDataObject; Errors emptied.
  virtual void Reset();
  // An independent copy of the flags (the views' arrangement routines read it over later frames, while the
  // client's own comparer moves on to the next state).
  virtual std::shared_ptr<BaseGameDataComparer> Clone() const;

  // The generic comparison; NoPreviousGameDataExists and IsLocalyInitiatedMove must be set before. previous
  // may be the same object as received (the first state).
  void CompareGameDatas(const BaseGameData& previous, const BaseGameData& received, const Context& context);

  // 25 lines "Label: True|False" joined by a line feed (IsMyTurn, PlayerShouldBeCharged, SameDataObject and
  // Errors are not printed).
  std::string ToString() const;

  // The client with the id in a state; null when absent or the id is empty.
  static BaseGameClient* ClientWithID(const BaseGameData& gameData, const std::string& id);
  static BaseGameClient* ClientAtSeat(const BaseGameData& gameData, int seat);

protected:
  void AddError(const std::string& error);
};
