/*
 * Runs the host's side of a game on the state in _gameData: it seats people and computer players,
 * starts rounds, times turns, applies moves and publishes the result to the room. Init ties it to
 * the room's events. A received move passes from MoveReceivedHandler through ClientMoveHandler and
 * CheckMoveValidity to ValidateAndApplyMove, and FinalizeValidMove then publishes it and renews
 * the timer. StartTurnTimerAndAI and TurnTimeout call each other to keep turns going, until
 * StopAllTimers sets _stopAllTimers, which callers test before arming a timer again.
 */
#include "session/BaseMasterClient.h"

#include <algorithm>
#include <stdexcept>

#include "core/BaseGameSettings.h"
#include "core/BaseLocalStorage.h"
#include "core/NonHumanPlayerInfoGenerator.h"
#include "game/BaseGameDataManipulator.h"
#include "game/BaseGlobalClassFactory.h"
#include "game/GameDataError.h"
#include "game/tutorial/BaseAIWrapper.h"
#include "platform/base/Log.h"
#include "platform/crypto/RandomSource.h"
#include "platform/engine/Engine.h"
#include "session/BaseMultiplayerMaster.h"
#include "session/ports/BaseAnalyticsMaster.h"
#include "session/ports/BaseCompetitionMaster.h"
#include "session/ports/SocialMaster.h"

using platform::Log;
using GameState = BaseGameData::GameState;
using PlayersType = BaseGameData::GamePlayersType;
using ClientState = BaseGameClient::ClientState;
using MoveType = BaseMovesData::MoveType;
using Moment = BaseAnalyticsMaster::GameAnalyticsMoment;

namespace {

// These names identify the delayed calls: Invoke arms a timer under one and CancelInvoke withdraws
// it, so both sides must use the same constant.
constexpr const char* kTurnTimeout = "TurnTimeout";
constexpr const char* kAddNewAITimerTick = "AddNewAITimerTick";
constexpr const char* kStartTheFirstRoundOfGame = "StartTheFirstRoundOfGame";
constexpr double kStartTheFirstRoundDelaySec = 1.5;
// Bounds the search for an unused computer player id, so that it ends even if the random source
// keeps repeating itself.
constexpr int kMaxAIIdDraws = 16;

void ReportGameEvent(const BaseGameData* gameData, Moment moment) {
  if (BaseAnalyticsMaster::Instance) BaseAnalyticsMaster::Instance->SendGameEvent(gameData, moment);
}

// The two states from which a game may be started; both start paths test this first.
bool IsWaiting(GameState state) {
  return state == GameState::WaitingForPlayer || state == GameState::WaitingForReturningPlayers;
}

// Tables of these kinds get no computer players from the waiting-room timer, and a player who
// leaves mid-game is removed instead of being replaced by the computer.
bool IsPrivateKind(PlayersType type) { return type == PlayersType::Private || type == PlayersType::Invitational; }

}  // namespace

BaseMasterClient::BaseMasterClient() = default;
BaseMasterClient::~BaseMasterClient() = default;

// ---- helpers -----------------------------------------------------------------------------------

BaseGameSettings& BaseMasterClient::Settings() const {
  // The settings assigned to this component win over the global instance. With neither present
  // this throws, so callers may use the reference without a test.
  if (BaseGameSettingsRef) return *BaseGameSettingsRef;
  if (!BaseGameSettings::Instance) throw std::logic_error("BaseMasterClient: no game settings (BaseGameSettingsRef unset)");
  return *BaseGameSettings::Instance;
}

platform::IRandomSource& BaseMasterClient::Random() const {
  // An assigned source replaces the platform's, which makes seat filling repeatable when that
  // source is.
  return RandomSourceRef ? *RandomSourceRef : platform::CurrentRandom();
}

std::string BaseMasterClient::LocalPlayerID() const { return InfrMultiplayer::BaseMultiplayerMaster::PlayerInGameID(); }

int BaseMasterClient::TurnLengthSec() const {
  // Gives 0 when there is no game, a value IsTimedGame treats as untimed.
  return _gameData ? Settings().GetGameTimeSec(_gameData->TurnTimeIndex) : 0;
}

bool BaseMasterClient::IsTimedGame() const {
  // A timed index whose turn length is 0 would time every turn out at once, for ever: run it untimed.
  return _gameData && _gameData->TurnTimeIndex != 0 && TurnLengthSec() > 0;
}

double BaseMasterClient::TurnTimeRemainingSec() const {
  // Callers read zero or less as a turn whose time has run out. Without a room the answer is 0.
  return MultiplayerMasterRef ? MultiplayerMasterRef->TurnTimeRemainingSec(_gameData.get()) : 0.0;
}

double BaseMasterClient::Now() const { return GetEngine().GetClock().Time(); }

BaseGameClient* BaseMasterClient::ClientByID(const std::string& id) const {
  if (!_gameData) return nullptr;
  auto found = _gameData->ClientsByIDs.find(id);
  return found == _gameData->ClientsByIDs.end() ? nullptr : found->second;
}

BaseGameClient* BaseMasterClient::ClientBySeat(std::int32_t seat) const {
  if (!_gameData) return nullptr;
  auto found = _gameData->ClientsBySeats.find(seat);
  return found == _gameData->ClientsBySeats.end() ? nullptr : found->second;
}

void BaseMasterClient::Publish() {
  // Sends the state as it stands and touches no timers; a caller that changed whose turn it is
  // must also restart the turn timer.
  if (MultiplayerMasterRef && _gameData) MultiplayerMasterRef->UpdateGameDataInRoom(*_gameData);
}

bool BaseMasterClient::RefuseRequest(const std::string& what, const std::string& senderID, const std::string& reason) const {
  // Logs the refusal and changes nothing in the game. The result is always false, so a check can
  // return it directly.
  Log::Warning("BaseMasterClient: refused ", what, " from '", senderID, "': ", reason);
  return false;
}

// ---- start-up ----------------------------------------------------------------------------------

