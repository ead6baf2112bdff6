#pragma once
// The online/offline switch of the room service's client. One change runs at a time; a request made
// during a change is remembered (only the latest) and carried out afterwards. A disconnection that
// nobody asked for switches to offline mode and raises ENetworkError.
#include <filesystem>
#include <string>

#include "core/Event.h"
#include "platform/engine/Component.h"
#include "platform/engine/Routine.h"
#include "platform/engine/RoutineHandle.h"
#include "platform/realtime/RealtimeClient.h"

class DatabaseMaster;
class BaseGameSettings;

namespace InfrMultiplayer {

class ConnectivityMaster : public platform::Component, public platform::realtime::RealtimeCallbacks {
public:
  enum class ConnectionStates { None = 0, Online = 1, Offline = 2, GoingOnline = 3, GoingOffline = 4, Error = 5 };

  // How many disconnect-and-reconnect passes the offline change makes when the client does not reach
  // the disconnected state; then it forces offline mode.
  static constexpr int MaxOfflineRetryPasses = 3;

  // ---- scene data
  std::string NetworkAppVersion;              // only clients of the same version meet
  DatabaseMaster* DatabaseMasterRef = nullptr;  // may be null: no backend id
  BaseGameSettings* GameSettingsRef = nullptr;  // null: BaseGameSettings::Instance
  platform::realtime::RealtimeClient* RealtimeClientRef = nullptr;  // set by the room session's Init
  // Where the device's realtime credential is kept; empty: the data folder's default.
  std::filesystem::path CredentialPath;

  // Raised after an unexpected disconnection, once offline mode is reached.
  Event<> ENetworkError;

  platform::realtime::DisconnectCause LastKnownDisconnectCause = platform::realtime::DisconnectCause::None;

  // Registers for the client's callbacks (called by BaseMultiplayerMaster::Init).
  void Init();

  bool IsReadyForOnlineOperations() const;
  bool IsReadyForOfflineOperations() const;

  // Started on this component; await the handle. timeout (seconds) bounds only the waiting of a
  // request that finds its mode reached or under way, or that is remembered for later; the change
  // itself is bounded by the settings' ConnectionTimeout.
  platform::RoutineHandle RequestOnlineState(bool online, std::string whereFrom, float timeout);
  platform::RoutineHandle DisconnectRoutine(float timeout);

  ConnectionStates ConnectionState() const { return _connectionState; }
  ConnectionStates PendingOnlineState() const { return _pendingOnlineState; }
  const std::string& PendingFrom() const { return _pendingFrom; }
  bool IsOnlineStateChangeRoutineRunning() const { return _isOnlineStateChangeRoutineRunning; }

  // ---- service callbacks
  void OnConnected() override;
  void OnDisconnected(platform::realtime::DisconnectCause cause) override;

private:
  platform::Routine RequestOnlineStateCR(bool online, std::string whereFrom, float timeout);
  platform::Routine GoOnline();
  platform::Routine GoOffline();
  platform::Routine DisconnectCR(float timeout);
  platform::Routine DisconnectedRoutine(platform::realtime::DisconnectCause cause);
  double Now() const;
  float ConnectionTimeout() const;
  bool ConnectUsingDatabaseID() const;
  void InstallCredential();

  ConnectionStates _connectionState = ConnectionStates::None;
  ConnectionStates _pendingOnlineState = ConnectionStates::None;
  std::string _pendingFrom;
  bool _isOnlineStateChangeRoutineRunning = false;
  bool _disconnectedFinished = false;
  bool _registered = false;
};

const char* ToString(ConnectivityMaster::ConnectionStates state);

}  // namespace InfrMultiplayer
