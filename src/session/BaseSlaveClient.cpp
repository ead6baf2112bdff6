/*
 * Runs the player's side of a hosted game: it takes room states and own moves, compares them with
 * the state it holds, and lets the resulting flags drive fees, rewards, notices, screens and the
 * local save. Both sources meet in GameDataChangedHandler: a network event makes it fetch the
 * room's state, while a move is first applied to a clone, handed in as a local copy and then sent
 * to the host. HandleGameData works in a fixed order of comparing, leave checks, charging,
 * rewarding, drawing and adopting, so _gameData normally stays the earlier state until near the
 * end. The comparer's flags, _moveEndedOnSlaveButNotOnMaster and the stored room keys are shared
 * between passes and keep echoes and repeats from acting twice.
 */
#include "session/BaseSlaveClient.h"

#include <exception>
#include <string>
#include <utility>

#include "core/BaseGameSettings.h"
#include "core/BaseLocalStorage.h"
#include "core/DebugAndTest.h"
#include "game/BaseGameDataManipulator.h"
#include "game/BaseGameRulesProxy.h"
#include "game/BaseGlobalClassFactory.h"
#include "game/BasePreGameData.h"
#include "game/GameDataError.h"
#include "platform/base/Log.h"
#include "platform/engine/Engine.h"
#include "session/BaseGameDataComparer.h"
#include "session/BaseMultiplayerMaster.h"
#include "session/ports/BaseAnalyticsMaster.h"
#include "session/ports/BaseCompetitionMaster.h"
#include "session/ports/BaseGameStatsManager.h"
#include "session/ports/IBaseGameView2D.h"
#include "session/ports/IBaseGameView3D.h"
#include "session/ports/IPopupManager.h"
#include "session/ports/IProfileStripView.h"
#include "session/ports/DatabaseMaster.h"
#include "session/ports/IDisconnectedAfter2UnplayedTurnsPopup.h"
#include "session/ports/INoInternetInGamePopupView.h"
#include "session/ports/IRateUsView.h"

// [SECTION] set-up, [SECTION] state reception, [SECTION] moves, [SECTION] fees and rewards,
// [SECTION] leaving and play again

namespace {
using GameState = BaseGameData::GameState;
using PlayersType = BaseGameData::GamePlayersType;
using ClientState = BaseGameClient::ClientState;
using Moment = BaseAnalyticsMaster::GameAnalyticsMoment;
using Screen = IBaseGameView2D::GameScreenName;

// Both kinds follow the same rules here for kicks, leaver notices and staying in the room for
// another game.
bool IsPrivateOrInvitational(const BaseGameData& gameData) {
  return gameData.PlayersType == PlayersType::Private || gameData.PlayersType == PlayersType::Invitational;
}

// Analytics is optional: with no instance the event is dropped. A null game is passed on as it is,
// which happens when the player leaves with no state held.
void SendGameEvent(const BaseGameData* gameData, Moment moment) {
  if (BaseAnalyticsMaster::Instance) BaseAnalyticsMaster::Instance->SendGameEvent(gameData, moment);
}
}  // namespace

// ---- [SECTION] set-up --------------------------------------------------------------------------

BaseSlaveClient::BaseSlaveClient() : _gameDataComparer(std::make_shared<BaseGameDataComparer>()) {}
BaseSlaveClient::~BaseSlaveClient() = default;

// Call this after the view, network and database references are set. A reference that is null now
// gets no subscription, and a later call returns at once without attaching it.
void BaseSlaveClient::Init() {
  if (_inited) return;
  _inited = true;
  // The constructor already installed a generic comparer, so _gameDataComparer stays usable when
  // the factory returns nothing, and the other methods can dereference it without a check.
  if (auto comparer = BaseGlobalClassFactory::Get().CreateGameComparer())
    _gameDataComparer = std::move(comparer);
  else
    platform::Log::Error("BaseSlaveClient: the class factory made no comparer; using the generic one");

  // Attached for the client's lifetime; the tokens detach when the client goes away first.
  auto keep = [this](EventSubscription subscription) { _subscriptions.push_back(std::move(subscription)); };
  if (GameView2DRef) {
    keep(GameView2DRef->EMoveMade.Attach([this](const BaseMovesData& move) { PlayerMoveHandler(move); }));
    keep(GameView2DRef->EStartTheGameClicked.Attach([this] { StartTheGame(); }));
    keep(GameView2DRef->EPlayAgainClicked.Attach([this](bool stay) { PlayAgain(stay); }));
    keep(GameView2DRef->ELeaveRequested.Attach([this](bool doPrompt) { LeaveGameRequested(doPrompt); }));
  }
  if (NoInternetInGamePopupViewRef)
    keep(NoInternetInGamePopupViewRef->EBackToMenuPressed.Attach([this] { NoInternetPopupBackToMenu(); }));
  // Moves from the 3D table take the same path as those from the 2D view. The validation result is
  // dropped in both handlers because PlayerMoveHandler itself reacts to a refusal.
  if (GameView3DRef)
    keep(GameView3DRef->EMoveMade.Attach([this](const BaseMovesData& move) { PlayerMoveHandler(move); }));
  if (MultiplayerMasterRef) {
    keep(MultiplayerMasterRef->EGameDataChanged.Attach([this] { GameDataChangedHandlerFromNetwork(); }));
    keep(MultiplayerMasterRef->EYourGameDataIsCorrect.Attach([this] { MyGameDataIsCorrectOnSwitchover(); }));
  }
  if (DatabaseMasterRef)
    keep(DatabaseMasterRef->EPrivateGameCreated.Attach(
        [this](const PrivateSingleGameData& singleGameData) { PrivateGameCreated(singleGameData); }));
}

const std::string& BaseSlaveClient::MyID() const { return InfrMultiplayer::BaseMultiplayerMaster::PlayerInGameID(); }