void BaseMasterClient::Init() {
  // Without the room there are no events to subscribe to and nothing to publish to, so no handler
  // is attached.
  if (!MultiplayerMasterRef) {
    Log::Error("BaseMasterClient: Init without MultiplayerMasterRef; the host stays idle");
    return;
  }
  auto& room = *MultiplayerMasterRef;
  // The turn mechanics count turn ends on the room session's clock and read this component's settings.
  if (BaseGameDataManipulatorRef) {
    BaseGameDataManipulator& rules = *BaseGameDataManipulatorRef;
    // Fills empty references only, so a manipulator that was given its own clock or settings keeps
    // them.
    if (!rules.RoomClockRef) rules.RoomClockRef = &room;
    if (!rules.BaseGameSettingsRef) rules.BaseGameSettingsRef = BaseGameSettingsRef;
  }
  // The callbacks capture a bare this, so the room must not raise these events once this object is
  // gone.
  room.EMasterSwitched.Subscribe([this] { MasterSwitched(); });
  room.EBecameMaster.Subscribe([this](bool fromSwitchover) { BecameMasterHandler(fromSwitchover); });
  room.EBecameNonMaster.Subscribe([this] { BecameNonMasterHandler(); });
  room.EPlayerConnected.Subscribe([this](std::shared_ptr<BaseGameClient> client) {
    if (client) PlayerConnectedHandler(*client);
  });
  room.EPlayerDisconnected.Subscribe([this](const std::string& id) { PlayerDisconnectedHandler(id); });
  room.EGameStartReceived.Subscribe([this](const std::string& senderID) { GameStartReceived(senderID); });
  room.EPlayerActivelyDisconnected.Subscribe([this](const std::string& id, bool doDeletePrivateGame, const std::string& senderID) {
    PlayerActivelyDisconnectedHandler(id, doDeletePrivateGame, senderID);
  });
  room.EPlayerWantsToPlayAgainInSameRoom.Subscribe(
      [this](const std::string& id, const std::string& senderID) { PlayerWantsToPlayAgainInSameRoom(id, senderID); });
  // Skips the wait for the timer: at EndOfRound, TurnTimeout goes on to the next round at once.
  room.EBackToFocusTournametEndOfRound.Subscribe([this] { TurnTimeout(); });
  // The sender id comes from the room alongside the move, and MoveReceivedHandler holds it against
  // the owner of the seat that the move names.
  room.EMoveMode.Subscribe([this](std::shared_ptr<BaseMovesData> move, const std::string& senderID) {
    MoveReceivedHandler(move.get(), senderID);
  });
}

// ---- new game and seating ----------------------------------------------------------------------

void BaseMasterClient::CreateNewGame(const BasePreGameData& preGameData) {
  try {
    // A request that cannot be turned into a game leaves _gameData null, which the other methods
    // test before they touch the state.
    _gameData = BaseGlobalClassFactory::Get().PreGameDataToGameData(preGameData);
  } catch (const GameDataError& error) {
    Log::Error("BaseMasterClient: cannot create a game for the room's request: ", error.what());
    _gameData.reset();
    return;
  }
  // Upper limit for the table size below. With 4 seats, a request for 9 players gives 4 and a
  // request for 0 gives 1; the inner max keeps the upper limit from dropping below 1, which
  // std::clamp requires.
  const int seats = Settings().AvailableSeats;
  // Must be set before anyone is seated, because AddNewGameClient refuses clients in any other
  // state. The target size has to be in place for the same reason.
  _gameData->State = GameState::WaitingForPlayer;
  _gameData->PlayersType = preGameData.PlayersType;
  // The request comes from the room's properties: keep the table size within the table.
  _gameData->TargetPlayersNum = std::clamp(preGameData.TargetPlayersNum, 1, std::max(1, seats));
  if (_gameData->TargetPlayersNum != preGameData.TargetPlayersNum)
    Log::Warning("BaseMasterClient: the room asks for ", preGameData.TargetPlayersNum, " players; using ",
                 _gameData->TargetPlayersNum);
  _gameData->GameValueIndex = preGameData.GameValueIndex;
  _gameData->MatchmakingLevel = preGameData.MatchmakingLevel;

  if (MultiplayerMasterRef) {
    // The local player is seated before any computer player and so gets the seat it asks for if
    // that is within the table. ResetNewAITimerTick also looks this client up for its competition
    // listing.
    if (auto me = MultiplayerMasterRef->GetMyClientFromCP()) {
      me->ActivityState = ClientState::ActiveHuman;
      if (!AddNewGameClient(std::move(me))) Log::Error("BaseMasterClient: the local player could not be seated");
    }
  }
  _gameData->TurnTimeIndex = preGameData.TurnTimeIndex;

  if (_gameData->PlayersType == PlayersType::Single) {
    // Starts at 1 because the local player takes one place: a target of 4 adds three computer
    // players.
    for (int i = 1; i < _gameData->TargetPlayersNum; ++i) AddNewAIPlayer(_gameData->MatchmakingLevel);
  } else {
    ResetNewAITimerTick();
  }
}

bool BaseMasterClient::AddNewGameClient(std::unique_ptr<BaseGameClient> client) {
  // Takes ownership of the client in every case; when the answer is false the client is destroyed
  // on return.
  if (!_gameData || !client) return false;
  if (static_cast<int>(_gameData->Clients.size()) >= _gameData->TargetPlayersNum ||
      _gameData->State != GameState::WaitingForPlayer)
    return false;
  // Runs before the seat is checked, so it may be called for a client that is then refused.
  AddNewGameClientLocal();
  const int seats = Settings().AvailableSeats;
  int seat = client->Seat;
  // A seat outside the table is refused outright, while a seat that is merely taken is exchanged
  // for a free one below.
  if (seat < 0 || seat >= seats) {
    Log::Warning("BaseMasterClient: refused seat ", seat, " for '", client->IDKey(), "': outside the table of ", seats);
    return false;
  }
  // Falls back to the lowest free seat: with 0 and 1 occupied, a client asking for 0 gets 2.
  // Computer players rely on this, as they all ask for seat 0.
  if (_gameData->IsSeatTaken(seat)) {
    seat = -1;
    for (int candidate = 0; candidate < seats; ++candidate) {
      if (!_gameData->IsSeatTaken(candidate)) {
        seat = candidate;
        break;
      }
    }
  }
  if (seat < 0) return false;
  client->Seat = seat;
  _gameData->Clients.push_back(std::move(client));
  // Must follow the change to Clients and come before the next lookup by id or seat.
  _gameData->FinalizeAction();
  return true;
}

