#pragma once
// The host authority of a game. Present on every device, it acts only on the room's master client
// (the host; a single-player game runs in the service's offline mode with the device as host). It owns
// the authoritative state, seats joining players, fills the empty seats of a public game with computer
// players, starts the game and each round, runs the turn timer and the time-out move, validates every
// move players send, plays the computer seats (BaseMasterClientPacing.cpp) and publishes every change
// through the room session (UpdateGameDataInRoom, which sends only the changed keys).
//
// The host trusts no peer. Every room message reaches it with the sender the realtime service stamped
// (its user id, which is that member's in-game id); the handlers below check it:
//   - a move only for the sender's own, human seat, only in the sender's turn; an AI-kind move only
//     from this device, for the current seat, while no computer turn runs for it;
//   - "StartTheGame" only from a seated human of a waiting table (never re-deals a running game);
//   - leaving and playing again only for the sender itself, play again only once the game is over;
//   - a joining player's record is reset to a fresh human; a seat outside the table is refused.
// A refused message changes nothing and publishes nothing; it is logged. Malformed moves never raise
// out of the host (GameDataError is caught).
//
// Named delayed calls: "TurnTimeout", "AddNewAITimerTick", "StartTheFirstRoundOfGame".
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/Event.h"
#include "game/BaseAIMove.h"
#include "game/BaseGameClient.h"
#include "game/BaseGameData.h"
#include "game/BaseMoveValidationState.h"
#include "game/BaseMovesData.h"
#include "game/BasePreGameData.h"
#include "platform/engine/Component.h"
#include "platform/engine/Routine.h"

class BaseAIWrapper;
class BaseCompetitionMaster;
class BaseGameDataManipulator;
class BaseGameRulesProxy;
class BaseGameSettings;
class BaseLocalStorage;
class BaseTutorialMaster;
class NonHumanPlayerInfoGenerator;
class IPeltoTweener;
class SocialMaster;
namespace InfrMultiplayer {
class BaseMultiplayerMaster;
}
namespace platform {
class IRandomSource;
}

class BaseMasterClient : public platform::Component {
public:
  // Where a move handed to ClientMoveHandler comes from.
  enum class MoveOrigin {
    Player,        // a "MakeMove" that passed the sender checks
    ComputerTurn,  // the host's own computer-player pacing (or an accepted AI-kind request)
  };

  // ---- references (scene data); a null one is an absent component, its calls are skipped
  NonHumanPlayerInfoGenerator* NonHumanPlayerInfoGeneratorRef = nullptr;
  BaseLocalStorage* LocalStorageRef = nullptr;
  SocialMaster* SocialMasterRef = nullptr;
  BaseGameRulesProxy* BaseGameRulesProxyRef = nullptr;
  BaseGameDataManipulator* BaseGameDataManipulatorRef = nullptr;
  InfrMultiplayer::BaseMultiplayerMaster* MultiplayerMasterRef = nullptr;
  BaseGameSettings* BaseGameSettingsRef = nullptr;  // null: BaseGameSettings::Instance
  BaseAIWrapper* BaseAIWrapperRef = nullptr;
  BaseCompetitionMaster* CompetitionMasterRef = nullptr;
  BaseTutorialMaster* TutorialMasterRef = nullptr;
  const IPeltoTweener* PeltoTweenerRef = nullptr;      // null: no card tween ever runs
  platform::IRandomSource* RandomSourceRef = nullptr;  // null: the process-wide source

  // ---- pacing constants (seconds)
  const float MAX_EXECUTION_DELAY_TIME = 3.0f;
  const float MIN_EXECUTION_DELAY_TIME = 0.5f;
  const float MIN_AI_MOVE_DELAY = 0.7f;
  const float MAX_AI_MOVE_DELAY = 1.5f;
  static constexpr std::uint32_t TOPPED_OUT_UINT = 2147483648u;  // bit 31 alone
  // A catch-up after a long absence applies at most this many time-outs.
  static constexpr int MAX_CATCH_UP_TIMEOUTS = 1000;
  // A computer seat whose timed turn starts with this much time or less never moves.
  static constexpr float MIN_AI_TURN_TIME_SEC = 10.0f;