// Injected settings win over the global instance. Having neither throws, so callers can use the
// reference without testing it.
BaseGameSettings& BaseSlaveClient::Settings() const {
  if (BaseGameSettingsRef) return *BaseGameSettingsRef;
  if (!BaseGameSettings::Instance) throw std::logic_error("BaseSlaveClient: no game settings");
  return *BaseGameSettings::Instance;
}

// An empty name means no session or no room. RewardPlayer and GameEnded test for it before they
// compare names.
std::string BaseSlaveClient::CurrentRoomName() const {
  if (!MultiplayerMasterRef) return {};
  return MultiplayerMasterRef->GetRoomName().value_or(std::string());
}

// Storage wins whenever it is present; the in-memory value is read only without storage, which
// keeps the once-per-game guards working for as long as this client lives.
std::string BaseSlaveClient::ReadStoredText(std::string_view key, const std::string& fallback) const {
  return LocalStorageRef ? LocalStorageRef->GetSetting<std::string>(key, std::string()) : fallback;
}

void BaseSlaveClient::WriteStoredText(std::string_view key, const std::string& value, std::string& fallback) {
  fallback = value;
  if (LocalStorageRef) LocalStorageRef->SetSetting<std::string>(key, value);
}

std::string BaseSlaveClient::LastRewardedRoomName() const {
  return ReadStoredText(LAST_REWARDED_ROOM_NAME_KEY, _lastRewardedRoomName);
}

void BaseSlaveClient::SetLastRewardedRoomName(const std::string& roomName) {
  WriteStoredText(LAST_REWARDED_ROOM_NAME_KEY, roomName, _lastRewardedRoomName);
}

// Round 2 in room "abc" gives "abc#2", which the fee guard tells apart from "abc#1".
std::string BaseSlaveClient::GameKey(const std::string& roomName, const BaseGameData& gameData) {
  // A room plays its next game after a play-again with a higher round number.
  return roomName + "#" + std::to_string(gameData.RoundNumber);
}

// The pointer leads into the given state and does not own it, so it must not be kept longer than
// that state. It is null when there is no state or the player is not in it.
BaseGameClient* BaseSlaveClient::MyClientIn(const BaseGameData* gameData) const {
  return gameData ? BaseGameDataComparer::ClientWithID(*gameData, MyID()) : nullptr;
}

void BaseSlaveClient::ShowToast(const std::string& contentKey, std::optional<std::string> replacer) {
  if (!IPopupManager::Instance) return;
  auto toast = std::make_shared<PopupData>();
  toast->ContentKey = contentKey;
  if (replacer) toast->ContentReplacers = std::vector<std::string>{*replacer};
  IPopupManager::Instance->ShowPopup(toast, false);
}

// Null popups and a missing manager are both accepted, so callers can pass their optional view
// references unchecked.
void BaseSlaveClient::ShowPopupView(IPopupView* popup) {
  if (popup && IPopupManager::Instance) IPopupManager::Instance->ShowPopup(*popup, false);
}

void BaseSlaveClient::ClosePopupView(IPopupView* popup) {
  if (popup && IPopupManager::Instance) IPopupManager::Instance->ClosePopup(*popup);
}

// ---- [SECTION] state reception -----------------------------------------------------------------

void BaseSlaveClient::GameDataChangedHandlerFromNetwork() { GameDataChangedHandler(nullptr); }

// Null means the state has to be fetched from the room. Otherwise it is the result of an own move,
// or the held state handed in again after a refused one. The difference becomes isLocalCopy, which
// later decides about redrawing, result screens and saving.
void BaseSlaveClient::GameDataChangedHandler(std::shared_ptr<BaseGameData> postMoveGameData) {
  const bool isLocalCopy = postMoveGameData != nullptr;
  std::shared_ptr<BaseGameData> received = std::move(postMoveGameData);
  if (!isLocalCopy) {
    if (!MultiplayerMasterRef) return;
    // The room's state comes from the host, a peer: a state that cannot be read is dropped whole, before
    // anything is shown or saved.
    try {
      received = MultiplayerMasterRef->GetRoomGameData();
    } catch (const std::exception& error) {
      platform::Log::Warning("BaseSlaveClient: dropped a room state that cannot be read: ", error.what());
      return;
    }
    if (!received && RoomHoldsAGameState()) {
      // The room session gives none for a state it cannot read as well; that one must not count as "the
      // room holds no game" (which forgets the game and its save).
      platform::Log::Warning("BaseSlaveClient: dropped a room state that cannot be read");
      return;
    }
  }
  // Unless this was the first state, a throw before AdoptAndSave leaves _gameData at the earlier
  // one, and the next room state is compared with that.
  try {
    HandleGameData(std::move(received), isLocalCopy);
  } catch (const GameDataError& error) {
    platform::Log::Warning("BaseSlaveClient: dropped an inconsistent game state: ", error.what());
  }
}

// Tells an unreadable state from an empty room after the session returned null. It is true only
// when both keys are present; no service or no room counts as holding no game.
bool BaseSlaveClient::RoomHoldsAGameState() const {
  const platform::realtime::RealtimeClient* service = MultiplayerMasterRef ? MultiplayerMasterRef->RealtimeClient() : nullptr;
  const platform::realtime::Room* room = service ? service->CurrentRoom() : nullptr;
  if (!room) return false;
  // The keys without which the short-key form reads as no state at all.
  const auto& properties = room->Properties();
  return properties.contains(std::string(BasePreGameData::GAMEDATA_STATE_KEY)) &&
         properties.contains(std::string(BasePreGameData::GAMEDATA_VALUE_KEY));
}

// The early way out of HandleGameData: the held game is dropped before the listeners hear of it,
// and the caller returns at once, so the state is neither charged, drawn nor saved.
void BaseSlaveClient::LeaveAndReport() {
  LeaveGame(false);
  EGotSignificantGameData();
}