void BaseMasterClient::ResetNewAITimerTick() {
  // Both timers are withdrawn first and at most one is armed again, so this can be called after
  // any change in seating without leaving two pending.
  CancelInvoke(kAddNewAITimerTick);
  CancelInvoke(kStartTheFirstRoundOfGame);
  if (!_gameData) return;
  bool aiAllowed = true;
  // The local player's competition may forbid filling the table with computer players; a full
  // table still starts by itself.
  if (BaseGameClient* me = ClientByID(LocalPlayerID()); me && CompetitionMasterRef)
    aiAllowed = !CompetitionMasterRef->DisableAIAdditionTime(me->CompetitionListing);
  // Other kinds of table, and games already under way, leave here with both timers cancelled.
  if (_gameData->State != GameState::WaitingForPlayer || _gameData->PlayersType != PlayersType::Multiplayer) return;
  if (static_cast<int>(_gameData->Clients.size()) >= _gameData->TargetPlayersNum) {
    // The table is full, so the start is scheduled after a short delay. If someone leaves in that
    // time, the handler for it comes back here and withdraws the start.
    Invoke(kStartTheFirstRoundOfGame, kStartTheFirstRoundDelaySec, [this] { StartTheFirstRoundOfGame(); });
  } else if (aiAllowed) {
    // Spreads the arrivals by one second either way: a setting of 10 gives a wait between 9 and 11
    // seconds.
    const float addition = Settings().AIAdditionTime;
    Invoke(kAddNewAITimerTick, Random().Range(addition - 1.0f, addition + 1.0f), [this] { AddNewAITimerTick(); });
  }
}

void BaseMasterClient::AddNewAITimerTick() {
  // Checked again because the game may have started or vanished between arming the timer and this
  // call.
  if (_gameData && _gameData->State == GameState::WaitingForPlayer) {
    AddNewAIPlayer(_gameData->MatchmakingLevel);
    Publish();
  }
  // Arms the timer for the next computer player or, once the table is full, for the start; seats
  // are therefore filled one per tick.
  ResetNewAITimerTick();
}

void BaseMasterClient::AddNewAIPlayer(int matchMakingLevel) {
  auto client = BaseGlobalClassFactory::Get().CreateGameClient();
  PopulateAIClientData(*client, matchMakingLevel);
  // The result is ignored: at a full table the new client is dropped. Nothing is published here,
  // so that is left to the caller.
  AddNewGameClient(std::move(client));
}

void BaseMasterClient::PopulateAIClientData(BaseGameClient& client, int matchmakingLevel) {
  platform::IRandomSource& random = Random();
  // Drawn once and used for both the name and the picture, so the two agree on gender.
  const float v = random.Value01();
  // A repeated id would merge two seats in the id index; redraw (rarely more than once).
  for (int draw = 0; draw < kMaxAIIdDraws; ++draw) {
    client.ID = "AI_" + std::to_string(random.Range(100000, 999999));
    // Stops at the first id that nobody at the table has. If all the draws collide, the last one
    // is kept.
    if (!ClientByID(client.IDKey())) break;
  }
  client.ActivityState = ClientState::ActiveAI;
  // Only a starting request; AddNewGameClient moves the client to the lowest free seat when 0 is
  // taken.
  client.Seat = 0;
  const auto gender = v >= 0.5f ? NonHumanPlayerInfoGenerator::GenderName::Female : NonHumanPlayerInfoGenerator::GenderName::Male;
  if (NonHumanPlayerInfoGeneratorRef) {
    client.PlayersName = NonHumanPlayerInfoGeneratorRef->GetAIName(gender, random);
    client.PlayersImageURL = NonHumanPlayerInfoGeneratorRef->GetRandomAvatar(gender, random);
  }
  // Picks one of the levels that belong to the matchmaking level at random. An empty list leaves
  // the level the factory gave the client.
  const auto levels = BaseGameSettings::GetPlayerLevelsFromMatchMakingLevel(matchmakingLevel);
  if (!levels.empty()) client.PlayersLevel = levels[static_cast<std::size_t>(random.Next(static_cast<int>(levels.size())))];
  client.CompetitionListing.reset();
}

void BaseMasterClient::PopulateAIClientDataBogus(BaseGameClient& client, int matchmakingLevel) {
  static const char* const kIds[] = {"AI_111111", "AI_222222", "AI_333333"};
  static const char* const kNames[] = {"Dana", "Noam", "Yael"};
  // Shared by all calls in the process, so the identities come in rotation and the fourth call
  // returns to the first one.
  static int next = 0;
  const int k = next++ % 3;
  client.ID = kIds[k];
  client.PlayersName = kNames[k];
  client.ActivityState = ClientState::ActiveAI;
  client.Seat = 0;
  const auto levels = BaseGameSettings::GetPlayerLevelsFromMatchMakingLevel(matchmakingLevel);
  // Takes the first level instead of a random one, with 1 when there is none, so the result does
  // not depend on a random source.
  client.PlayersLevel = levels.empty() ? 1 : levels.front();
  client.CompetitionListing.reset();
}

void BaseMasterClient::PlayerConnectedHandler(const BaseGameClient& incoming) {
  if (!_gameData) return;
  // The id is the key for every later lookup, so a member without one could not be found again.
  if (incoming.IDKey().empty()) {
    RefuseRequest("a seat", incoming.IDKey(), "the entering member has no id");
    return;
  }
  // The seat and its progress are left as they are; publishing again is all a returning player
  // gets here.
  if (ClientByID(incoming.IDKey())) {  // a player coming back
    Publish();
    return;
  }
  // The record is the member's own player properties: take what describes the player, nothing that
  // describes its standing in the game.
  auto client = BaseGlobalClassFactory::Get().CreateGameClient();
  client->ID = incoming.ID;
  client->Seat = incoming.Seat;
  client->Platform = incoming.Platform;
  client->PlayersName = incoming.PlayersName;
  client->PlayersImageURL = incoming.PlayersImageURL;
  client->PlayersLevel = incoming.PlayersLevel;
  client->CompetitionListing = incoming.CompetitionListing;
  client->ActivityState = ClientState::ActiveHuman;
  // Re-arming the timers matters in both directions: the new player may have filled the table, or
  // the wait for the next computer player starts over.
  if (AddNewGameClient(std::move(client))) {
    ResetNewAITimerTick();
    Publish();
  } else {
    Log::Info("BaseMasterClient: '", incoming.IDKey(), "' was not seated");
  }
}

