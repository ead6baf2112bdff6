#pragma once
// The player client: a scene component on every device (the host's included) that stands for the local
// player at the table. It turns every game state from the host into what the player sees and gets: it
// compares the state with the previous one, drives the 2D view and the 3D table with the flags, charges
// the entry fee when play begins and pays the reward at the end, leaves the game when the player was
// removed, and saves the state for re-entry. A move made on the table is applied at once to a private copy
// and sent to the host; the host's states are then taken as echoes until they count that move.
//
// States reach it from the room session (EGameDataChanged) and from itself after an own move. A room state
// that cannot be read (GameDataError, malformed text) is logged and dropped. Main thread only.
//
// Index: [constants] [scene data] [events] [hooks] [state reception] [moves] [fees and rewards]
//        [leaving and play again]
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/Event.h"
#include "game/BaseGameClient.h"
#include "game/BaseGameData.h"
#include "game/BaseMoveValidationState.h"
#include "game/BaseMovesData.h"
#include "platform/engine/Component.h"

class BaseCompetitionMaster;
class BaseGameDataComparer;
class BaseGameDataManipulator;
class BaseGameRulesProxy;
class BaseGameSettings;
class BaseGameStatsManager;
class IBaseGameView2D;
class IBaseGameView3D;
class BaseLocalStorage;
class IPopupView;
class IProfileStripView;
class DatabaseMaster;
class IDisconnectedAfter2UnplayedTurnsPopup;
class INoInternetInGamePopupView;
class PrivateSingleGameData;
class IRateUsView;
namespace InfrMultiplayer {
class BaseMultiplayerMaster;
}

class BaseSlaveClient : public platform::Component {
public:
  // ---- [constants] -----------------------------------------------------------------------------
  // Local-storage text: the room whose game last paid its reward; emptied when the next game begins.
  static constexpr std::string_view LAST_REWARDED_ROOM_NAME_KEY = "LastRewardedRoomName";
  // Local-storage text: the game (room name and game number in the room) whose entry fee was last charged.
  static constexpr std::string_view LAST_CHARGED_GAME_KEY = "LastChargedGame";
  static constexpr std::string_view FAIL_SAFE_LEAVE_GAME = "FailSafeLeaveGame";
  static constexpr double FailSafeLeaveGameDelaySec = 6;
  static constexpr std::string_view LEFT_ALONE_IN_LOBBY_FAIL_SAFE = "LeftAloneInLobbyFailSafe";
  static constexpr double LeftAloneInLobbyFailSafeDelaySec = 15;

  // ---- [scene data] ----------------------------------------------------------------------------
  // Null means the component is absent and its calls are skipped.
  IProfileStripView* ProfileStripViewRef = nullptr;
  BaseGameStatsManager* GameStatsManagerRef = nullptr;
  BaseLocalStorage* LocalStorageRef = nullptr;
  IBaseGameView2D* GameView2DRef = nullptr;
  IBaseGameView3D* GameView3DRef = nullptr;
  DatabaseMaster* DatabaseMasterRef = nullptr;
  InfrMultiplayer::BaseMultiplayerMaster* MultiplayerMasterRef = nullptr;
  BaseGameDataManipulator* BaseGameDataManipulatorRef = nullptr;
  BaseGameRulesProxy* BaseGameRulesProxyRef = nullptr;
  BaseGameSettings* BaseGameSettingsRef = nullptr;  // null: BaseGameSettings::Instance
  BaseCompetitionMaster* CompetitionMasterRef = nullptr;
  IRateUsView* RateUsViewRef = nullptr;
  INoInternetInGamePopupView* NoInternetInGamePopupViewRef = nullptr;
  IDisconnectedAfter2UnplayedTurnsPopup* DisconnectedAfter2UnplayedTurnsPopupRef = nullptr;

  // ---- [events] (the flow controller subscribes) -------------------------------------------------
  Event<bool, bool, bool> ELeaveGame;  // leaveActiveGame, deleteLastGameData, goToMainMenu
  Event<std::shared_ptr<BaseGameData>> EPlayAgain;            // a copy of the finished game
  Event<std::shared_ptr<BaseGameData>> EPlayAgainInSameRoom;  // a copy of the finished game
  Event<> EGotSignificantGameData;
  Event<> EStayInGame;

  BaseSlaveClient();
  ~BaseSlaveClient() override;