// A null state clears both the held game and its save. All the leave checks come before charging,
// rewarding and drawing, so a game being left causes none of these.
void BaseSlaveClient::HandleGameData(std::shared_ptr<BaseGameData> received, bool isLocalCopy) {
  BaseGameDataComparer& comparer = *_gameDataComparer;
  // Reset has to come before the flags set by hand here, or it would wipe them.
  comparer.Reset();
  comparer.NoPreviousGameDataExists = MultiplayerMasterRef && MultiplayerMasterRef->DisconnectionTriggered();
  // The first state serves as its own predecessor: previous and received are then the same object,
  // so a comparison finds no differences. NoPreviousGameDataExists makes the views draw everything
  // regardless.
  if (!_gameData) {
    _gameData = received;
    comparer.NoPreviousGameDataExists = true;
  }
  if (!received) {
    // The room holds no game any more.
    if (LocalStorageRef) LocalStorageRef->SetSavedGameData(nullptr);
    _gameData = nullptr;
    return;
  }
  comparer.IsLocalyInitiatedMove = isLocalCopy;
  // Keeps the old state alive for the whole pass, so P stays valid when _gameData is replaced or
  // cleared.
  const std::shared_ptr<BaseGameData> previous = _gameData;
  const BaseGameData& P = *previous;
  BaseGameData& R = *received;

  if (MultiplayerMasterRef) {
    // Properties that cannot be read are treated as absent: the pass goes on and the leave is
    // simply not seen this time.
    std::unique_ptr<BaseGameClient> myProperties;
    try {
      myProperties = MultiplayerMasterRef->GetMyClientFromCP();
    } catch (const GameDataError& error) {
      platform::Log::Warning("BaseSlaveClient: own player properties cannot be read: ", error.what());
    }
    // The leave this device asked for has been seen.
    if (myProperties && myProperties->IsPendingToLeave) return LeaveAndReport();
  }

  // Fills the flags read from here on and sets _myClientReceived and _myClientPrevious, so nothing
  // below may move above it.
  CompareGameDatas(received);

  // A working host answered.
  if (R.MasterID != MyID() && !isLocalCopy) ClosePopupView(NoInternetInGamePopupViewRef);

  // The flag says that an own move is ahead of the host. It falls when the turn has passed on, or,
  // while still on turn, when the host has caught up: with a held move number of 5, a received 4
  // keeps it and a received 5 clears it. A local copy on the own turn never clears it, since it
  // proves nothing about the host.
  if (!comparer.IsMyTurn) {
    _moveEndedOnSlaveButNotOnMaster = false;
  } else if (!isLocalCopy) {
    const BaseGameClient* current = BaseGameDataComparer::ClientAtSeat(R, R.CurrentSeat);
    const BaseGameClient* mine = MyClientIn(&P);
    if (current && mine && current->CurrentMoveNum >= mine->CurrentMoveNum) _moveEndedOnSlaveButNotOnMaster = false;
  }

  GameDataChangedHandlerLocal(R);

  // A player missing from the received state has no place in this game any more. Past this check
  // _myClientReceived is set, which the reference below relies on.
  if (!_myClientReceived) return LeaveAndReport();
  const BaseGameClient& me = *_myClientReceived;

  // Removed by the host: turned into a computer player, or kicked from a private game for unplayed turns.
  const bool becameAI = me.ActivityState == ClientState::ActiveAI;
  // Unplayed turns count here only outside the play-again wait, and from the limit upwards: with a
  // limit of 2, an inactive player with 1 stays and one with 2 leaves.
  const bool kickedFromPrivate = me.ActivityState == ClientState::Inactive && IsPrivateOrInvitational(R) &&
                                 R.State != GameState::WaitingForReturningPlayers &&
                                 me.InactiveTurns >= Settings().TurnsToKickInactivePlayer;
  if (becameAI || kickedFromPrivate) {
    if (DisconnectedAfter2UnplayedTurnsPopupRef) {
      DisconnectedAfter2UnplayedTurnsPopupRef->SendDisconnectedAfter2UnplayedTurnsPopupAnalytics(
          becameAI ? DisconnectedAfter2UnplayedTurnsScenario::IsActiveAI
                   : DisconnectedAfter2UnplayedTurnsScenario::InactiveInPrivateGame);
      ShowPopupView(DisconnectedAfter2UnplayedTurnsPopupRef);
    }
    return LeaveAndReport();
  }

  // Everyone else left the play-again wait.
  if (R.State == GameState::WaitingForReturningPlayers && R.Clients.size() == 1) {
    // LeftAloneInLobbyFailSafe would show the same toast later, so its timer is stopped first.
    // Private and invitational players leave without this notice.
    if (!IsPrivateOrInvitational(R)) {
      CancelInvoke(LEFT_ALONE_IN_LOBBY_FAIL_SAFE);
      ShowToast("everyoneelseleftthegame");
    }
    return LeaveAndReport();
  }

  ShowPlayAgainNotices(P, R);
  ShowLeaverNotices(P, R);

  const std::string roomName = CurrentRoomName();
  if (comparer.IsFirstDataOfGameplay) {
    // Once per game: a repeated first state (a hand-over, a re-entry, the next round) charges nothing.
    const std::string gameKey = GameKey(roomName, R);
    if (ReadStoredText(LAST_CHARGED_GAME_KEY, _lastChargedGame) == gameKey) {
      platform::Log::Info("BaseSlaveClient: the entry fee of ", gameKey, " was already charged");
    } else {
      // The key is written before the charge, so a repeat of this state finds it and cannot take
      // the fee twice.
      WriteStoredText(LAST_CHARGED_GAME_KEY, gameKey, _lastChargedGame);
      ChargePlayer(R);
      // The next round keeps the room name, so without this reset RewardPlayer would take it as
      // already paid.
      SetLastRewardedRoomName("");
      SendGameEvent(&R, Moment::Client_Start);
      if (BaseAnalyticsMaster::Instance) BaseAnalyticsMaster::Instance->SendStartGameEvent();
    }
  }

  bool scored = false;
  if (comparer.PlayerShouldBeRewarded) {
    // Scoring has to run first, because RewardPlayer reads the XP, score and coins of the own
    // client from R.
    if (BaseGameDataManipulatorRef) BaseGameDataManipulatorRef->CalculateGameEndingScoring(R);
    scored = true;
    RewardPlayer(R);
    // me points into R, so the rank read here is the one after scoring. Rank 0 is the win; every
    // other rank is reported as a loss.
    SendGameEvent(&R, me.EndOfGameRank == 0 ? Moment::Client_Win : Moment::Client_Loss);
  }

  // With no result or waiting screen due, whatever covers the table goes away, and so does the
  // timer that DelayedPlayAgain started for a player waiting in the same room.
  if (!comparer.GameOverScreenShouldAppear && !comparer.RoundOverScreenShouldAppear &&
      !comparer.WaitingForPlayersScreenShouldAppear) {
    if (GameView2DRef) GameView2DRef->ShowScreen(Screen::NoScreens, 0);
    CancelInvoke(LEFT_ALONE_IN_LOBBY_FAIL_SAFE);
  }

  const PlayerData* player = DatabaseMasterRef ? DatabaseMasterRef->Player() : nullptr;
  // Result screens and end stats wait for the host's state, so an own move skips them. A round
  // that ends without a reward has not been scored yet, while scored stops a second run after the
  // reward step.
  if (!isLocalCopy && (comparer.PlayerShouldBeRewarded || comparer.RoundOverScreenShouldAppear)) {
    if (!scored && BaseGameDataManipulatorRef) BaseGameDataManipulatorRef->CalculateGameEndingScoring(R);
    GameEnded(comparer.PlayerShouldBeRewarded, R);
    if ((comparer.GameOverScreenShouldAppear || comparer.RoundOverScreenShouldAppear) && GameView2DRef)
      GameView2DRef->SetRoundOver(R, comparer, MyID(), player, false, me.CompetitionListing);
  }

  // Has to follow both RewardPlayer and GameEnded. They compare against this name, and setting it
  // earlier would make them treat the game as already paid and counted.
  if (comparer.PlayerShouldBeRewarded) SetLastRewardedRoomName(roomName);

  // Set by the pre-game screen inside UpdateViews, but acted on only as the last step, when the
  // state has been adopted and saved.
  bool startNow = false;
  UpdateViews(previous, received, isLocalCopy, startNow);
  AdoptAndSave(received, isLocalCopy);

  if (DebugAndTest::IsDebug() && comparer.TurnNumberUpdated) {
    try {
      DebugAndTest::SaveGameDataAtEndOfTurn(R);
    } catch (...) {
      // The debug save is a convenience; it never stops a game.
    }
  }

  if (R.CurrentSeat == me.Seat && NoInternetInGamePopupViewRef) {
    // Opens only when a connection loss was signalled too.
    NoInternetInGamePopupViewRef->Fill(2);
    NoInternetInGamePopupViewRef->popupName = "NetworkErrorInGameEnableAlertDisplay";
    ShowPopupView(NoInternetInGamePopupViewRef);
  }

  // Runs after AdoptAndSave because it asks for the time left in _gameData.
  SaveTimersData();
  EGotSignificantGameData();
  if (startNow) StartTheGame();
}