void BaseMasterClient::PlayerDisconnectedHandler(const std::string& id) {
  // Once play has begun a lost connection does not free the seat; in a timed game the turn timer
  // ends that player's turns.
  if (!_gameData || _gameData->State != GameState::WaitingForPlayer || !BaseGameDataManipulatorRef) return;
  BaseGameDataManipulatorRef->RemoveClientFromGame(*_gameData, id);
  Publish();
  // The table is no longer full, so a start that was already scheduled has to be withdrawn.
  ResetNewAITimerTick();
}

// ---- starting the game and each round -----------------------------------------------------------

void BaseMasterClient::StartTheFirstRoundOfGame() {
  // This runs from a delayed call, so the table may have started or gone in the meantime.
  if (!_gameData || !IsWaiting(_gameData->State)) {
    Log::Info("BaseMasterClient: StartTheFirstRoundOfGame with no waiting table; nothing to start");
    return;
  }
  StartTheGame(nullptr);
}

void BaseMasterClient::GameStartReceived(const std::string& senderID) {
  if (!_gameData) {
    RefuseRequest("\"StartTheGame\"", senderID, "no game");
    return;
  }
  // A second request that arrives after the first has started the game ends here, and does not
  // deal again over a running round.
  if (!IsWaiting(_gameData->State)) {
    RefuseRequest("\"StartTheGame\"", senderID, "the game is already running");
    return;
  }
  const BaseGameClient* sender = ClientByID(senderID);
  // Any seated human may start the game, not just the host. Someone whose seat has passed to the
  // computer may not.
  if (!sender || sender->ActivityState != ClientState::ActiveHuman) {
    RefuseRequest("\"StartTheGame\"", senderID, "not a player at this table");
    return;
  }
  StartTheGame(nullptr);
}

void BaseMasterClient::ResetClientsForNewGame() {
  // Clears the results of the last game and the play-again marks. It is called for new games only,
  // so these values carry over from round to round. The caller must have checked _gameData.
  for (const auto& client : _gameData->Clients) {
    client->EndOfGameRank = 0;
    client->EndOfGameScore = 0;
    client->EndOfGameXP = 0;
    client->EndOfGameCoins = 0;
    client->IsPendingToPlayAgain = false;
  }
}

void BaseMasterClient::StartTheGame(const BaseGameData* lastRoundGameData) {
  if (!_gameData || !BaseGameDataManipulatorRef) return;
  // Null means a new game; otherwise the argument is the state of the round just played. Callers
  // pass _gameData itself for that, so the changes made below are visible through
  // lastRoundGameData too.
  const bool newGame = lastRoundGameData == nullptr;
  // A manual start must not be followed by the waiting room's own start or computer player.
  CancelInvoke(kAddNewAITimerTick);
  CancelInvoke(kStartTheFirstRoundOfGame);
  // Turn numbers start over in each round. This counter lets MoveReceivedHandler tell a computer
  // turn of this round from one of an earlier round with the same turn number.
  ++_roundGeneration;
  _gameData->RemaningTimeAtStartOfPauseSec = 0;
  // The value -1 marks the deal, before anyone's first turn. TurnTimeout ends that phase with
  // EndTurn instead of making a move for somebody.
  _gameData->CurrentTurnNum = -1;
  _stopAllTimers = false;
  if (newGame) {
    if (IsPrivateKind(_gameData->PlayersType)) {
      // Has to be read before State is set to Ongoing below. On a return to the same room, players
      // who did not ask to play again lose their seats.
      const bool returning = _gameData->State == GameState::WaitingForReturningPlayers;
      std::erase_if(_gameData->Clients, [returning](const std::unique_ptr<BaseGameClient>& client) {
        return client->ActivityState != ClientState::ActiveHuman || (returning && !client->IsPendingToPlayAgain);
      });
      // Players disqualified in the previous game start the new one with a clean slate.
      for (const auto& client : _gameData->Clients) client->Disqualified = false;
      _gameData->FinalizeAction();
    }
    ResetClientsForNewGame();
  }
  // The table size becomes the number actually seated: a table for 4 that starts with 3 goes on as
  // a table for 3.
  _gameData->TargetPlayersNum = static_cast<std::int32_t>(_gameData->Clients.size());
  // Runs while State still holds the waiting or end-of-round value, as Ongoing is set just after
  // it.
  StartTheGameLocal(lastRoundGameData);
  _gameData->State = GameState::Ongoing;
  BaseGameDataManipulatorRef->SetTurnEndTime(*_gameData, Settings().DealTime);
  // A next round is not published here. TurnTimeout and ReturnFromAdBetweenRounds do that and
  // restart the timer themselves once this returns.
  if (newGame) {
    Publish();
    StartTurnTimerAndAI();
  }
  // Reported for every round, not only for a new game.
  ReportGameEvent(_gameData.get(), Moment::Master_Start);
  if (SocialMasterRef && MultiplayerMasterRef) {
    const std::string roomName = MultiplayerMasterRef->GetRoomName().value_or("");
    if (_gameData->PlayersType == PlayersType::Invitational) SocialMasterRef->DeleteInvitationalGameInvitation(roomName);
    if (_gameData->PlayersType == PlayersType::Private) SocialMasterRef->DeletePrivateGameInvitation(roomName);
  }
}

// ---- the turn cycle ----------------------------------------------------------------------------

void BaseMasterClient::StartTurnTimerAndAI() {
  _stopAllTimers = false;
  // Withdraws the timer of the previous turn first; otherwise it could fire during the new one and
  // end it early.
  CancelInvoke(kTurnTimeout);
  if (!_gameData) return;
  const double remaining = TurnTimeRemainingSec();
  // The grace time leaves room for a move sent just before the end to arrive. With 20 seconds left
  // and a grace of 2, the time-out comes after 22.
  const double delay = remaining + Settings().TurnEndGraceTime;
  if (_gameData->State == GameState::Ongoing && !_gameData->IsPaused) {
    const bool timed = IsTimedGame();
    // Already overdue, for instance after this device took over a stalled game: the turn ends now.
    // TurnTimeout then comes back here for the following turn.
    if (timed && delay <= 0) {
      TurnTimeout();
      return;
    }
    const BaseGameClient* current = _gameData->CurrentSeatClient();
    // In a timed game the computer is not started when too little time is left; the time-out ends
    // its turn instead.
    if (_gameData->CurrentTurnNum >= 0 && current && current->ActivityState == ClientState::ActiveAI &&
        (!timed || remaining > MIN_AI_TURN_TIME_SEC))
      StartComputerTurn(true, _gameData->CurrentSeat);
    // The deal gets a timer even in an untimed game, since no player's move would end that phase.
    if (_gameData->CurrentTurnNum < 0 || (_gameData->TurnTimeIndex > 0 && timed))
      Invoke(kTurnTimeout, delay, [this] { TurnTimeout(); });
  } else if (_gameData->State == GameState::EndOfRound) {
    // Here the timer measures the pause between rounds, and when it fires TurnTimeout starts the
    // next round.
    Invoke(kTurnTimeout, delay, [this] { TurnTimeout(); });
  }
}

