#pragma once
// InfrMultiplayer::BaseMultiplayerMaster: the room session, the one component that talks to the room
// service. It owns the service client (and pumps it once a frame in Update), publishes the host's
// game state as room properties, keeps the local player's description in the player properties,
// turns the room's remote calls into events for the host and the player client, and runs the room
// life cycle: create, join, play-now matchmaking, refusal, leave, master hand-over, reconnection,
// re-entry of a saved room and focus changes. The card game's subclass is MavoMultiplayerMaster.
//
// Peer input is never trusted: every remote call is checked against the sender the service stamped
// (its "i" player property), master-targeted calls are dropped on a device that is not master, and a
// malformed argument is logged and dropped.
//
// Index: [constants] [scene data] [events] [life cycle] [transport] [reconnection] [clock] [internals]
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/Event.h"
#include "core/FriendsOnlineStatus.h"
#include "game/BaseGameClient.h"
#include "game/BaseGameData.h"
#include "game/BaseMovesData.h"
#include "game/BasePreGameData.h"
#include "game/IRoomClock.h"
#include "game/SerializedDictionary.h"
#include "platform/engine/Component.h"
#include "platform/engine/Routine.h"
#include "platform/engine/RoutineHandle.h"
#include "platform/realtime/RealtimeClient.h"
#include "session/RoomClock.h"

class BaseLocalStorage;
class BaseGameSettings;
class DatabaseMaster;
class FacebookMaster;
class PlayerData;
class IPopupView;
class INoInternetInGamePopupView;
class IDisconnectedAfter2UnplayedTurnsPopup;