// Tells a player who has not yet chosen that someone else wants another game. It announces only
// the first client whose flag changed from unset to set in this state; a client absent before
// counts as unset.
void BaseSlaveClient::ShowPlayAgainNotices(const BaseGameData& previous, const BaseGameData& received) {
  if (!GameView2DRef || !IsPrivateOrInvitational(previous) || !_myClientReceived ||
      _myClientReceived->IsPendingToPlayAgain || received.State != GameState::WaitingForReturningPlayers)
    return;
  for (const auto& client : received.Clients) {
    if (!client || !client->IsPendingToPlayAgain) continue;
    const BaseGameClient* before = BaseGameDataComparer::ClientWithID(previous, client->ID);
    if (before && before->IsPendingToPlayAgain) continue;
    GameView2DRef->PlayAgainPressedByClient(*client);
    return;
  }
}

// Shows notices only when the number of active clients fell: going from 4 to 3 gives a toast for
// each earlier active player, other than this one, who is gone or no longer an active human. On
// the first state both arguments are the same object, so the counts match and nothing appears.
void BaseSlaveClient::ShowLeaverNotices(const BaseGameData& previous, const BaseGameData& received) {
  if (!IsPrivateOrInvitational(received) || !_gameDataComparer->PlayerDataUpdated) return;
  if (previous.State == GameState::Ended && received.State == GameState::WaitingForReturningPlayers) return;
  if (received.PlayersType == PlayersType::Invitational && received.State == GameState::WaitingForPlayer) return;
  if (received.ActiveGameClients().size() >= previous.ActiveGameClients().size()) return;
  for (const BaseGameClient* before : previous.ActiveGameClients()) {
    if (before->ID == MyID()) continue;
    const BaseGameClient* now = BaseGameDataComparer::ClientWithID(received, before->ID);
    if (!now || now->ActivityState != ClientState::ActiveHuman) ShowToast("0hasleftthegame", before->PlayersName);
  }
}