void BaseMasterClient::TurnTimeout() {
  if (!_gameData) return;
  switch (_gameData->State) {
    case GameState::EndOfRound:
      // With advertisements on, the next round waits for ReturnFromAdBetweenRounds; nothing is
      // published and no timer is armed until then.
      if (Settings().ShowAdBetweenRounds) {
        EShowAdBetweenRounds(*_gameData);
        return;
      }
      // Passing the current state marks this as a next round, so StartTheGame leaves publishing
      // and the timer to the lines after the switch.
      StartTheGame(_gameData.get());
      break;
    case GameState::Ongoing:
      // Time is up for the deal, not for a player, so there is no move to make and the first turn
      // simply begins.
      if (_gameData->CurrentTurnNum < 0) {
        EndTurn();
      } else {
        ApplyTimeoutMove();
      }
      break;
    default:
      // No turn to end: a time-out that arrives in a waiting room or after the game is dropped.
      Log::Info("BaseMasterClient: time-out in state ", EnumToName(_gameData->State), " ignored");
      return;
  }
  Publish();
  // When the move has finished the game the flag is set and the cycle ends here.
  if (!_stopAllTimers) StartTurnTimerAndAI();
}

void BaseMasterClient::ApplyTimeoutMove() {
  auto timeoutMove = CreateLocalTimeoutMoveData();
  // Tries three steps in order: the time-out move, then a pass, then ending the turn without a
  // move. Each later step runs only if the one before was refused.
  auto result = ValidateAndApplyMove(*timeoutMove, true);
  if (!result->IsValid) {
    // Nothing would ever end this turn: fall back to ending it, so the table never freezes.
    Log::Error("BaseMasterClient: timeout move is invalid: ", result->DebugError);
    auto pass = CreateTakeCardMoveData();
    result = ValidateAndApplyMove(*pass, true);
    if (!result->IsValid) {
      Log::Error("BaseMasterClient: the pass after an invalid timeout move is invalid too (", result->DebugError,
                 "); ending the turn");
      EndTurn();
    }
  }
  // After the last round there is no further turn, while Ongoing and EndOfRound both still need
  // the timer.
  if (_gameData->State != GameState::Ongoing && _gameData->State != GameState::EndOfRound) StopAllTimers();
}

bool BaseMasterClient::EndTurn() {
  if (!_gameData || !BaseGameDataManipulatorRef) return false;
  const bool becameAI = BaseGameDataManipulatorRef->EndTurn(*_gameData);
  // The manipulator reports that a human's seat has passed to the computer in ending this turn,
  // and that is sent on as an analytics event.
  if (becameAI) ReportGameEvent(_gameData.get(), Moment::Master_Human2AI);
  if (_gameData->State != GameState::Ongoing) StopAllTimers();
  return becameAI;
}

void BaseMasterClient::TurnForfeit() {
  auto forfeit = CreateLocalForfeitTurnMoveData();
  // The result is not examined; PlayerActivelyDisconnectedHandler compares turn numbers to see
  // whether the turn moved on. It also restarts the timer, which is not done here.
  ValidateAndApplyMove(*forfeit, true);
  Publish();
}

std::unique_ptr<BaseMovesData> BaseMasterClient::CreateLocalTimeoutMoveData() {
  auto move = BaseGlobalClassFactory::Get().CreateMovesData();
  // The move is always made for the seat whose turn it is. Without a game the seat is -1, which
  // matches no player.
  move->MoveMakingSeat = _gameData ? _gameData->CurrentSeat : -1;
  return move;
}

std::unique_ptr<BaseMovesData> BaseMasterClient::CreateLocalForfeitTurnMoveData() {
  auto move = BaseGlobalClassFactory::Get().CreateMovesData();
  move->MoveMakingSeat = _gameData ? _gameData->CurrentSeat : -1;
  return move;
}

std::unique_ptr<BaseMovesData> BaseMasterClient::CreateTakeCardMoveData() {
  auto move = BaseGlobalClassFactory::Get().CreateMovesData();
  // A pass is the fallback when the regular time-out move is refused.
  move->TypeOfMove = MoveType::PassMove;
  move->MoveMakingSeat = _gameData ? _gameData->CurrentSeat : -1;
  return move;
}

// ---- moves -------------------------------------------------------------------------------------

std::string BaseMasterClient::MoveShapeError(const BaseMovesData& move) const {
  // A value outside the known kinds has no name. An empty result means that the move's form is
  // acceptable; whether the rules allow it is checked later.
  if (EnumToName(move.TypeOfMove).empty()) return "unknown kind of move";
  return {};
}