  // ---- [hooks] ---------------------------------------------------------------------------------
  // Once, by the start-up: makes the comparer and subscribes to the views, the room session and the
  // player-data master.
  virtual void Init();
  virtual bool ShouldSaveGameDataToLocalStorage() { return false; }
  // Fills the comparer from received and the previous state (_gameData, never null here).
  virtual void CompareGameDatas(const std::shared_ptr<BaseGameData>& receivedGameData);
  // A move made on the table; null when no game is running.
  virtual std::unique_ptr<BaseMoveValidationState> PlayerMoveHandler(const BaseMovesData& movesData);
  virtual void ChangeMovesDataBeforeTransmittingToMasterLocal(BaseMovesData& cloneMovesData,
                                                              const BaseGameData& postMoveGameData) = 0;
  // Runs after the comparison and before the client's own checks.
  virtual void GameDataChangedHandlerLocal(const BaseGameData& receivedGameData) = 0;
  virtual bool ShouldAddGameStartStat(const BaseGameData& gameData) = 0;
  virtual bool ShouldAddGameEndStat(const BaseGameData& gameData) = 0;
  virtual bool ShouldChargePlayerLocal(const BaseGameData& gameData) = 0;
  virtual void GameEnded(bool isWin, const BaseGameData& gameData);
  // Pays coins, XP and score once per room and game (the end-of-game values are already scored).
  virtual void RewardPlayer(BaseGameData& gameData);
  // The cards go back: the last state is handled again as a local copy.
  virtual void ShowMoveRejectedToPlayer(const BaseMoveValidationState& moveState);
  virtual void MoveSoundHandle(const BaseMovesData& movesData, const BaseMoveValidationState* moveState) = 0;
  virtual void PrivateGameCreated(const PrivateSingleGameData& singleGameData) = 0;

  // ---- [state reception] -----------------------------------------------------------------------
  void GameDataChangedHandlerFromNetwork();
  // postMoveGameData: the client's own copy after a local move; null for the room's state.
  void GameDataChangedHandler(std::shared_ptr<BaseGameData> postMoveGameData);
  void StartTheGame();
  void MyGameDataIsCorrectOnSwitchover();
  void ResetSlaveClient(bool fromFocusDisconnection);
  void SaveTimersData();

  // ---- [fees and rewards] ----------------------------------------------------------------------
  // The entry fee and the start bookkeeping, once per game.
  void ChargePlayer(const BaseGameData& gameData);

  // ---- [leaving and play again] ----------------------------------------------------------------
  void LeaveGameRequested(bool doPrompt);
  void LeaveGameConfirm();
  void LeaveGame(bool isPlayAgain);
  void FailSafeLeaveGame();
  void NoInternetPopupBackToMenu();
  void PlayAgain(bool stayInTheSameRoom);
  void DelayedPlayAgain(bool stayInTheSameRoom);
  void LeftAloneInLobbyFailSafe();
  void PlayAgainInSameRoomConfirmed();
  void PlayAgainInSameRoomDenied();
  void CancelFailSafeInvoke();

  // ---- read access (views, the flow, tests)
  std::shared_ptr<const BaseGameData> GameData() const { return _gameData; }
  const BaseGameDataComparer& Comparer() const { return *_gameDataComparer; }
  bool MoveEndedOnSlaveButNotOnMaster() const { return _moveEndedOnSlaveButNotOnMaster; }

protected:
  const std::string& MyID() const;
  BaseGameSettings& Settings() const;
  std::string CurrentRoomName() const;  // empty outside a room
  std::string LastRewardedRoomName() const;
  void SetLastRewardedRoomName(const std::string& roomName);
  BaseGameClient* MyClientIn(const BaseGameData* gameData) const;  // null when the state lacks me
  void ShowToast(const std::string& contentKey, std::optional<std::string> replacer = std::nullopt);
  void ShowPopupView(IPopupView* popup);
  void ClosePopupView(IPopupView* popup);

  std::shared_ptr<BaseGameData> _gameData;  // the last state handled ("previous"); null: no game shown
  bool _moveEndedOnSlaveButNotOnMaster = false;
  std::shared_ptr<BaseGameDataComparer> _gameDataComparer;
  // My client in the last received and the previous state; each keeps its state alive.
  std::shared_ptr<BaseGameClient> _myClientReceived;
  std::shared_ptr<BaseGameClient> _myClientPrevious;

private:
  // The handling of a state once it was obtained (steps after reading the room).
  void HandleGameData(std::shared_ptr<BaseGameData> received, bool isLocalCopy);
  void LeaveAndReport();  // LeaveGame(false), then EGotSignificantGameData
  bool RoomHoldsAGameState() const;  // the room's properties carry a state, readable or not
  void ShowPlayAgainNotices(const BaseGameData& previous, const BaseGameData& received);
  void ShowLeaverNotices(const BaseGameData& previous, const BaseGameData& received);
  void UpdateViews(const std::shared_ptr<BaseGameData>& previous, const std::shared_ptr<BaseGameData>& received,
                   bool isLocalCopy, bool& startNow);
  void AdoptAndSave(const std::shared_ptr<BaseGameData>& received, bool isLocalCopy);
  void ForgetGame();  // no game shown any more
  // Local-storage texts, kept in memory as well when there is no local storage.
  std::string ReadStoredText(std::string_view key, const std::string& fallback) const;
  void WriteStoredText(std::string_view key, const std::string& value, std::string& fallback);
  static std::string GameKey(const std::string& roomName, const BaseGameData& gameData);

  bool _inited = false;
  std::vector<EventSubscription> _subscriptions;
  std::string _lastRewardedRoomName;
  std::string _lastChargedGame;
};