void BaseSlaveClient::UpdateViews(const std::shared_ptr<BaseGameData>& previous,
                                  const std::shared_ptr<BaseGameData>& received, bool isLocalCopy, bool& startNow) {
  // Either view may be absent. _gameData still holds the earlier state throughout, and startNow
  // changes only if the pre-game screen is set.
  const BaseGameDataComparer& c = *_gameDataComparer;
  const BaseGameData& P = *previous;
  const BaseGameData& R = *received;
  const std::string& me = MyID();
  const PlayerData* player = DatabaseMasterRef ? DatabaseMasterRef->Player() : nullptr;
  IBaseGameView2D* view2D = GameView2DRef;
  IBaseGameView3D* view3D = GameView3DRef;

  if (view2D && (c.RoundOverScreenShouldAppear || c.GameOverScreenShouldAppear || c.IsFirstDataOfGameplay ||
                 c.NoPreviousGameDataExists))
    view2D->SetRoundOverControls(P, R, c, me, player, false);

  // In the play-again wait the pre-game screen is only for those who asked to play again; a player
  // still undecided does not get it.
  const bool askedToPlayAgain = _myClientReceived && _myClientReceived->IsPendingToPlayAgain;
  if (view2D && (R.State == GameState::WaitingForPlayer ||
                 (R.State == GameState::WaitingForReturningPlayers && askedToPlayAgain)))
    startNow = view2D->SetPreGameScreen(R, c);

  if (c.GameBoardShouldBeReset || c.NoPreviousGameDataExists || c.IsFirstDataOfGameplay) {
    if (view3D) view3D->SetGameScreen(R, c, me);
    if (view2D) view2D->SetGameScreen(R, c, me);
  }

  const bool echo = c.IsEchoUpdateForLocalyInitiatedMove;
  // An own move redraws the players at once, and the host's echo of it is skipped so that it
  // cannot set the display back. A first state is drawn whatever the other flags say, while a
  // second state of an already ended game is not.
  if (view2D && (c.NoPreviousGameDataExists ||
                 (!c.IsGameEndedOnBothGameDatas &&
                  (isLocalCopy || (!echo && (c.PlayerDataUpdated || c.GameStateChanged || c.TurnNumberUpdated ||
                                             c.MoveNumberUpdated || c.GameBoardShouldBeReset))))))
    view2D->SetPlayers(P, R, c, me);

  if (view2D) view2D->SetPauseEnabled(R.State == GameState::Ongoing && R.PlayersType == PlayersType::Single);

  // -1 means no running clock. It stays when the game is not ongoing, no turn has begun, or the
  // chosen turn time is 0. A timed game without a session shows 0 instead.
  float seconds = -1;
  if (R.State == GameState::Ongoing && R.CurrentTurnNum >= 0 && Settings().GetGameTimeSec(R.TurnTimeIndex) != 0)
    seconds = MultiplayerMasterRef ? MultiplayerMasterRef->TurnTimeRemainingSec(&R) : 0;
  if (view2D) view2D->SetTimer(seconds, c.IsMyTurn);

  // Comes after SetTimer, so that the pause has the last word on the view's timer. A first state
  // that is paused shows the screen even if the game is not ongoing.
  if (R.IsPaused && (R.State == GameState::Ongoing || c.NoPreviousGameDataExists)) {
    if (view2D) view2D->ShowScreen(Screen::GamePaused, 0);
    SaveTimersData();
    if (view2D) view2D->PauseTimer();
  }

  // Nearly the same test as for the players above, except that a change of player data alone does
  // not rearrange the table.
  const bool arrange = (!c.IsGameEndedOnBothGameDatas || c.NoPreviousGameDataExists) &&
                       (isLocalCopy || c.NoPreviousGameDataExists ||
                        (!echo && (c.GameStateChanged || c.TurnNumberUpdated || c.MoveNumberUpdated ||
                                   c.GameBoardShouldBeReset)));
  if (arrange) {
    if (view2D) view2D->SetLastKnownGameData(received, me);
    if (view3D) view3D->SetLastKnownGameData(received, me);
    // The routines animate over the following frames; they get their own copy of this pair's flags.
    const std::shared_ptr<const BaseGameDataComparer> flags = _gameDataComparer->Clone();
    if (view2D) StartRoutine(view2D->ArrangeFromGameData(previous, received, flags, me));
    if (view3D) StartRoutine(view3D->ArrangeFromGameData(previous, received, flags, me));
  }

  if (view2D && BaseGameRulesProxyRef) view2D->SetGameValue(BaseGameRulesProxyRef->GetGameWinningSum(R));
}

// A state that is no longer ongoing is adopted even when it is an echo, so the host's end of a
// round or game takes effect.
void BaseSlaveClient::AdoptAndSave(const std::shared_ptr<BaseGameData>& received, bool isLocalCopy) {
  // An ongoing echo of an own move does not replace the local copy, which is ahead of the host.
  if (received->State != GameState::Ongoing || !_gameDataComparer->IsEchoUpdateForLocalyInitiatedMove)
    _gameData = received;
  // States from the host are saved without asking; those from an own move only if
  // ShouldSaveGameDataToLocalStorage agrees.
  if (LocalStorageRef && (!isLocalCopy || ShouldSaveGameDataToLocalStorage())) LocalStorageRef->SetSavedGameData(received);
}

// Needs a held _gameData, which HandleGameData makes sure of. Both client pointers are cleared
// first, so a player missing from the received state leaves them null, and that is what
// HandleGameData takes as a reason to leave.
void BaseSlaveClient::CompareGameDatas(const std::shared_ptr<BaseGameData>& receivedGameData) {
  _myClientReceived.reset();
  _myClientPrevious.reset();
  BaseGameDataComparer::Context context;
  context.MyID = MyID();
  context.MoveEndedOnSlaveButNotOnMaster = _moveEndedOnSlaveButNotOnMaster;
  context.CompetitionMaster = CompetitionMasterRef;
  _gameDataComparer->CompareGameDatas(*_gameData, *receivedGameData, context);
  if (BaseGameClient* mine = MyClientIn(receivedGameData.get())) {
    // Aliasing pointers: each keeps its state alive while the client is held.
    _myClientReceived = std::shared_ptr<BaseGameClient>(receivedGameData, mine);
    if (BaseGameClient* before = MyClientIn(_gameData.get())) _myClientPrevious = std::shared_ptr<BaseGameClient>(_gameData, before);
  }
}

void BaseSlaveClient::StartTheGame() {
  if (MultiplayerMasterRef) MultiplayerMasterRef->SendStartTheGame();
}