void BaseMasterClient::MoveReceivedHandler(const BaseMovesData* move, const std::string& senderID) {
  const std::string what = "a move";
  // Null stands for a record that could not be read, so nothing of the move may be touched before
  // this test.
  if (!move) {
    RefuseRequest(what, senderID, "unreadable move record");
    return;
  }
  if (!_gameData) {
    RefuseRequest(what, senderID, "no game");
    return;
  }
  // Another device holds the state that counts, so applying the move here would make this copy
  // drift from it.
  if (MultiplayerMasterRef && !MultiplayerMasterRef->IsMasterClient()) {
    RefuseRequest(what, senderID, "this device is not the host");
    return;
  }
  // Comes before the code below branches on the kind of move and uses its seat.
  if (const std::string shape = MoveShapeError(*move); !shape.empty()) {
    RefuseRequest(what, senderID, shape);
    return;
  }
  const bool running = _gameData->State == GameState::Ongoing;
  if (move->TypeOfMove == MoveType::AI) {
    if (senderID != LocalPlayerID()) {
      RefuseRequest("a computer-turn request", senderID, "only the host itself may ask for one");
      return;
    }
    if (!running || _gameData->CurrentTurnNum < 0 || move->MoveMakingSeat != _gameData->CurrentSeat) {
      RefuseRequest("a computer-turn request", senderID, "not the seat to move");
      return;
    }
    // Drops a repeated request for a turn the computer is already playing. Both numbers must
    // match, so a leftover chain from an earlier turn or round does not block this one.
    if (_aiChain && _aiChain->turnNum == _gameData->CurrentTurnNum && _aiChain->roundGeneration == _roundGeneration) {
      RefuseRequest("a computer-turn request", senderID, "a computer turn already runs for this turn");
      return;
    }
    ClientMoveHandler(*move, MoveOrigin::ComputerTurn);
    return;
  }
  const BaseGameClient* owner = ClientBySeat(move->MoveMakingSeat);
  // The lookup above copes with any seat number, so testing the range after it is fine; the owner
  // is not used before this check has passed.
  if (move->MoveMakingSeat < 0 || move->MoveMakingSeat >= Settings().AvailableSeats || !owner) {
    RefuseRequest(what, senderID, "no player at seat " + std::to_string(move->MoveMakingSeat));
    return;
  }
  // The seat must belong to the sender and still be in human hands. A player whose seat has gone
  // to the computer can no longer move for it.
  if (owner->ID != senderID || owner->ActivityState != ClientState::ActiveHuman) {
    RefuseRequest(what, senderID, "seat " + std::to_string(move->MoveMakingSeat) + " is not the sender's");
    return;
  }
  if (!running || _gameData->CurrentSeat != move->MoveMakingSeat) {
    RefuseRequest(what, senderID, "not the sender's turn");
    return;
  }
  ClientMoveHandler(*move, MoveOrigin::Player);
}

void BaseMasterClient::ClientMoveHandler(const BaseMovesData& move, MoveOrigin origin) {
  // This kind carries no move of its own: it asks the computer to work one out for the seat, so it
  // must not reach the validation below.
  if (move.TypeOfMove == MoveType::AI) {
    StartComputerTurn(false, move.MoveMakingSeat);
    return;
  }
  CheckMoveValidity(move, origin);
}

void BaseMasterClient::CheckMoveValidity(const BaseMovesData& move, MoveOrigin origin) {
  if (!_gameData) return;
  // Reset before the move is judged, so even a refused move shows that the player is there.
  if (BaseGameClient* mover = ClientBySeat(move.MoveMakingSeat)) mover->InactiveTurns = 0;
  // Kept in a member because FinalizeValidMove reads it after this call.
  _validationState = ValidateAndApplyMove(move, true);
  if (_validationState->IsValid) {
    FinalizeValidMove();
    return;
  }
  Log::Info("Move rejected: ", _validationState->DebugError);
  // Only the computer's own refused move is replaced; a late human move must not cut a computer turn short.
  if (origin == MoveOrigin::ComputerTurn && _gameData->State == GameState::Ongoing &&
      move.MoveMakingSeat == _gameData->CurrentSeat)
    TurnTimeout();
}

void BaseMasterClient::FinalizeValidMove() {
  // Rearranging the rack changes nothing the others need to see and does not end the turn, so the
  // timer runs on.
  if (_validationState->IsRackOnlyMove) return;
  Publish();
  // Reached only after publishing, so the others have the new state before any computer turn
  // starts. A move that leaves the turn open keeps the running timer; a state other than these two
  // means that play is over.
  switch (_gameData->State) {
    case GameState::EndOfRound: StartTurnTimerAndAI(); break;
    case GameState::Ongoing:
      if (_validationState->IsTurnEndingMove) StartTurnTimerAndAI();
      break;
    default: StopAllTimers(); break;
  }
}

std::unique_ptr<BaseMoveValidationState> BaseMasterClient::ValidateAndApplyMove(const BaseMovesData& movesData,
                                                                                bool slaveHasTimeOrMaster) {
  std::unique_ptr<BaseMoveValidationState> result;
  if (_gameData && BaseGameDataManipulatorRef) {
    try {
      // The manipulator gets a clone, so whatever it does to the move, the original is intact for
      // the time event below.
      result = BaseGameDataManipulatorRef->ValidateAndApplyMove(*_gameData, *movesData.Clone(), slaveHasTimeOrMaster);
    } catch (const GameDataError& error) {
      result.reset();
      Log::Warning("BaseMasterClient: malformed move refused: ", error.what());
      // A malformed move becomes an ordinary refusal with its reason in DebugError, because
      // callers read the result without testing for null.
      auto refused = BaseGlobalClassFactory::Get().CreateMoveValidationState();
      refused->DebugError = error.what();
      return refused;
    }
  }
  if (!result) {
    result = BaseGlobalClassFactory::Get().CreateMoveValidationState();
    result->DebugError = "no game to apply the move to";
    return result;
  }
  if (!result->IsValid) return result;
  // Checked right after a valid move, as that move may have been the one that finished the game.
  if (_gameData->State == GameState::Ended) ReportGameEvent(_gameData.get(), Moment::Master_End);
  if (!result->IsRackOnlyMove) SendMoveTimeEvent(movesData);
  return result;
}

// ---- leaving and playing again -----------------------------------------------------------------

