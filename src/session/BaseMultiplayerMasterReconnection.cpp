// The room session when the connection drops, when the app loses and regains focus, and when the
// app starts with a saved game: get the client into the right mode, then re-enter the saved room or
// ask the flow to reset. Also whether the menus stay online.
#include <cmath>

#include "core/BaseGameSettings.h"
#include "core/BaseLocalStorage.h"
#include "platform/base/Log.h"
#include "session/BaseMultiplayerMaster.h"
#include "session/ConnectivityMaster.h"
#include "session/ports/BaseAnalyticsMaster.h"
#include "session/ports/IPopupManager.h"
#include "session/ports/IDisconnectedAfter2UnplayedTurnsPopup.h"
#include "session/ports/FacebookMaster.h"
#include "session/ports/INoInternetInGamePopupView.h"

namespace InfrMultiplayer {

using platform::Log;
using platform::NextFrame;
using platform::WaitForSeconds;
namespace rt = platform::realtime;

namespace {
// A tick is 100 nanoseconds, so 15 seconds are 150,000,000 ticks.
constexpr double kTicksPerSecond = 1e7;

void SendDebugEvent(const std::string& action, const std::vector<std::string>& keys,
                    const std::vector<std::string>& values) {
  if (BaseAnalyticsMaster::Instance) BaseAnalyticsMaster::Instance->SendDebugEvent(action, keys, values);
}

void ShowPopup(IPopupView* popup) {
  if (popup && IPopupManager::Instance) IPopupManager::Instance->ShowPopup(*popup, false);
}

void ClosePopup(IPopupView* popup) {
  if (popup && IPopupManager::Instance) IPopupManager::Instance->ClosePopup(*popup);
}

bool IsWaiting(const BaseGameData& gameData) {
  return gameData.State == BaseGameData::GameState::WaitingForPlayer ||
         gameData.State == BaseGameData::GameState::WaitingForReturningPlayers;
}
}  // namespace

// ---- network errors -------------------------------------------------------------------------------

void BaseMultiplayerMaster::Disconnection(bool isInGame) {
  // A drop during a game starts the recovery routine. In the menus there is no room to return to,
  // so only the rule for staying online is applied again.
  if (isInGame) {
    StartRoutine(DisconnectionWhileInOnlineGame());
  } else {
    SetConnectivityByFacebookAndGameState("Disconnection");
  }
}

platform::Routine BaseMultiplayerMaster::DisconnectionWhileInOnlineGame() {
  // Reconnection() subtracts this start time to report how long the outage lasted, and uses the
  // count to know that there was one.
  _disconnectionStartTime = Now();
  ++_disconnectionCount;
  SendDebugEvent("network_status", {"event", "disconnection_count"}, {"disconnection", std::to_string(_disconnectionCount)});
  if (NoInternetInGamePopup) {
    NoInternetInGamePopup->Fill(1);
    NoInternetInGamePopup->popupName = "NetworkErrorInGameAlert";
    ShowPopup(NoInternetInGamePopup);
  }
  // A negative timeout means no limit: the attempts go on for as long as a saved game exists.
  co_await ReconnectToGame(true, -1);
}

platform::RoutineHandle BaseMultiplayerMaster::ReconnectToGame(bool onlineGame, float timeout) {
  return StartRoutine(ReconnectToGameCR(onlineGame, timeout));
}

platform::Routine BaseMultiplayerMaster::ReconnectToGameCR(bool onlineGame, float timeout) {
  // TryReenteringSavedGameCR returns at once unless the state is None, so whatever a broken
  // attempt left behind has to be cleared before the reconnection leads there.
  _roomConnectionState = RoomConnectionState::None;
  _roomConnectionType = RoomConnectionType::CreateEmpty;
  if (onlineGame) {
    co_await ReconnectToOnlineGame(timeout);
  } else {
    co_await ReconnectToOfflineGame(timeout);
  }
}

platform::Routine BaseMultiplayerMaster::ReconnectToOnlineGame(float timeout) {
  // One recovery loop is enough, except when the running one has no limit and the new call brings
  // one. If -1 is running, a call with 10 goes ahead; if 10 is running, a call with -1 or 20
  // returns here.
  if (_isReconnectToOnlineGameRoutineRunning && !(timeout > 0 && _reconnectToOnlineGameRoutineTimeout <= 0)) co_return;
  _reconnectToOnlineGameRoutineTimeout = timeout;
  _isReconnectToOnlineGameRoutineRunning = true;
  // With a timeout of -1 this deadline lies one second in the past. That does no harm, because the
  // loop tests for a negative timeout first and the abort below asks for a positive one.
  const std::int64_t deadline = LocalNowTicks() + static_cast<std::int64_t>(static_cast<double>(timeout) * kTicksPerSecond);
  const float connectionTimeout = Settings().ConnectionTimeout;
  // The saved game is looked up again on each pass, since it can disappear during the wait; the
  // loop then ends without reconnecting.
  while (SavedGame() && !ReadyOnline() && (timeout < 0 || LocalNowTicks() < deadline)) {
    if (ConnectivityMasterRef) {
      co_await ConnectivityMasterRef->RequestOnlineState(true, "ReconnectToOnlineGame", connectionTimeout);
    } else {
      // Without a connectivity master nothing else in the loop suspends, so this wait is what
      // keeps it from blocking the frame.
      co_await NextFrame{};
    }
  }
  // If the saved game vanished before the deadline, neither branch runs and the routine just ends.
  if (SavedGame() && ReadyOnline()) {
    Reconnection();
  } else if (timeout > 0 && LocalNowTicks() >= deadline) {
    EAbortConnection(true, true, true);
  }
  _isReconnectToOnlineGameRoutineRunning = false;
  _reconnectToOnlineGameRoutineTimeout = 0;
}

// Unlike the online case this makes a single request and doesn't loop. The timeout is compared
// afterwards, so a request that fails quickly doesn't abort the game.
platform::Routine BaseMultiplayerMaster::ReconnectToOfflineGame(float timeout) {
  const double start = Now();
  if (SavedGame() && ConnectivityMasterRef)
    co_await ConnectivityMasterRef->RequestOnlineState(false, "ReconnectToOfflineGame", Settings().ConnectionTimeout);
  if (SavedGame() && ReadyOffline()) {
    Reconnection();
  } else if (timeout > 0 && Now() - start > timeout) {
    EAbortConnection(true, true, true);
  }
}

void BaseMultiplayerMaster::Reconnection() {
  // The start time is written together with the count, so a count of zero means there is no
  // interval to report, for instance when the app has just started with a saved game.
  if (_disconnectionCount > 0) {
    const double ms = std::nearbyint((Now() - _disconnectionStartTime) * 1000.0);  // halves to even
    SendDebugEvent("network_status", {"event", "time"}, {"reconnection", std::to_string(static_cast<std::int64_t>(ms))});
  }
  // Both popups are closed before anything is decided, so none of the exits below leaves one on
  // the screen.
  ClosePopup(NoInternetInGamePopup);
  ClosePopup(ReconnectingPopup);
  auto saved = SavedGame();
  if (!saved) {
    Log::Info("Reconnection no saved data. _roomConnectionType: ", ToString(_roomConnectionType), " ",
              ToString(_roomConnectionState));
    return;
  }
  const bool privateKind = saved->PlayersType == BaseGameData::GamePlayersType::Private ||
                           saved->PlayersType == BaseGameData::GamePlayersType::Invitational;
  // A game that has begun can be entered again, and so can a private or invitational one that is
  // still waiting for players. A public game that was only waiting is given up at the end of the
  // method.
  if (!IsWaiting(*saved) || privateKind) {
    const auto it = saved->ClientsByIDs.find(PlayerInGameID());
    // The saved record must still hold this player, and not as disqualified; otherwise there is no
    // seat to return to.
    if (it == saved->ClientsByIDs.end() || !it->second || it->second->Disqualified) {
      EAbortConnection(true, true, true);
      return;
    }
    TryReenteringSavedGame(false);
    return;
  }
  EAbortConnection(true, true, true);
}

// ---- re-entering a saved room ------------------------------------------------------------------------

bool BaseMultiplayerMaster::CheckValidReenter(bool bypassTime) const {
  auto saved = SavedGame();
  if (!saved || !saved->ClientsByIDs.contains(PlayerInGameID())) return false;
  // The bypass lifts only the time limit. A saved game that lists this player is required either
  // way.
  if (bypassTime) return true;
  const BaseGameSettings& settings = Settings();
  // Zero also stands when there is no local storage, so a missing time is treated like an
  // unreadable one.
  std::int64_t quitTicks = 0;
  if (LocalStorageRef) {
    try {
      quitTicks = std::stoll(LocalStorageRef->AbsoluteTimeOnQuitTicks());
    } catch (const std::exception&) {
      quitTicks = 0;  // an unreadable stored time counts as long ago
    }
  }
  // The difference is taken in integers, before the conversion to double can round it. A quit
  // 50,000,000 ticks ago gives 5 seconds, which a limit of 6 accepts and a limit of 5 refuses, as
  // the comparison is strict.
  const double seconds = static_cast<double>(LocalNowTicks() - quitTicks) / kTicksPerSecond;
  const double limit = saved->PlayersType == BaseGameData::GamePlayersType::Single
                           ? settings.TimeToRestartSinglePlayerGame
                           : settings.TimeToRestartFullyDisconnectedGame;
  return seconds < limit;
}

platform::RoutineHandle BaseMultiplayerMaster::TryReenteringSavedGame(bool bypassTimeLimit) {
  return StartRoutine(TryReenteringSavedGameCR(bypassTimeLimit));
}

platform::Routine BaseMultiplayerMaster::TryReenteringSavedGameCR(bool bypassTimeLimit) {
  _roomConnectionType = RoomConnectionType::ReenterSpecific;
  // Another attempt is in progress unless the state is None. ReconnectToGameCR clears it first for
  // that reason.
  if (_roomConnectionState != RoomConnectionState::None || !_client) co_return;
  auto saved = SavedGame();
  const bool valid = CheckValidReenter(bypassTimeLimit);
  // This decides only whether a refused player is told about it by a popup. It uses its own time
  // limit, separate from the one for re-entry, and stays false for single-player games.
  bool recentlyLeft = false;
  if (saved && saved->PlayersType != BaseGameData::GamePlayersType::Single && LocalStorageRef) {
    std::int64_t quitTicks = 0;
    try {
      quitTicks = std::stoll(LocalStorageRef->AbsoluteTimeOnQuitTicks());
    } catch (const std::exception&) {
    }
    recentlyLeft = static_cast<double>(LocalNowTicks() - quitTicks) / kTicksPerSecond <
                   Settings().TimeToNotifyTimeoutOfRestartFullyDisconnectedGame;
  }
  // The outcome is announced in both cases, before the connection state is touched, so a refused
  // re-entry leaves the state at None.
  EDisconnectedRoomStatus(valid);
  if (!valid) {
    if (recentlyLeft && DisconnectedAfter2UnplayedTurnsPopupRef) {
      DisconnectedAfter2UnplayedTurnsPopupRef->SendDisconnectedAfter2UnplayedTurnsPopupAnalytics(
          DisconnectedAfter2UnplayedTurnsScenario::TryReenteringSavedGame);
      ShowPopup(DisconnectedAfter2UnplayedTurnsPopupRef);
    }
    IsInvalidReenter();
    co_return;
  }
  const std::optional<std::string> savedName = LocalStorageRef ? LocalStorageRef->SavedRoomName() : std::nullopt;
  // Both ways back need the name: the online one joins the room by it and the single-player one
  // creates a room under it.
  if (!savedName || savedName->empty()) {
    Log::Warning("BaseMultiplayerMaster: a saved game without a saved room name cannot be re-entered");
    _roomConnectionType = RoomConnectionType::CreateEmpty;
    EAbortConnection(true, true, true);
    co_return;
  }
  const std::string roomName = *savedName;
  _roomConnectionState = RoomConnectionState::Join;
  // The saved record becomes this player's properties before the room is entered, because the host
  // reads them in OnPlayerEnteredRoom as soon as the player arrives.
  if (const auto it = saved->ClientsByIDs.find(PlayerInGameID()); it != saved->ClientsByIDs.end() && it->second)
    SetMyClientToCP(*it->second);
  // A one-time mark: DisconnectionTriggered() returns it and clears it.
  _disconnectionTriggered = true;
  const float connectionTimeout = Settings().ConnectionTimeout;

  if (saved->PlayersType == BaseGameData::GamePlayersType::Single) {
    if (ConnectivityMasterRef)
      co_await ConnectivityMasterRef->RequestOnlineState(false, "TryReenteringSavedGame 1", connectionTimeout);
    // If the client is in a room already, no join will follow to report it, so the joined handler
    // is called directly.
    if (InRoom()) {
      OnJoinedRoom();
    } else {
      _client->CreateRoom(roomName, _roomOptionsForSingle);
    }
    co_return;
  }

  if (ConnectivityMasterRef)
    co_await ConnectivityMasterRef->RequestOnlineState(true, "TryReenteringSavedGame 0", connectionTimeout);
  // The state was set to Join above. Without this reset, later attempts would stop at the guard at
  // the top.
  if (!ReadyOnline()) {
    _roomConnectionType = RoomConnectionType::CreateEmpty;
    _roomConnectionState = RoomConnectionState::None;
    co_return;
  }
  // Set again because the wait for the connection may have changed it, and before the join, so
  // that an answer finds the state it belongs to.
  _roomConnectionState = RoomConnectionState::Join;
  _client->JoinRoom(roomName);
  double start = Now();
  int retries = 0;
  for (;;) {
    // The wait ends as soon as the join is refused, confirmed or cancelled, or when the limit runs
    // out with the join still pending.
    while ((_roomConnectionState == RoomConnectionState::Join ||
            _roomConnectionState == RoomConnectionState::JoinPendingConfirmation) &&
           Now() - start < ReenterJoinLimitSec)
      co_await NextFrame{};
    if (_roomConnectionState == RoomConnectionState::RetryJoin) {
      co_await WaitForSeconds{ReenterRetryDelaySec};
      // The state can change during the delay. If it did, the loop looks at it afresh instead of
      // sending another join over it.
      if (_roomConnectionState != RoomConnectionState::RetryJoin) continue;
      // The first join doesn't count as a retry. With a maximum of 3 there are four joins in all,
      // and the fourth refusal gives the game up.
      if (++retries > MaxReenterRetries) {
        // The old actor of this user id never went away: give the game up instead of retrying for ever.
        Log::Warning("BaseMultiplayerMaster: re-entry of ", roomName, " still refused after ", MaxReenterRetries, " tries");
        LeaveRoom("TryReenteringSavedGame retries");
        EAbortConnection(true, true, true);
        co_return;
      }
      _roomConnectionState = RoomConnectionState::Join;
      _client->JoinRoom(roomName);
      // Each retry gets the full time limit of its own.
      start = Now();
      continue;
    }
    // None means that the attempt was ended elsewhere, InRoom that it succeeded. What remains is
    // mainly a join that ran out of time, and that room is left.
    if (_roomConnectionState == RoomConnectionState::None || _roomConnectionState == RoomConnectionState::InRoom) co_return;
    LeaveRoom("TryReenteringSavedGame");
    co_return;
  }
}

platform::RoutineHandle BaseMultiplayerMaster::TryReenteringGameOnAppStart() {
  return StartRoutine(TryReenteringGameOnAppStartCR());
}

platform::Routine BaseMultiplayerMaster::TryReenteringGameOnAppStartCR() {
  auto saved = SavedGame();
  // No saved game counts as online. ReconnectToOnlineGame then skips its loop, so such a start
  // doesn't force a connection.
  const bool online = !saved || saved->PlayersType != BaseGameData::GamePlayersType::Single;
  co_await ReconnectToGame(online, Settings().ConnectionTimeout);
}

// ---- focus ----------------------------------------------------------------------------------------------

void BaseMultiplayerMaster::OnFocusStateChanged(bool focusState) {
  if (!_inited) return;
  StartRoutine(OnFocusStateChangedRoutine(focusState));
}

platform::Routine BaseMultiplayerMaster::OnFocusStateChangedRoutine(bool focusState) {
  // SeatAtFirstAvailablePlaceCR polls this flag before it creates a room, so it must be current
  // before anything else here runs.
  _focusState = focusState;
  if (!focusState) {
    EFocusDisconnection();
    // A paused app can't answer the calls sent to the host, so the role goes to another member
    // while messages can still be sent.
    SetAnotherPlayerAsMaster();
    // What the handlers just published (a paused state, the master change) leaves before the freeze.
    if (_client) {
      _client->Service();
      _client->Flush();
    }
    co_return;
  }
  auto saved = SavedGame();
  if (!saved) {
    if (ConnectivityMasterRef) co_await ConnectivityMasterRef->RequestOnlineState(false, "SetApplicationFocus 1", 0);
    // A stored PRE_GAME_DATA setting holds the menu rule back, and the client then stays with the
    // offline request made above.
    const bool savedRequest = LocalStorageRef && LocalStorageRef->HasSetting(LocalStorageRef->PRE_GAME_DATA);
    if (!savedRequest && ConnectivityStateNeededByFacebookAndGameState())
      co_await SetConnectivityByFacebookAndGameState("SetApplicationFocus 1");
    co_return;
  }
  if (saved->PlayersType != BaseGameData::GamePlayersType::Single) {
    // Reconnection() closes this popup again, on success as well as on its aborts.
    ShowPopup(ReconnectingPopup);
    if (ConnectivityMasterRef) co_await ConnectivityMasterRef->RequestOnlineState(false, "SetApplicationFocus 0", 0);
    co_await ReconnectToGame(true, FocusReconnectLimitSec);
    co_return;
  }
  // A single-player game doesn't depend on the connection, so nothing is re-entered. Only the end
  // of a round needs an event on return.
  if (saved->State == BaseGameData::GameState::EndOfRound) EBackToFocusTournametEndOfRound();
}

void BaseMultiplayerMaster::SetAnotherPlayerAsMaster() {
  if (!IsMasterClient()) return;
  const rt::Room& room = *_client->CurrentRoom();
  // A lone host has nobody to hand over to and keeps the role.
  if (room.PlayerCount() < 2) return;
  const rt::Player* master = room.MasterClient();
  // The member after the current host takes over. The comparison below covers a next player who is
  // the host itself.
  const rt::Player* next = master ? master->Next() : nullptr;
  if (next && next != master) _client->SetMasterClient(*next);
  _client->Flush();
}

// ---- menu connectivity ----------------------------------------------------------------------------------

bool BaseMultiplayerMaster::ConnectivityStateNeededByFacebookAndGameState() const {
  // The same two conditions are written out as branches in
  // SetConnectivityByFacebookAndGameStateCR; a change to the rule must be made in both places.
  return Settings().RemainOnlineInMainMenu || (FacebookMasterRef && !FacebookMasterRef->UserID().empty());
}

platform::RoutineHandle BaseMultiplayerMaster::SetConnectivityByFacebookAndGameState(std::string whereFrom) {
  return StartRoutine(SetConnectivityByFacebookAndGameStateCR(std::move(whereFrom)));
}

platform::Routine BaseMultiplayerMaster::SetConnectivityByFacebookAndGameStateCR(std::string whereFrom) {
  if (!ConnectivityMasterRef) co_return;
  // The two online branches make the same request and differ only in the number in its label,
  // which tells from the label which condition applied. If neither holds, the client is asked to
  // go offline.
  if (Settings().RemainOnlineInMainMenu) {
    co_await NextFrame{};
    co_await ConnectivityMasterRef->RequestOnlineState(true, "SetConnectivityByFacebookAndGameState 0 from: " + whereFrom, 0);
  } else if (FacebookMasterRef && !FacebookMasterRef->UserID().empty()) {
    co_await NextFrame{};
    co_await ConnectivityMasterRef->RequestOnlineState(true, "SetConnectivityByFacebookAndGameState 1 from: " + whereFrom, 0);
  } else {
    co_await ConnectivityMasterRef->RequestOnlineState(false, "SetConnectivityByFacebookAndGameState 2 from: " + whereFrom, 0);
  }
}

}  // namespace InfrMultiplayer