// Runs when the session reports this client's data as the correct one. It sends the held state,
// which can be ahead of the room's by an own move, and passes null if no game is held.
void BaseSlaveClient::MyGameDataIsCorrectOnSwitchover() {
  if (MultiplayerMasterRef) MultiplayerMasterRef->ForceMyGameDataOnServer(_gameData.get());
}

// Drops only the state in memory; the save in local storage stays.
void BaseSlaveClient::ForgetGame() {
  _gameData = nullptr;
  // A flag left from the last game would make the next game's first states look like echoes.
  _moveEndedOnSlaveButNotOnMaster = false;
}

// Unlike LeaveGame, this raises no ELeaveGame and leaves the fail-safe timers alone.
void BaseSlaveClient::ResetSlaveClient(bool fromFocusDisconnection) {
  ForgetGame();
  if (GameView2DRef) {
    GameView2DRef->SetTimer(-1, _gameDataComparer->IsMyTurn);
    GameView2DRef->ResetGameView2D(fromFocusDisconnection);
  }
}

// The two values belong together: the seconds left in the turn and the local clock time at which
// they were true.
void BaseSlaveClient::SaveTimersData() {
  if (!LocalStorageRef) return;
  LocalStorageRef->SetTimersDataOnSingleQuitSec(MultiplayerMasterRef ? MultiplayerMasterRef->TurnTimeRemainingSec(_gameData.get())
                                                                      : 0.0F);
  LocalStorageRef->SetAbsoluteTimeOnQuitTicks(std::to_string(GetEngine().GetClock().LocalNowTicks()));
}

// ---- [SECTION] moves ---------------------------------------------------------------------------

std::unique_ptr<BaseMoveValidationState> BaseSlaveClient::PlayerMoveHandler(const BaseMovesData& movesData) {
  // Null comes back when no check took place: no ongoing game, a turn handed to the computer, or
  // no rules engine. Otherwise the result says whether the move was accepted.
  if (!_gameData || _gameData->State != GameState::Ongoing) return nullptr;
  std::unique_ptr<BaseMovesData> move = movesData.Clone();
  // A seat of -1 means the caller named none, so the own seat is filled in. This comes before the
  // copy for the host is made, so both carry it.
  if (move->MoveMakingSeat == -1) {
    if (const BaseGameClient* mine = MyClientIn(_gameData.get())) move->MoveMakingSeat = mine->Seat;
  }
  std::unique_ptr<BaseMovesData> toSend = move->Clone();
  if (move->TypeOfMove == BaseMovesData::MoveType::AI) {
    // The local player hands the turn to the computer; the host plays it.
    if (MultiplayerMasterRef) MultiplayerMasterRef->TransmitMoveToMaster(*toSend);
    return nullptr;
  }
  if (!BaseGameDataManipulatorRef) {
    platform::Log::Error("BaseSlaveClient: no rules engine; the move was not made");
    return nullptr;
  }
  // Done on the held state before it is cloned, so the copy has 0 too. Even a move that is then
  // refused counts as activity and starts the count of unplayed turns again.
  if (BaseGameClient* mover = BaseGameDataComparer::ClientAtSeat(*_gameData, move->MoveMakingSeat)) mover->InactiveTurns = 0;

  // The move is applied to a clone, so _gameData remains the earlier state for the comparison, and
  // a refusal leaves the board as it was.
  std::shared_ptr<BaseGameData> copy = _gameData->Clone();
  // Turn time index 0 passes without looking at the clock. Any other index needs time left: 0.5
  // seconds pass, 0 do not, and a missing session counts as no time.
  const bool slaveHasTimeOrMaster =
      copy->TurnTimeIndex == 0 || (MultiplayerMasterRef && MultiplayerMasterRef->TurnTimeRemainingSec(copy.get()) > 0);
  std::unique_ptr<BaseMoveValidationState> result;
  try {
    // The engine gets a throwaway copy of the move, so nothing it changes there reaches what is
    // sent to the host.
    result = BaseGameDataManipulatorRef->ValidateAndApplyMove(*copy, *move->Clone(), slaveHasTimeOrMaster);
  } catch (const GameDataError& error) {
    // A malformed move from the table (a card outside the deck, a seat without a player) is refused.
    result = BaseGlobalClassFactory::Get().CreateMoveValidationState();
    result->IsValid = false;
    result->DebugError = error.what();
  }

  if (result && result->IsValid) {
    // Shown locally before it is sent, so the player does not wait for the host's answer. This
    // normally also makes copy the held state, which is why the change of State below affects
    // later comparisons.
    GameDataChangedHandler(copy);
    // The host's state that ends the round or the game must still read as a change of state: the rewards
    // and result screens come with it.
    if (copy->State == GameState::Ended || copy->State == GameState::EndOfRound) copy->State = GameState::Ongoing;
    // Set after the local pass, which would clear it again once the turn has moved on. A move that
    // only touches the rack does not put this client ahead of the host.
    _moveEndedOnSlaveButNotOnMaster = !result->IsRackOnlyMove;
    ChangeMovesDataBeforeTransmittingToMasterLocal(*toSend, *copy);
    if (MultiplayerMasterRef) MultiplayerMasterRef->TransmitMoveToMaster(*toSend);
  } else if (result) {
    platform::Log::Debug("BaseSlaveClient: move refused locally: ", result->DebugError);
    ShowMoveRejectedToPlayer(*result);
  }
  // Runs for accepted and refused moves alike, with the move as it came from the caller.
  MoveSoundHandle(movesData, result.get());
  return result;
}

// Hands the held state in again as a local copy, which makes the views lay out the table as it was
// before the refused move.
void BaseSlaveClient::ShowMoveRejectedToPlayer(const BaseMoveValidationState& /*moveState*/) {
  if (_gameData) GameDataChangedHandler(_gameData);
}

// ---- [SECTION] fees and rewards ----------------------------------------------------------------