void BaseMasterClient::PlayerActivelyDisconnectedHandler(const std::string& id, bool doDeletePrivateGame,
                                                          const std::string& senderID) {
  if (!_gameData || !BaseGameDataManipulatorRef) return;
  // This device may report a leave for any player; the others may do so for themselves only.
  const bool fromThisDevice = senderID == LocalPlayerID();
  if (id != senderID && !fromThisDevice) {
    RefuseRequest("a leave", senderID, "it names another player ('" + id + "')");
    return;
  }
  if (doDeletePrivateGame && !fromThisDevice) {
    Log::Warning("BaseMasterClient: '", senderID, "' may not delete the room's invitation; leave kept");
    doDeletePrivateGame = false;
  }
  BaseGameClient* client = ClientByID(id);
  if (!client) return;
  // Set before any forfeit or removal, so the manipulator can see that the player is on the way
  // out.
  client->IsPendingToLeave = true;
  BaseGameDataManipulator& rules = *BaseGameDataManipulatorRef;
  const GameState state = _gameData->State;
  // No round is running, so the seat can simply be emptied. If the table is still waiting, the
  // timers are worked out anew for the smaller number.
  if (state != GameState::Ongoing && state != GameState::EndOfRound) {
    rules.RemoveClientFromGame(*_gameData, id);
    Publish();
    if (IsWaiting(_gameData->State)) ResetNewAITimerTick();
    if (doDeletePrivateGame && SocialMasterRef && MultiplayerMasterRef) {
      const std::string roomName = MultiplayerMasterRef->GetRoomName().value_or("");
      if (_gameData->PlayersType == PlayersType::Private) SocialMasterRef->DeletePrivateGameInvitation(roomName);
      if (_gameData->PlayersType == PlayersType::Invitational) SocialMasterRef->DeleteInvitationalGameInvitation(roomName);
    }
  } else if (IsPrivateKind(_gameData->PlayersType)) {
    // Read before the forfeit and the removal, since the client object may not exist afterwards.
    const bool theirTurn = state == GameState::Ongoing && _gameData->CurrentSeat == client->Seat;
    const std::int32_t turnBefore = _gameData->CurrentTurnNum;
    // The turn is given up while the player is still at the table, so that the next turn starts
    // from a seat that exists.
    if (theirTurn) TurnForfeit();
    // A true result means that the game does not go on without this player, so the timers stop.
    if (rules.RemoveClientFromGame(*_gameData, id)) StopAllTimers();
    Publish();
    // The forfeit started the next player's turn; its timer must count from there.
    if (theirTurn && _gameData->CurrentTurnNum != turnBefore && !_stopAllTimers &&
        (_gameData->State == GameState::Ongoing || _gameData->State == GameState::EndOfRound))
      StartTurnTimerAndAI();
  } else {
    // At other tables the player stays in the list and the computer takes over the seat, so the
    // order of play is unchanged.
    const bool theirTurn = _gameData->CurrentSeat == client->Seat;
    const bool wasHuman = client->ActivityState == ClientState::ActiveHuman;
    client->ActivityState = ClientState::ActiveAI;
    Publish();
    // If it was this player's turn, the computer has to be started for it now. The test for a
    // human keeps a repeated leave from starting it twice.
    if (theirTurn && wasHuman && !_stopAllTimers) StartTurnTimerAndAI();
  }
}

void BaseMasterClient::PlayerWantsToPlayAgainInSameRoom(const std::string& id, const std::string& senderID) {
  const std::string what = "a play-again request";
  if (!_gameData) return;
  if (id != senderID) {
    RefuseRequest(what, senderID, "it names another player ('" + id + "')");
    return;
  }
  // Accepted at the end of the game and while others are still deciding; during play the request
  // would clash with the running round.
  if (_gameData->State != GameState::Ended && _gameData->State != GameState::WaitingForReturningPlayers) {
    RefuseRequest(what, senderID, "the game is not over");
    return;
  }
  const BaseGameClient* requester = ClientByID(id);
  if (!requester || requester->ActivityState != ClientState::ActiveHuman) {
    RefuseRequest(what, senderID, "not a player of this game");
    return;
  }
  // The first request turns the finished game into a waiting table and clears out computer and
  // inactive seats. Later requests find the state already changed and add only their own mark.
  if (_gameData->State == GameState::Ended) {
    _gameData->State = GameState::WaitingForReturningPlayers;
    std::erase_if(_gameData->Clients, [](const std::unique_ptr<BaseGameClient>& client) {
      return client->ActivityState == ClientState::ActiveAI || client->ActivityState == ClientState::Inactive;
    });
    ++_gameData->RoundNumber;
    _gameData->FinalizeAction();
  }
  // The lookup cannot fail here: the requester was found as an active human, and the clean-up
  // removed no such client.
  ClientByID(id)->IsPendingToPlayAgain = true;
  Publish();
  // Starts as soon as everyone left has asked: with three players, the third request starts the
  // game.
  if (_gameData->PlayAgainPlayersCount() == static_cast<int>(_gameData->Clients.size())) StartTheGame(nullptr);
}

// ---- becoming host and losing the role ----------------------------------------------------------

void BaseMasterClient::BecameMasterHandler(bool fromSwitchover) {
  if (!MultiplayerMasterRef) return;
  InfrMultiplayer::BaseMultiplayerMaster& room = *MultiplayerMasterRef;
  const std::shared_ptr<BaseGameData> saved = LocalStorageRef ? LocalStorageRef->SavedGameData() : nullptr;
  bool isNewGame = false;
  // Builds a fresh game from the room's request, or leaves _gameData null when the room has none;
  // the check near the end then reports it.
  const auto createFromRoom = [&] {
    if (auto request = room.GetRoomPreGameData()) {
      CreateNewGame(*request);
    } else {
      _gameData.reset();
    }
    isNewGame = true;
  };

  if (fromSwitchover) {
    // The previous host is gone, so the state last published to the room is the one to continue
    // from.
    _gameData = room.GetRoomGameData();
    if (!_gameData) {
      Log::Warning("BaseMasterClient: took over a room without a readable game; starting a new one");
      createFromRoom();
    } else {
      if (_gameData->PlayersType != PlayersType::Single && IsWaiting(_gameData->State)) {
        // Members may have entered while no host was there to seat them, so those without a seat
        // go through the normal entry now.
        for (auto& member : room.GetAllConnectedClients())
          if (member && !ClientByID(member->IDKey())) PlayerConnectedHandler(*member);
        ResetNewAITimerTick();
      }
      if (BaseGameDataManipulatorRef) BaseGameDataManipulatorRef->CheckGameOverAndFinalizeGameData(*_gameData);
    }
  } else {
    // Timers from an earlier game on this device must not act on the state loaded below.
    // StartTurnTimerAndAI lifts the stop again when play continues.
    StopAllTimers();
    if (saved) {
      // A single-player game continues from a clone of the copy saved on this device, so play does
      // not alter the saved object. Other games continue from the room's state.
      _gameData = saved->PlayersType == PlayersType::Single ? saved->Clone() : room.GetRoomGameData();
      if (!_gameData) {
        Log::Warning("BaseMasterClient: the saved room holds no readable game; starting a new one");
        createFromRoom();
      } else {
        const GameState state = _gameData->State;
        if (state == GameState::Ongoing && _gameData->PlayersType == PlayersType::Single) {
          const float stored = LocalStorageRef->TimersDataOnSingleQuitSec();
          // A stored time above -1 is counted from now: with 12 stored, the turn ends 12 seconds
          // from the current room time. Without one, the time left is worked out here unless the
          // saved game was already paused and has its own value.
          if (stored > -1.0f) {
            _gameData->EndOfCurrentTurnServerTimeSec = room.GetServerTimeSec(true) + stored;
            _gameData->RemaningTimeAtStartOfPauseSec = stored;  // what the paused view shows and resume restores
          } else if (!_gameData->IsPaused) {
            _gameData->RemaningTimeAtStartOfPauseSec = static_cast<float>(TurnTimeRemainingSec());
          }
          // The game comes back paused, and its clock stands still until SetPauseSingle resumes
          // it.
          _gameData->IsPaused = true;
        } else if (state == GameState::Ongoing && _gameData->TurnTimeIndex > 0) {
          CatchUpMissedTimeouts();
        } else if (state == GameState::WaitingForPlayer || state == GameState::Ended || state == GameState::EndOfRound) {
          // Presence is rebuilt in two passes: first all others who are not computer players are
          // marked inactive, then those really connected become active again. Reversing the order
          // would mark everybody absent.
          const std::string me = LocalPlayerID();
          for (const auto& client : _gameData->Clients)
            if (client->ActivityState != ClientState::ActiveAI && client->ID != me) client->ActivityState = ClientState::Inactive;
          for (const auto& member : room.GetAllConnectedClients())
            if (member && member->ID != me)
              if (BaseGameClient* client = ClientByID(member->IDKey())) client->ActivityState = ClientState::ActiveHuman;
          if (state == GameState::WaitingForPlayer) ResetNewAITimerTick();
        }
      }
    } else {
      createFromRoom();
    }
  }
  if (!_gameData) {
    Log::Error("BaseMasterClient: became host without a game");
    return;
  }
  const bool mustPublish = BecameMasterHandlerLocal(isNewGame);
  // Comes before publishing because an overdue turn is ended inside this call, and the state sent
  // below should include that.
  if (_gameData->State == GameState::Ongoing || _gameData->State == GameState::EndOfRound) StartTurnTimerAndAI();
  if (mustPublish) Publish();
  if (BaseAnalyticsMaster::Instance) BaseAnalyticsMaster::Instance->SendBecameMasterEvent();
}