  Event<const BaseGameData&> EShowAdBetweenRounds;

  BaseMasterClient();
  ~BaseMasterClient() override;

  // ---- virtual slots, in order
  // Subscribes the handlers to the room session's events (once, never detached).
  virtual void Init();
  virtual void ResetClientsForNewGame();
  virtual void StartTheGameLocal(const BaseGameData* lastRoundGameData) = 0;  // the deal
  virtual void AllPlayersWantToPlayAgainInSameRoomLocal() = 0;
  virtual bool BecameMasterHandlerLocal(bool isNewGame) = 0;  // true: publish afterwards
  virtual void BecameNonMasterHandlerLocal() = 0;
  virtual void AddNewGameClientLocal() = 0;
  virtual void PopulateAIClientDataBogus(BaseGameClient& client, int matchmakingLevel);
  virtual void PopulateAIClientData(BaseGameClient& client, int matchmakingLevel);
  // A move that is already known to come from the seat's owner (or from the host's own computer turn).
  virtual void ClientMoveHandler(const BaseMovesData& move, MoveOrigin origin);
  virtual platform::Routine ExecuteAiMoves(std::vector<BaseAIMove> aiMoves, BaseGameClient* client);
  virtual float GetMinimalInitialDelay(const std::vector<BaseAIMove>& aiMoves, const BaseGameClient& client,
                                       const BaseGameData& gameData) = 0;
  virtual float GetAIMoveExecutionTime(const std::vector<BaseAIMove>& aiMoves, int index, const BaseGameClient& client,
                                       const BaseGameData& gameData) = 0;
  virtual std::unique_ptr<BaseMovesData> CreateLocalTimeoutMoveData();
  virtual std::unique_ptr<BaseMovesData> CreateLocalForfeitTurnMoveData();
  virtual std::unique_ptr<BaseMovesData> CreateTakeCardMoveData();
  // GameDataError from the rules (a malformed move) is caught here and reported as a refusal.
  virtual std::unique_ptr<BaseMoveValidationState> ValidateAndApplyMove(const BaseMovesData& movesData,
                                                                        bool slaveHasTimeOrMaster);
  virtual void SendMoveTimeEvent(const BaseMovesData& movesData) = 0;
  // Why a received move cannot be a move of this game at all (empty: it can); checked before the move
  // touches the state. The card game refuses a card together with a colour, and values off the table.
  virtual std::string MoveShapeError(const BaseMovesData& move) const;

  // ---- room session events (Init subscribes them). senderID: the in-game id the service stamped on
  // the message (the member's user id); a call made by this device carries its own PlayerInGameID.
  void MasterSwitched();
  void BecameMasterHandler(bool fromSwitchover);
  void BecameNonMasterHandler();
  // client: the entering member's record from its player properties; its ID must be the member's
  // stamped user id. The host copies only name, picture, level, platform, listing and requested seat.
  void PlayerConnectedHandler(const BaseGameClient& client);
  void PlayerDisconnectedHandler(const std::string& id);
  void GameStartReceived(const std::string& senderID);
  void PlayerActivelyDisconnectedHandler(const std::string& id, bool doDeletePrivateGame, const std::string& senderID);
  void PlayerWantsToPlayAgainInSameRoom(const std::string& id, const std::string& senderID);
  // "MakeMove": move is null when its text did not parse (logged and dropped).
  void MoveReceivedHandler(const BaseMovesData* move, const std::string& senderID);

  // ---- operations other components call
  void StopAllTimers();
  void SetPauseSingle(bool isPaused);
  void TurnTimeout();
  void ForceStartNextRound();
  void ReturnFromAdBetweenRounds();
  double TurnTimeRemainingSec() const;  // the room session's TurnTimeRemainingSec(_gameData)