void BaseSlaveClient::ChargePlayer(const BaseGameData& gameData) {
  const BaseGameClient* mine = MyClientIn(&gameData);
  const BaseCompetitionMaster::Listing listing = mine ? mine->CompetitionListing : std::nullopt;
  const bool single = gameData.PlayersType == PlayersType::Single;
  std::int32_t fee = 0;
  // The competition master is asked only if the local rule allows a charge, and its refusal means
  // no fee; without one the fee stands. The played count, start stat and rating countdown below do
  // not depend on the fee.
  if (ShouldChargePlayerLocal(gameData) &&
      (!CompetitionMasterRef || CompetitionMasterRef->GameStarted(gameData, MyID(), listing))) {
    // Two clients cost 0, while three or four cost SinglePlayerGameCost. Other games take the
    // price behind GameValueIndex.
    if (single)
      fee = gameData.Clients.size() >= 3 ? Settings().SinglePlayerGameCost : 0;  // one-on-one is free
    else
      fee = Settings().GetGameValue(gameData.GameValueIndex);
  }
  if (DatabaseMasterRef) DatabaseMasterRef->IncreasePlayedGamesCount(!single);
  if (GameStatsManagerRef && ShouldAddGameStartStat(gameData)) GameStatsManagerRef->GameStarted(gameData, CurrentRoomName());
  if (RateUsViewRef) RateUsViewRef->SetFinishedGamesNeededUntilRateUs(RateUsViewRef->FinishedGamesNeededUntilRateUs() - 1);
  // A fee of 50 is booked as -50 coins, and the profile strip is refreshed after that. A fee of 0
  // makes no booking.
  if (fee != 0) {
    if (DatabaseMasterRef) DatabaseMasterRef->ModifyCoins(-fee, CurrencySpendType::GameEntryFee, CurrencySourceType::None);
    if (ProfileStripViewRef) ProfileStripViewRef->HardSetPlayerData();
  }
}

// Expects scoring to have run. It pays once per game in a room: HandleGameData stores the room
// name afterwards and clears it when the next game is charged. Without a room name this check is
// skipped.
void BaseSlaveClient::RewardPlayer(BaseGameData& gameData) {
  const BaseGameClient* mine = MyClientIn(&gameData);
  if (!mine) return;
  const std::string roomName = CurrentRoomName();
  if (!roomName.empty() && roomName == LastRewardedRoomName()) {
    // This room's game was paid already (the final state again, a re-entry).
    if (BaseAnalyticsMaster::Instance) BaseAnalyticsMaster::Instance->SendEndGameHackEvent(mine->EndOfGameCoins);
    return;
  }
  const std::int32_t xp = mine->EndOfGameXP;
  // The view gets the earned XP plus its own addition, but the database only the earned part: 20
  // earned with an addition of 5 sets 25 in the view and books 20. Score and coins below follow
  // the same pattern.
  if (GameView2DRef) GameView2DRef->endOfGameXP = xp + GameView2DRef->ProfileXPAddition();
  // When the competition master answers false, only XP is booked, with score and coins at 0.
  if (CompetitionMasterRef && !CompetitionMasterRef->GameEnded(gameData, MyID(), mine->CompetitionListing)) {
    if (DatabaseMasterRef) DatabaseMasterRef->ModifyXPScoreAndCoins(xp, 0, 0);
    return;
  }
  std::int32_t score = 0;
  // Where single-player games do not affect the score, 0 is booked and the view's value is left as
  // it was.
  if (!(gameData.PlayersType == PlayersType::Single && !Settings().SinglePlayerAffectsScore)) {
    score = mine->EndOfGameScore;
    if (GameView2DRef) GameView2DRef->endOfGameScore = score + GameView2DRef->ProfileScoreAddition();
  }
  std::int32_t coins = 0;
  // Only gains are booked: a result of 80 adds 80, while 0 or -50 adds nothing. The entry fee was
  // already handled in ChargePlayer.
  if (mine->EndOfGameCoins > 0) {
    coins = mine->EndOfGameCoins;
    if (GameView2DRef) GameView2DRef->endOfGameCoins = coins + GameView2DRef->ProfileCoinsAddition();
    if (BaseAnalyticsMaster::Instance) BaseAnalyticsMaster::Instance->SendEarnedMoneyEvent(CurrencySourceType::WinGame, coins);
  }
  if (DatabaseMasterRef) DatabaseMasterRef->ModifyXPScoreAndCoins(xp, score, coins);
}

void BaseSlaveClient::GameEnded(bool /*isWin*/, const BaseGameData& gameData) {
  // Also called at the end of a round without a reward. A room that was already paid adds no
  // second end stat; without a room name there is nothing to compare, so that guard does not
  // apply.
  const std::string roomName = CurrentRoomName();
  const bool alreadyRewarded = !roomName.empty() && roomName == LastRewardedRoomName();
  if (!alreadyRewarded && GameStatsManagerRef && ShouldAddGameEndStat(gameData)) GameStatsManagerRef->GameEnded(gameData, MyID());
}

// ---- [SECTION] leaving and play again ----------------------------------------------------------

