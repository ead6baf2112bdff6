/*
 * Switches the realtime client between online and offline mode, one change at a time, and falls
 * back to offline mode when an established connection is lost. Requests enter through
 * RequestOnlineState, whose routine waits for a change already going the same way, remembers an
 * opposite one, or runs GoOnline or GoOffline. Those two poll the client once per frame and settle
 * on Online, Offline or Error. The client's callbacks feed back through _disconnectedFinished,
 * which ends the waits early. Init must run first, since without it no callback arrives.
 */
#include "session/ConnectivityMaster.h"

#include "core/BaseGameSettings.h"
#include "core/DebugAndTest.h"
#include "core/PlayerData.h"
#include "platform/base/Log.h"
#include "platform/engine/Engine.h"
#include "platform/realtime/Credential.h"
#include "platform/realtime/ProtocolClient.h"
#include "session/BaseMultiplayerMaster.h"
#include "session/ports/BaseAnalyticsMaster.h"
#include "session/ports/DatabaseMaster.h"

namespace InfrMultiplayer {

using platform::Log;
using platform::NextFrame;
namespace rt = platform::realtime;

namespace {
// Uses slot 0 of the debug indicator: yellow while going online, green when online, magenta while
// dropping a connection, blue when there is none to drop, grey when offline and red on error.
void Indicator(float r, float g, float b, float a) { DebugAndTest::SetIndicatorColor(0, platform::toolkit::Color{r, g, b, a}); }
}  // namespace

const char* ToString(ConnectivityMaster::ConnectionStates state) {
  using S = ConnectivityMaster::ConnectionStates;
  switch (state) {
    case S::None: return "None";
    case S::Online: return "Online";
    case S::Offline: return "Offline";
    case S::GoingOnline: return "GoingOnline";
    case S::GoingOffline: return "GoingOffline";
    case S::Error: return "Error";
  }
  return "?";
}

void ConnectivityMaster::Init() {
  // The flag keeps a second Init from registering the callbacks twice. With a null client it stays
  // false, so a later Init can still register.
  if (RealtimeClientRef && !_registered) {
    RealtimeClientRef->AddCallbackTarget(this);
    _registered = true;
  }
}

double ConnectivityMaster::Now() const { return GetEngine().GetClock().Time(); }

// Without any settings the limit is 0, which leaves the polling loops below about one frame,
// because they compare with <=.
float ConnectivityMaster::ConnectionTimeout() const {
  const BaseGameSettings* settings = BaseGameSettings::Instance ? BaseGameSettings::Instance : GameSettingsRef;
  return settings ? settings->ConnectionTimeout : 0;
}

bool ConnectivityMaster::ConnectUsingDatabaseID() const {
  const BaseGameSettings* settings = GameSettingsRef ? GameSettingsRef : BaseGameSettings::Instance;
  return settings && settings->ConnectUsingDatabaseID;
}

bool ConnectivityMaster::IsReadyForOnlineOperations() const {
  if (!RealtimeClientRef || !RealtimeClientRef->IsConnectedAndReady() || RealtimeClientRef->OfflineMode()) return false;
  // Being connected is not enough: the state must fit the server. A client on the game server that
  // has not yet joined counts as not ready, so operations wait until the room is entered.
  const rt::ServerStage server = RealtimeClientRef->CurrentServer();
  const rt::ClientState state = RealtimeClientRef->State();
  return (server == rt::ServerStage::MatchmakingServer && state == rt::ClientState::ConnectedToMatchmaking) ||
         (server == rt::ServerStage::GameServer && state == rt::ClientState::Joined);
}

bool ConnectivityMaster::IsReadyForOfflineOperations() const {
  return RealtimeClientRef && RealtimeClientRef->IsConnectedAndReady() && RealtimeClientRef->OfflineMode();
}

platform::RoutineHandle ConnectivityMaster::RequestOnlineState(bool online, std::string whereFrom, float timeout) {
  return StartRoutine(RequestOnlineStateCR(online, std::move(whereFrom), timeout));
}

// The timeout limits only the waiting in cases 1 and 2; with 0 they return without waiting a
// frame. A change carried out in case 3 is bounded by the settings' ConnectionTimeout instead.
platform::Routine ConnectivityMaster::RequestOnlineStateCR(bool online, std::string whereFrom, float timeout) {
  const ConnectionStates requested = online ? ConnectionStates::Online : ConnectionStates::Offline;
  const ConnectionStates opposite = online ? ConnectionStates::Offline : ConnectionStates::Online;
  auto ready = [this, online] { return online ? IsReadyForOnlineOperations() : IsReadyForOfflineOperations(); };

  // 1: the mode is reached or under way: only wait for it.
  const bool underWay = online ? (_connectionState == ConnectionStates::Online || _connectionState == ConnectionStates::GoingOnline)
                               : (_connectionState == ConnectionStates::Offline || _connectionState == ConnectionStates::GoingOffline);
  if (underWay) {
    // A request for the mode being reached supersedes a remembered request for the other one.
    if (_pendingOnlineState == opposite) _pendingOnlineState = ConnectionStates::None;
    const double start = Now();
    while (Now() - start < timeout && !ready()) co_await NextFrame{};
    if (_pendingOnlineState == opposite) _pendingOnlineState = ConnectionStates::None;
    co_return;
  }

  // 2: another change runs: remember this one (only the latest).
  if (_isOnlineStateChangeRoutineRunning) {
    // A newer request overwrites the older one. For example, during GoingOnline an offline request
    // is stored here, and a following online request takes case 1 and erases it.
    _pendingOnlineState = requested;
    _pendingFrom = whereFrom;
    const double start = Now();
    // Both conditions are needed: the requested state must be reached and no further change may be
    // queued that would leave it again.
    while (Now() - start < timeout && !(_connectionState == requested && _pendingOnlineState == ConnectionStates::None))
      co_await NextFrame{};
    co_return;
  }

  // 3: carry out the change.
  _pendingOnlineState = ConnectionStates::None;
  // Set before the first suspension, so that requests arriving during the change are queued rather
  // than started beside it.
  _isOnlineStateChangeRoutineRunning = true;
  if (online) {
    co_await GoOnline();
  } else {
    co_await GoOffline();
  }

  // 6: finish, then the remembered request.
  _isOnlineStateChangeRoutineRunning = false;
  // The running flag is already cleared here; otherwise the remembered request would only queue
  // itself again. It starts as a routine of its own, and this one does not wait for it.
  if (_pendingOnlineState != ConnectionStates::None) {
    const bool pendingOnline = _pendingOnlineState == ConnectionStates::Online;
    RequestOnlineState(pendingOnline, "pending from " + _pendingFrom, 0);
  }
}

void ConnectivityMaster::InstallCredential() {
  // Only the protocol client takes a credential; any other implementation of the client is left as
  // it is.
  auto* protocolClient = dynamic_cast<rt::ProtocolClient*>(RealtimeClientRef);
  if (!protocolClient) return;
  const auto credential = CredentialPath.empty() ? rt::LoadOrCreateCredential() : rt::LoadOrCreateCredential(CredentialPath);
  if (credential) {
    protocolClient->SetCredential(*credential);
  } else {
    Log::Error("ConnectivityMaster: no realtime credential could be stored; the service will refuse this device");
  }
}

platform::Routine ConnectivityMaster::GoOnline() {
  _connectionState = ConnectionStates::GoingOnline;
  Indicator(1, 0.92156863f, 0.015686275f, 1);
  if (!RealtimeClientRef) {
    _connectionState = ConnectionStates::Error;
    Indicator(1, 0, 0, 1);
    co_return;
  }
  // Must precede the wait below, as readiness for online operations requires offline mode to be
  // off.
  RealtimeClientRef->SetOfflineMode(false);

  std::string userId = BaseMultiplayerMaster::PlayerInGameID();
  if (ConnectUsingDatabaseID() && DatabaseMasterRef) {
    if (const PlayerData* player = DatabaseMasterRef->Player(); player && !player->DatabaseID.empty()) {
      userId = player->DatabaseID;
      // Written back so that the in-game ID matches the ID the connection is authenticated with.
      BaseMultiplayerMaster::SetPlayerInGameID(userId);
    }
  }
  RealtimeClientRef->SetAuthUserId(userId);
  RealtimeClientRef->SetAppVersion(NetworkAppVersion);
  InstallCredential();
  RealtimeClientRef->Connect();

  const double start = Now();
  _disconnectedFinished = false;
  const float limit = ConnectionTimeout();
  while (!IsReadyForOnlineOperations() && Now() - start <= limit && !_disconnectedFinished) co_await NextFrame{};

  if (IsReadyForOnlineOperations()) {
    _connectionState = ConnectionStates::Online;
    Indicator(0, 1, 0, 1);
  } else {
    _connectionState = ConnectionStates::Error;
    Indicator(1, 0, 0, 1);
  }
}

platform::Routine ConnectivityMaster::GoOffline() {
  if (!RealtimeClientRef) {
    _connectionState = ConnectionStates::Error;
    Indicator(1, 0, 0, 1);
    co_return;
  }
  auto isDisconnected = [this] {
    const rt::ClientState state = RealtimeClientRef->State();
    return state == rt::ClientState::Disconnected || state == rt::ClientState::PeerCreated;
  };
  // A client in offline mode has no server connection to drop, so it skips the disconnect.
  const bool connected = !isDisconnected() && !RealtimeClientRef->OfflineMode();
  _connectionState = ConnectionStates::GoingOffline;
  if (connected) {
    Indicator(1, 0, 1, 1);
  } else {
    Indicator(0, 0, 1, 1);
  }
  // One start time covers the disconnect and the wait for offline mode. If disconnecting used up
  // the limit, readiness is checked once without further waiting.
  const double start = Now();
  const float limit = ConnectionTimeout();
  if (connected) {
    co_await DisconnectCR(limit);
    // Our client always reaches Disconnected in bounded time; the passes are capped all the same.
    for (int pass = 0; !isDisconnected() && pass < MaxOfflineRetryPasses; ++pass) {
      if (BaseAnalyticsMaster::Instance) BaseAnalyticsMaster::Instance->SendDebugEvent("ConnectivityOfflineBug", {}, {});
      RealtimeClientRef->Connect();
      co_await NextFrame{};
      co_await DisconnectCR(limit);
    }
  }
  RealtimeClientRef->SetOfflineMode(true);
  while (!IsReadyForOfflineOperations() && Now() - start <= limit) co_await NextFrame{};
  if (IsReadyForOfflineOperations()) {
    _connectionState = ConnectionStates::Offline;
    Indicator(0.5f, 0.5f, 0.5f, 1);
  } else {
    _connectionState = ConnectionStates::Error;
    Indicator(1, 0, 0, 1);
  }
}

platform::RoutineHandle ConnectivityMaster::DisconnectRoutine(float timeout) { return StartRoutine(DisconnectCR(timeout)); }

platform::Routine ConnectivityMaster::DisconnectCR(float timeout) {
  const double start = Now();
  // Reset before Disconnect, so that a callback raised during that call still ends the wait.
  _disconnectedFinished = false;
  if (RealtimeClientRef) RealtimeClientRef->Disconnect();
  while (!_disconnectedFinished && Now() - start <= timeout) co_await NextFrame{};
}

void ConnectivityMaster::OnConnected() { LastKnownDisconnectCause = rt::DisconnectCause::None; }

void ConnectivityMaster::OnDisconnected(rt::DisconnectCause cause) {
  // Set before the early returns, because a waiting routine needs it even when the component is
  // inactive.
  _disconnectedFinished = true;
  if (!IsActiveAndEnabled()) return;
  // A connection lost during a change is left to that change: GoOnline stops waiting and ends in
  // Error. No second routine starts, and the cause is not recorded.
  if (cause != rt::DisconnectCause::ClientRequest && _isOnlineStateChangeRoutineRunning) return;
  LastKnownDisconnectCause = cause;
  if (BaseAnalyticsMaster::Instance) BaseAnalyticsMaster::Instance->SendDisconnectionEvent(rt::ToString(cause));
  StartRoutine(DisconnectedRoutine(cause));
}

platform::Routine ConnectivityMaster::DisconnectedRoutine(rt::DisconnectCause cause) {
  // A disconnect the client asked for, such as the one in GoOffline, must not raise a network
  // error.
  if (cause == rt::DisconnectCause::ClientRequest) co_return;
  // Awaited so that subscribers hear of the error after the offline attempt, whether or not it
  // succeeded.
  co_await RequestOnlineState(false, "DisconnectedRoutine", 0);
  ENetworkError();
}

}  // namespace InfrMultiplayer