  // ---- read access (tests, tools, the card game's hooks)
  BaseGameData* GameData() const { return _gameData.get(); }
  const BaseMoveValidationState* LastValidationState() const { return _validationState.get(); }
  bool TimersStopped() const { return _stopAllTimers; }
  bool ComputerTurnRunning() const { return _aiChain.has_value(); }

  // The shorter plan of a computer turn that needs more time than is left: the move flags as bits
  // (bit 31 always set, a leading 1, then one bit per move of the first 32) and the last cut point
  // whose running total of ExecutionTime is below timeRemaining (-1: none).
  struct ShorterPlan {
    std::uint32_t bits = 0;
    int cut = -1;
  };
  static ShorterPlan FindShorterPlan(const std::vector<BaseAIMove>& aiMoves, float timeRemaining);

protected:
  // ---- new game and seating
  void CreateNewGame(const BasePreGameData& preGameData);
  bool AddNewGameClient(std::unique_ptr<BaseGameClient> client);
  void ResetNewAITimerTick();
  void AddNewAITimerTick();
  void AddNewAIPlayer(int matchMakingLevel);
  void StartTheFirstRoundOfGame();
  // lastRoundGameData: null for a new game, else the finished round (the state itself).
  void StartTheGame(const BaseGameData* lastRoundGameData);

  // ---- turn cycle
  void StartTurnTimerAndAI();
  bool EndTurn();
  void TurnForfeit();
  void CheckMoveValidity(const BaseMovesData& move, MoveOrigin origin);
  void FinalizeValidMove();
  void Publish();

  // ---- computer turns (BaseMasterClientPacing.cpp)
  platform::Routine DelayedAIMove(std::uint64_t chainId);
  platform::Routine DoAITurn(int seat, bool addConfirmationMove, std::uint64_t chainId);
  // Starts a computer turn for the current seat unless one already runs for this turn.
  void StartComputerTurn(bool waitForTable, int seat);
  bool AnyTweensRunning() const;
  double Now() const;  // the game clock

  BaseGameSettings& Settings() const;
  platform::IRandomSource& Random() const;
  std::string LocalPlayerID() const;
  // The turn length of the state's turn-time index; 0 or less for an untimed game.
  int TurnLengthSec() const;
  bool IsTimedGame() const;

  std::unique_ptr<BaseGameData> _gameData;
  bool _stopAllTimers = false;
  std::unique_ptr<BaseMoveValidationState> _validationState;

private:
  struct AIChain {
    std::uint64_t id = 0;
    std::int32_t turnNum = 0;
    std::uint64_t roundGeneration = 0;
  };
  // Clears the computer-turn marker when the routine that holds it ends (however it ends).
  class AIChainGuard {
  public:
    AIChainGuard(BaseMasterClient* host, std::uint64_t id) : _host(host), _id(id) {}
    AIChainGuard(const AIChainGuard&) = delete;
    AIChainGuard& operator=(const AIChainGuard&) = delete;
    ~AIChainGuard();

  private:
    BaseMasterClient* _host;
    std::uint64_t _id;
  };
  bool IsChainCurrent(std::uint64_t chainId) const;

  void CatchUpMissedTimeouts();
  void ApplyTimeoutMove();
  // The one guard of the remote requests: logs and returns false when the sender is not as required.
  bool RefuseRequest(const std::string& what, const std::string& senderID, const std::string& reason) const;
  BaseGameClient* ClientByID(const std::string& id) const;
  BaseGameClient* ClientBySeat(std::int32_t seat) const;

  std::optional<AIChain> _aiChain;  // the computer turn being played, if any
  std::uint64_t _nextAIChainId = 1;
  std::uint64_t _roundGeneration = 0;  // raised at every deal
};