namespace InfrMultiplayer {

class ConnectivityMaster;

class BaseMultiplayerMaster : public platform::Component,
                              public platform::realtime::RealtimeCallbacks,
                              public IRoomClock {
public:
  // ---- [constants] -----------------------------------------------------------------------------
  enum class RoomConnectionState { None = 0, Join = 1, JoinPendingConfirmation = 2, RetryJoin = 3, Create = 4, InRoom = 5 };
  enum class RoomConnectionType { CreateEmpty = 0, FirstAvalible = 1, JoinSpecific = 2, ReenterSpecific = 3, SinglePlayer = 4 };

  static constexpr std::string_view PLAYER_NAME_PREFIX = "PL_";
  static constexpr std::string_view ROOM_NAME_PREFIX = "RO_";
  static constexpr std::string_view PLAYER_PLATFORM_KEY = "p";
  static constexpr std::string_view WEB_PLATFORM_NAME = "WebGLPlayer";
  // The platform this build reports in its player properties.
  static constexpr std::string_view LOCAL_PLATFORM_NAME = BaseGameClient::DEVICE_PLATFORM_NAME;

  // The remote-call channel of the room session (the chat has its own).
  static constexpr std::string_view RPC_CHANNEL = "MultiplayerMaster";
  static constexpr std::string_view RPC_START_THE_GAME = "StartTheGame";
  static constexpr std::string_view RPC_MAKE_MOVE = "MakeMove";
  static constexpr std::string_view RPC_PLAYER_ACTIVELY_LEFT = "PlayerActivelyLeft";
  static constexpr std::string_view RPC_PLAY_AGAIN_IN_SAME_ROOM = "PlayerWantsToPlayAgainInSameRoom";
  static constexpr std::string_view RPC_YOUR_GAME_DATA_IS_CORRECT = "YourGameDataIsCorrect";
  static constexpr std::string_view RPC_APPLY_GAME_DATA_FROM_CLIENT = "ApplyGameDataFromClient";
  static constexpr std::string_view NO_GAME_DATA_MARK = "%";

  static constexpr std::string_view FAILSAFE_SET_MASTER_TO_LOCAL_PLAYER = "FailsafeSetMasterToLocalPlayer";
  static constexpr std::string_view FAILSAFE_BECOME_MASTER = "FailsafeBecomeMaster";

  // Time limits of the room life cycle (seconds, game clock).
  static constexpr double GetOnlineLimitSec = 6;
  static constexpr double FailsafeSetMasterDelaySec = 3;
  static constexpr double FailsafeBecomeMasterDelaySec = 5;
  static constexpr double JoinWaitLimitSec = 5;
  static constexpr double ConfirmLimitSec = 3;
  static constexpr double ExactSearchLimitSec = 5;
  static constexpr double RelaxedSearchLimitSec = 6;
  static constexpr double ReenterJoinLimitSec = 8;
  static constexpr double ReenterRetryDelaySec = 0.5;
  // Joins refused with 32746 that a re-entry repeats before it gives up (about 10 s).
  static constexpr int MaxReenterRetries = 20;
  static constexpr float FocusReconnectLimitSec = 15;
  // The service's code for a user who is already active in the room.
  static constexpr int USER_ALREADY_IN_ROOM = 32746;

  // ---- [scene data] ----------------------------------------------------------------------------
  BaseLocalStorage* LocalStorageRef = nullptr;
  BaseGameSettings* GameSettingsRef = nullptr;  // null: BaseGameSettings::Instance
  DatabaseMaster* DatabaseMasterRef = nullptr;
  FacebookMaster* FacebookMasterRef = nullptr;
  ConnectivityMaster* ConnectivityMasterRef = nullptr;
  INoInternetInGamePopupView* NoInternetInGamePopup = nullptr;
  IPopupView* ReconnectingPopup = nullptr;
  IDisconnectedAfter2UnplayedTurnsPopup* DisconnectedAfter2UnplayedTurnsPopupRef = nullptr;
  // The app-focus event (ApplicationFocusHelper::EOnFocusChanged); Init subscribes when it is set.
  Event<bool>* FocusChangedEventRef = nullptr;

  // The service client. The room session owns it and pumps it in Update.
  void SetRealtimeClient(std::unique_ptr<platform::realtime::RealtimeClient> client);
  platform::realtime::RealtimeClient* RealtimeClient() const { return _client.get(); }

  // ---- [events] --------------------------------------------------------------------------------
  // Subscribers: H = the host (BaseMasterClient), C = the player client (BaseSlaveClient), F = the flow.
  // Where a room message started the event, the last argument senderID is the "i" of the member
  // the service stamped as its sender (for the host's sender checks).
  Event<> EMasterSwitched;                        // H: the service reports a new master client
  Event<bool> EBecameMaster;                      // H: fromSwitchover
  Event<> EBecameNonMaster;                       // H
  Event<> EGameDataChanged;                       // C: room properties changed while InRoom
  Event<bool> EUnableToConnectToRoom;             // F: gameAlreadyStarted
  Event<bool> EDisconnectedRoomStatus;            // F: success
  Event<const std::string&> EGameStartReceived;   // H: senderID; "StartTheGame"
  // H: playerID, doDeletePrivateGame, senderID. playerID is the sender's own id (a call for another
  // id is dropped); doDeletePrivateGame is true only when this device sent the call to itself. From
  // a hand-over's leaver scan: the leaver's id (its own "pl" property) as both playerID and senderID.
  Event<const std::string&, bool, const std::string&> EPlayerActivelyDisconnected;
  Event<const std::string&, const std::string&> EPlayerWantsToPlayAgainInSameRoom;  // H: id (the sender's own), senderID
  Event<const std::string&> EPlayerDisconnected;  // H: the leaver's "i" (on the master)
  Event<> EYourGameDataIsCorrect;                 // C: the new host asks this device for its state
  Event<> EBackToFocusTournametEndOfRound;        // H
  Event<> EFocusDisconnection;                    // F
  Event<bool, bool, bool> EAbortConnection;       // F: leaveActiveGame, deleteLastGameData, goToMainMenu
  Event<const std::vector<FriendsOnlineStatus>&> EFriendsRecieved;  // never raised
  Event<> ELobbyChanged;                          // never raised
  Event<std::shared_ptr<BaseGameClient>> EPlayerConnected;  // H: on the master, a member entered
  // H: "MakeMove" on the master (never while a hand-over waits); moves is never null.
  Event<std::shared_ptr<BaseMovesData>, const std::string&> EMoveMode;

  BaseMultiplayerMaster();
  ~BaseMultiplayerMaster() override;

  // ---- [life cycle] ----------------------------------------------------------------------------
  void Init();
  bool IsInited() const { return _inited; }

  // "PL_" + the device's unique identifier, until SetPlayerInGameID replaces it.
  static const std::string& PlayerInGameID();
  static void SetPlayerInGameID(const std::string& id);

  std::string GenerateUniqueRoomName() const;
  virtual std::unique_ptr<BaseGameClient> CreateUpdatedPlayerProperties(
      const PlayerData* player, int seat, const std::optional<std::vector<std::string>>& competitionListing) const;

  // Entry routines, started on this component; callers may co_await the handle. Each starts only
  // from RoomConnectionState::None; the outcome shows as events (EBecameMaster(false), the
  // EGameDataChanged of a confirmed join, EUnableToConnectToRoom, EDisconnectedRoomStatus,
  // EAbortConnection) or as a return to None.
  platform::RoutineHandle CreateEmptyGame(std::shared_ptr<PlayerData> player, std::shared_ptr<BasePreGameData> preGameData,
                                          std::string roomName, bool clientInitNeeded);
  platform::RoutineHandle StartSinglePlayerGame(std::shared_ptr<PlayerData> player, std::shared_ptr<BasePreGameData> preGameData);
  platform::RoutineHandle JoinGame(std::shared_ptr<BasePreGameData> preGameData, int seatNum, std::shared_ptr<PlayerData> player);
  // Play now. Changes preGameData->GameValueIndex while it searches and always puts it back.
  platform::RoutineHandle SeatAtFirstAvailablePlace(std::shared_ptr<PlayerData> player,
                                                    std::shared_ptr<BasePreGameData> preGameData, int retryCounter);

  void LeaveRoom(const std::string& whereFrom);

  std::optional<std::string> GetRoomName() const;
  std::unique_ptr<BasePreGameData> GetRoomPreGameData() const;
  std::unique_ptr<BasePreGameData> GetLobbyGameData(const platform::realtime::PropertyTable& properties) const;

  bool InRoom() const;
  bool IsMasterClient() const;
  RoomConnectionState GetRoomConnectionState() const { return _roomConnectionState; }
  RoomConnectionType GetRoomConnectionType() const { return _roomConnectionType; }
  bool IsSwitchingMasters() const { return isSwitchingMasters; }

  // ---- [transport] -----------------------------------------------------------------------------
  // Host only (master client, in a room): writes the room properties whose values changed, deletes
  // the keys the state no longer writes, and adjusts seat limit and visibility.
  void UpdateGameDataInRoom(const BaseGameData& gameData);
  // The room's state, or null outside a room or when the properties hold no readable state.
  virtual std::unique_ptr<BaseGameData> GetRoomGameData() const;
  bool DeserializeRoomGameData(BaseGameData& gameData) const;
  std::unique_ptr<BaseGameClient> GetMyClientFromCP() const;
  void SetMyClientToCP(const BaseGameClient& client);
  std::vector<std::unique_ptr<BaseGameClient>> GetAllConnectedClients() const;
  std::map<std::string, std::string> GetClientIDToUserIDDict() const;

  // The in-game id of a room member: its "i", which must be the user id the service authenticated
  // (a member claiming another id is known by its user id); this device's own PlayerInGameID.
  static std::string InGameIDOf(const platform::realtime::Player& player);

  static platform::realtime::PropertyChanges CPDictToTable(const SerializedDictionary& dictionary);
  static SerializedDictionary CPDictToTable(const platform::realtime::PropertyTable& table);
  static SerializedDictionary GameClientToDict(const BaseGameClient& client);
  static SerializedDictionary PreGameDataToDict(const BasePreGameData& preGameData);

  // Senders (player client).
  void SendStartTheGame();
  void TransmitMoveToMaster(const BaseMovesData& moves);
  void ActivelyLeaveGame();
  void PlayPrivateAgain();
  // The answer to EYourGameDataIsCorrect; null when this device has no state.
  void ForceMyGameDataOnServer(const BaseGameData* gameData);

  // Reads the flag set by a re-entry and clears it.
  bool DisconnectionTriggered();

  void FailsafeBecomeMaster();
  void FailsafeSetMasterToLocalPlayer();

  // ---- [reconnection] --------------------------------------------------------------------------
  void Disconnection(bool isInGame);
  platform::RoutineHandle TryReenteringGameOnAppStart();
  platform::RoutineHandle TryReenteringSavedGame(bool bypassTimeLimit);
  bool CheckValidReenter(bool bypassTime) const;
  void Reconnection();
  platform::RoutineHandle ReconnectToGame(bool onlineGame, float timeout);
  platform::RoutineHandle SetConnectivityByFacebookAndGameState(std::string whereFrom);
  bool ConnectivityStateNeededByFacebookAndGameState() const;
  void OnFocusStateChanged(bool focusState);
  void SetAnotherPlayerAsMaster();
  std::int32_t DisconnectionCount() const { return _disconnectionCount; }

  // ---- [clock] ---------------------------------------------------------------------------------
  // Room-clock seconds (RoomClock): the service's network time while it is valid (> 1000), carried
  // forward on the device's clock while it is not; the device's clock itself when useLocalTime is set.
  double GetServerTimeSec(bool useLocalTime) const override;
  const RoomClock& GetRoomClock() const { return _roomClock; }
  RoomClock& GetRoomClock() { return _roomClock; }  // tools and tests may replace its time sources
  // Seconds left in the current turn; 0 without a state.
  virtual float TurnTimeRemainingSec(const BaseGameData* gameData) const;

  // ---- service callbacks
  void OnLeftRoom() override;
  void OnMasterClientSwitched(const platform::realtime::Player& newMaster) override;
  void OnCreateRoomFailed(int code, const std::string& message) override;
  void OnJoinRoomFailed(int code, const std::string& message) override;
  void OnRoomListUpdate() override {}
  void OnJoinedRoom() override;
  void OnPlayerEnteredRoom(const platform::realtime::Player& player) override;
  void OnPlayerLeftRoom(const platform::realtime::Player& player) override;
  void OnJoinRandomFailed(int code, const std::string& message) override;
  void OnRoomPropertiesUpdate(const platform::realtime::PropertyChanges& changed) override;
  void OnFriendListUpdate() override {}
  bool OnRpc(const platform::realtime::RpcCall& call) override;

protected:
  // Called when a saved room may not be re-entered.
  virtual void IsInvalidReenter() = 0;
  // Reads a "MakeMove" argument; null (logged) when it is not a move record.
  virtual std::unique_ptr<BaseMovesData> GetMovesDataLocal(const std::string& text) const;
  // Whether a state handed over by the current player may replace the room's: the same players on
  // the same seats, the same kind of game, and no turn earlier than the room's. The card game adds
  // its deck check.
  virtual bool IsAcceptableHandOverState(const BaseGameData& received, const BaseGameData& room) const;

  void Update() override;
  void OnDestroy() override;

  // The receivers of the room's remote calls.
  void StartTheGame(const std::string& senderID);
  void MakeMove(const std::string& text, const std::string& senderID);
  void PlayerActivelyLeft(const std::string& playerID, bool doDeletePrivateGame, const platform::realtime::Player& sender);
  void PlayerWantsToPlayAgainInSameRoom(const std::string& playerID, const std::string& senderID);
  void YourGameDataIsCorrect(const std::string& playerID, const platform::realtime::Player& sender);
  // texts null: a local take-over.
  void ApplyGameDataFromClient(const std::vector<std::string>* texts, const platform::realtime::Player* sender);

  void RefuseConnection(bool gameAlreadyStarted);
  void ShowDebugErrMSg(const std::string& title, int code, const std::string& message);

private:
  // The focus event is process-wide and may outlive this component.
  EventSubscription _focusChanged;
  // ---- [internals]
  platform::Routine CreateEmptyGameCR(std::shared_ptr<PlayerData> player, std::shared_ptr<BasePreGameData> preGameData,
                                      std::string roomName, bool clientInitNeeded);
  platform::Routine StartSinglePlayerGameCR(std::shared_ptr<PlayerData> player, std::shared_ptr<BasePreGameData> preGameData);
  platform::Routine JoinGameCR(std::shared_ptr<BasePreGameData> preGameData, int seatNum, std::shared_ptr<PlayerData> player);
  platform::Routine SeatAtFirstAvailablePlaceCR(std::shared_ptr<PlayerData> player, std::shared_ptr<BasePreGameData> preGameData,
                                                int retryCounter);
  platform::Routine OnCustomRoomPropertiesChangedCR();
  platform::Routine TryReenteringSavedGameCR(bool bypassTimeLimit);
  platform::Routine TryReenteringGameOnAppStartCR();
  platform::Routine ReconnectToGameCR(bool onlineGame, float timeout);
  platform::Routine ReconnectToOnlineGame(float timeout);
  platform::Routine ReconnectToOfflineGame(float timeout);
  platform::Routine DisconnectionWhileInOnlineGame();
  platform::Routine SetConnectivityByFacebookAndGameStateCR(std::string whereFrom);
  platform::Routine OnFocusStateChangedRoutine(bool focusState);
  platform::Routine GetOnline(std::string label, bool online);

  // Whether the room state held by the client would accept this device (the confirmation's rule).
  bool RoomAcceptsLocalPlayer(bool* clientFound, BaseGameClient::ClientState* clientState) const;
  void SetLocalPlayerProperties(const PlayerData* player, int seat, const std::optional<std::vector<std::string>>& listing);
  const platform::realtime::Player* MemberWithInGameID(const std::string& id) const;
  static bool ReadsTrue(const platform::realtime::PropertyTable& properties, std::string_view key);
  void SendRpc(std::string_view method, platform::realtime::RpcTarget target, platform::realtime::RpcArgs args);
  void ArmFailsafe(std::string_view name, double delay, void (BaseMultiplayerMaster::*call)());
  BaseGameSettings& Settings() const;
  double Now() const;                  // game clock
  std::int64_t LocalNowTicks() const;  // local date-time, 100 ns ticks
  bool ReadyOnline() const;
  bool ReadyOffline() const;
  std::shared_ptr<BaseGameData> SavedGame() const;
  bool IsOnNameServer() const;

  std::unique_ptr<platform::realtime::RealtimeClient> _client;
  RoomConnectionState _roomConnectionState = RoomConnectionState::None;
  RoomConnectionType _roomConnectionType = RoomConnectionType::CreateEmpty;
  platform::realtime::RoomOptions _roomOptionsForNewRooms;
  platform::realtime::RoomOptions _roomOptionsForSingle;
  static std::string _playerInGameID;
  bool _busy = false;
  platform::RoutineHandle _propsChangedCRPointer;
  bool _focusState = true;
  bool _inited = false;

  bool isSwitchingMasters = false;
  std::string _switchingAskedID;  // the id named in the hand-over's "YourGameDataIsCorrect"
  std::optional<platform::realtime::PropertyChanges> _lastRoomPropsInQueue;
  RoomClock _roomClock;
  bool _disconnectionTriggered = false;

  std::int32_t _disconnectionCount = 0;
  double _disconnectionStartTime = 0;
  bool _isReconnectToOnlineGameRoutineRunning = false;
  float _reconnectToOnlineGameRoutineTimeout = 0;
};

const char* ToString(BaseMultiplayerMaster::RoomConnectionState state);
const char* ToString(BaseMultiplayerMaster::RoomConnectionType type);

}  // namespace InfrMultiplayer