void BaseMasterClient::CatchUpMissedTimeouts() {
  const int turnLength = TurnLengthSec();
  double remaining = TurnTimeRemainingSec();
  int applied = 0;
  while (remaining <= 0 && _gameData->State == GameState::Ongoing) {
    // A turn length of 0 would never bring the remaining time above zero, so the loop could not
    // end that way.
    if (turnLength <= 0) {
      Log::Warning("BaseMasterClient: no catch-up for a timed game whose turns last ", turnLength, " s");
      break;
    }
    if (applied >= MAX_CATCH_UP_TIMEOUTS) {
      Log::Warning("BaseMasterClient: catch-up stopped after ", applied, " time-outs");
      break;
    }
    // Makes the new turn's end count from the end of the missed turn instead of from now. It is
    // switched off right after, since regular turns must count from the present.
    if (BaseGameDataManipulatorRef) BaseGameDataManipulatorRef->TimeAdditionIsRelativeToPreviousTurn = true;
    TurnTimeout();
    if (BaseGameDataManipulatorRef) BaseGameDataManipulatorRef->TimeAdditionIsRelativeToPreviousTurn = false;
    remaining += turnLength;
    ++applied;
  }
}

void BaseMasterClient::MasterSwitched() {
  // Replaces this device's copy with the room's, and leaves it null when the room has no readable
  // game.
  if (MultiplayerMasterRef) _gameData = MultiplayerMasterRef->GetRoomGameData();
}

void BaseMasterClient::BecameNonMasterHandler() {
  // The new host times the turns from here on; a timer left running on this device would end turns
  // a second time.
  StopAllTimers();
  BecameNonMasterHandlerLocal();
}

void BaseMasterClient::StopAllTimers() {
  CancelInvoke(kAddNewAITimerTick);
  CancelInvoke(kTurnTimeout);
  CancelInvoke(kStartTheFirstRoundOfGame);
  // Cancelling alone is not enough: a method that is still running, such as TurnTimeout, tests
  // this flag before it arms the next timer.
  _stopAllTimers = true;
  if (BaseAIWrapperRef) BaseAIWrapperRef->CancelAICalculation = true;
}

// ---- pause and the next round on demand --------------------------------------------------------

void BaseMasterClient::SetPauseSingle(bool isPaused) {
  // Pausing is for single-player games, where nobody else is waiting for the clock.
  if (!_gameData || _gameData->State != GameState::Ongoing || _gameData->PlayersType != PlayersType::Single) return;
  if (isPaused) {
    StopAllTimers();
    _gameData->RemaningTimeAtStartOfPauseSec = static_cast<float>(TurnTimeRemainingSec());
  } else {
    // Resuming a game that is not paused would overwrite the end of the running turn with an old
    // remaining time.
    if (!_gameData->IsPaused) return;
    if (IsTimedGame() || _gameData->CurrentTurnNum == -1) {
      const double now = MultiplayerMasterRef ? MultiplayerMasterRef->GetServerTimeSec(true) : 0.0;
      // Moves the end of the turn by the length of the pause: paused with 12 seconds left and
      // resumed at room time 500, the turn ends at 512. Without a timer this matters for the deal
      // alone, hence the test for -1 above.
      _gameData->EndOfCurrentTurnServerTimeSec = now + _gameData->RemaningTimeAtStartOfPauseSec;
    }
  }
  // Must be cleared before the timer is restarted, because StartTurnTimerAndAI arms nothing for a
  // paused running game.
  _gameData->IsPaused = isPaused;
  Publish();
  if (!isPaused) StartTurnTimerAndAI();
}

void BaseMasterClient::ForceStartNextRound() {
  if (!_gameData || _gameData->PlayersType != PlayersType::Single || _gameData->State != GameState::EndOfRound) return;
  // Removes the pending end-of-round timer, which would otherwise fire in the new round.
  // StartTheGame clears the stop flag again, so the turn cycle goes on.
  StopAllTimers();
  TurnTimeout();
}

void BaseMasterClient::ReturnFromAdBetweenRounds() {
  // Completes the path that TurnTimeout left open when it raised the advertisement event. A second
  // return finds the round already running and is ignored.
  if (!_gameData || _gameData->State != GameState::EndOfRound) return;
  StartTheGame(_gameData.get());
  Publish();
  if (!_stopAllTimers) StartTurnTimerAndAI();
}