void BaseSlaveClient::LeaveGameRequested(bool doPrompt) {
  // With no game held there is nothing to warn about, so the prompt is skipped even if it was
  // asked for.
  if (!doPrompt || !_gameData) return LeaveGameConfirm();
  if (!IPopupManager::Instance) {
    platform::Log::Warning("BaseSlaveClient: no popup manager for the leave prompt; leaving at once");
    return LeaveGameConfirm();
  }
  const BaseGameData& game = *_gameData;
  auto prompt = std::make_shared<PopupData>();
  prompt->TitleKey = "leavegame";
  prompt->ContentKey = "areyousureyouwanttoleavethisgame";
  const bool coinEconomy = Settings().TypeOfEconomy == BaseGameSettings::EconomyType::Coin;
  const BaseGameClient* mine = MyClientIn(&game);
  const bool listed = mine && mine->CompetitionListing && !mine->CompetitionListing->empty();
  // The warning about losing the fee needs an ongoing, unlisted game with other players in a coin
  // economy, and that includes private ones. The earlier branches keep the plain question and
  // differ only in the analytics name. Their order matters: a listed game that has not started yet
  // lands in the first one.
  if (game.State != GameState::Ongoing || !coinEconomy) {
    prompt->AnalyticsName = IsPrivateOrInvitational(game) ? "LeaveGameInPrivate" : "LeaveGameBeforeParticipationFee";
  } else if (game.PlayersType == PlayersType::Single) {
    prompt->AnalyticsName = "LeaveGameBeforeParticipationFee";
  } else if (listed) {
    prompt->AnalyticsName = "LeaveGameInTournament";
  } else {
    prompt->AnalyticsName = "LeaveGameAfterParticipationFee";
    prompt->ContentKey = "ifyouleavenowyouwillloseyourparticipationfee";
    prompt->ContentAfterKey = "areyousureyouwanttoleavethisgame";
  }
  // The actions close the popup by its keys (a copy: the request must not own itself).
  PopupData keys;
  keys.TitleKey = prompt->TitleKey;
  keys.ContentKey = prompt->ContentKey;
  // The popup can outlive this client, so each action checks the token before it touches this.
  // Closing by keys needs no client and happens either way.
  std::weak_ptr<const bool> alive = AliveToken();
  prompt->DenyBtnTextKey = "nocapitalized";
  prompt->DenyAction = [this, alive, keys] {
    if (IPopupManager::Instance) IPopupManager::Instance->ClosePopup(keys);
    if (auto live = alive.lock(); live && *live) EStayInGame();
  };
  prompt->ConfirmBtnTextKey = "yescapitalized";
  prompt->ConfirmAction = [this, alive, keys] {
    if (auto live = alive.lock(); live && *live) LeaveGameConfirm();
    if (IPopupManager::Instance) IPopupManager::Instance->ClosePopup(keys);
  };
  IPopupManager::Instance->ShowPopup(prompt, false);
}

// Only asks the session to leave. LeaveGame itself follows when HandleGameData sees the pending
// leave in the own properties, or when the timer started here runs out first.
void BaseSlaveClient::LeaveGameConfirm() {
  // A second confirmation restarts the delay instead of adding another timer.
  CancelInvoke(FAIL_SAFE_LEAVE_GAME);
  Invoke(std::string(FAIL_SAFE_LEAVE_GAME), FailSafeLeaveGameDelaySec, [this] { FailSafeLeaveGame(); });
  SendGameEvent(_gameData.get(), Moment::Client_Leave);
  if (MultiplayerMasterRef) MultiplayerMasterRef->ActivelyLeaveGame();
  ClosePopupView(DisconnectedAfter2UnplayedTurnsPopupRef);
  if (GameView2DRef) {
    GameView2DRef->LeaveGameConfirmed();
    GameView2DRef->ShowScreen(Screen::InitializingGame, 0);
  }
}

void BaseSlaveClient::FailSafeLeaveGame() {
  if (BaseAnalyticsMaster::Instance)
    BaseAnalyticsMaster::Instance->SendDebugEvent("FailSafeLeaveGame", {"fail_safe_event"}, {"fail_safe_leave_game"});
  LeaveGame(false);
}

// Leaves locally at once and does not ask the session, whose answer may not arrive without a
// connection.
void BaseSlaveClient::NoInternetPopupBackToMenu() { LeaveGame(false); }

// The timers stop first so none fires into a later game, and the held state is gone before the
// ELeaveGame listeners run. The last argument is false when the player goes on to another game.
void BaseSlaveClient::LeaveGame(bool isPlayAgain) {
  CancelFailSafeInvoke();
  ForgetGame();
  ELeaveGame(true, true, !isPlayAgain);
}

void BaseSlaveClient::PlayAgain(bool stayInTheSameRoom) {
  if (!_gameData) return;  // a button pressed after the game was left
  // Private and invitational games stay in the room whatever the button asked for.
  DelayedPlayAgain(IsPrivateOrInvitational(*_gameData) || stayInTheSameRoom);
}

void BaseSlaveClient::DelayedPlayAgain(bool stayInTheSameRoom) {
  if (!_gameData) return;
  // Cloned before LeaveGame drops _gameData, because the play-again listeners still need the
  // finished game's data.
  std::shared_ptr<BaseGameData> copy = _gameData->Clone();
  if (stayInTheSameRoom) {
    // Restarts the wait for others. If it runs out, the player is told and leaves; HandleGameData
    // stops it once a state needs no result or waiting screen.
    CancelInvoke(LEFT_ALONE_IN_LOBBY_FAIL_SAFE);
    Invoke(std::string(LEFT_ALONE_IN_LOBBY_FAIL_SAFE), LeftAloneInLobbyFailSafeDelaySec, [this] { LeftAloneInLobbyFailSafe(); });
    EPlayAgainInSameRoom(copy);
  } else {
    LeaveGame(true);
    EPlayAgain(copy);
  }
}

void BaseSlaveClient::PlayAgainInSameRoomConfirmed() {
  if (GameView2DRef) GameView2DRef->ShowScreen(Screen::InitializingGame, 0);
  if (MultiplayerMasterRef) MultiplayerMasterRef->PlayPrivateAgain();
}

// The player has already answered a question, so no second prompt is shown.
void BaseSlaveClient::PlayAgainInSameRoomDenied() { LeaveGameRequested(false); }

// Differs from the ordinary leave fail-safe only by the notice, which is shown before the game is
// dropped.
void BaseSlaveClient::LeftAloneInLobbyFailSafe() {
  ShowToast("everyoneelseleftthegame");
  FailSafeLeaveGame();
}

// Both timers end in LeaveGame, so one left running would throw the player out of the next game.
void BaseSlaveClient::CancelFailSafeInvoke() {
  CancelInvoke(FAIL_SAFE_LEAVE_GAME);
  CancelInvoke(LEFT_ALONE_IN_LOBBY_FAIL_SAFE);
}
