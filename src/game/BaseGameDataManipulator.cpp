/*
 * Moves a game state from one turn to the next and decides when a round or the game ends. EndTurn
 * drives the flow: it applies the inactivity rule, advances the seat, asks LocalEndTurn whether
 * the round is over, then either runs EndRound or sets a new turn end time. RemoveClientFromGame
 * can also end the game, called on its own or from inside EndTurn. Seat and id lookups go through
 * the derived maps, so these must be current on entry.
 */
#include "game/BaseGameDataManipulator.h"

#include <algorithm>

#include "core/BaseGameSettings.h"
#include "game/RecordSettings.h"
#include "platform/base/Log.h"

using GameState = BaseGameData::GameState;
using ClientState = BaseGameClient::ClientState;

const BaseGameSettings& BaseGameDataManipulator::Settings() const {
  return BaseGameSettingsRef ? *BaseGameSettingsRef : RecordSettings::Get();
}

bool BaseGameDataManipulator::EndTurn(BaseGameData& gameData) {
  bool becameAI = false;
  bool roundEnded = false;
  if (gameData.CurrentTurnNum < 0) {
    for (const auto& client : gameData.Clients) client->InactiveTurns = 0;
  } else {
    BaseGameClient* current = gameData.CurrentSeatClient();
    // InactiveTurns is raised as a turn starts, so with a limit of 3 and no reset in between the
    // rule fires at the end of the third such turn.
    if (current && current->ActivityState == ClientState::ActiveHuman &&
        current->InactiveTurns >= Settings().TurnsToKickInactivePlayer) {
      switch (gameData.PlayersType) {
        case BaseGameData::GamePlayersType::Private:
        case BaseGameData::GamePlayersType::Invitational: {
          std::string id = current->IDKey();  // the client may leave the list
          RemoveClientFromGame(gameData, id);
          break;
        }
        case BaseGameData::GamePlayersType::Multiplayer:
          current->ActivityState = ClientState::ActiveAI;
          becameAI = true;
          break;
        case BaseGameData::GamePlayersType::Single: break;
      }
    }
    // Must follow the inactivity rule, which looks at the old seat. LocalEndTurn then sees the new
    // seat but still the old turn number.
    AdvanceToNextSeat(gameData);
    roundEnded = LocalEndTurn(gameData);
  }
  if (BaseGameClient* next = gameData.CurrentSeatClient()) ++next->InactiveTurns;
  ++gameData.CurrentTurnNum;
  if (roundEnded) EndRound(gameData);
  else SetTurnEndTime(gameData, -1);
  CurrentSeatChanged(gameData);
  return becameAI;
}

bool BaseGameDataManipulator::AdvanceToNextSeat(BaseGameData& gameData) const {
  const int seats = Settings().AvailableSeats;
  if (seats <= 0) return false;
  // A seat number from a peer may lie outside the table; the search starts from its place on the table.
  int seat = ((gameData.CurrentSeat % seats) + seats) % seats;
  for (int step = 0; step < seats; ++step) {
    // Adding seats before subtracting 1 keeps the result from going negative: with 4 seats, CCW
    // from seat 0 gives (0 + 4 - 1) % 4 = 3.
    seat = gameData.TurnOrder == BaseGameData::TurnOrderType::CW ? (seat + 1) % seats : (seat + seats - 1) % seats;
    auto entry = gameData.ClientsBySeats.find(seat);
    if (entry == gameData.ClientsBySeats.end()) continue;
    const BaseGameClient& client = *entry->second;
    if (client.ActivityState == ClientState::Inactive || client.Disqualified) continue;
    gameData.CurrentSeat = seat;
    return true;
  }
  platform::Log::Warning("EndTurn: no seat holds a player who can play; the seat stays ", gameData.CurrentSeat);
  return false;
}

bool BaseGameDataManipulator::RemoveClientFromGame(BaseGameData& gameData, const std::string& id) {
  auto entry = gameData.ClientsByIDs.find(id);
  if (entry == gameData.ClientsByIDs.end()) return gameData.State == GameState::Ended;
  BaseGameClient* client = entry->second;
  if (gameData.State != GameState::Ended) client->IsPendingToLeave = true;
  // The hook runs while the player is still listed and before this call marks it Inactive.
  RemoveClientFromGameLocal(gameData, id);
  client->ActivityState = ClientState::Inactive;
  client->IsPendingToPlayAgain = false;
  if (gameData.State == GameState::WaitingForPlayer || gameData.State == GameState::WaitingForReturningPlayers) {
    auto& clients = gameData.Clients;
    // Destroys the client: the local pointer must not be used after this, and the maps still hold
    // it until FinalizeAction rebuilds them.
    clients.erase(std::remove_if(clients.begin(), clients.end(), [&](const auto& c) { return c.get() == client; }),
                  clients.end());
  }
  gameData.FinalizeAction();
  // "One or fewer": a table emptied in one step must end too, or it would wait for ever.
  if ((gameData.State == GameState::Ongoing || gameData.State == GameState::EndOfRound) &&
      (gameData.ActiveGameClients().size() <= 1 || gameData.Clients.size() <= 1)) {
    gameData.State = GameState::Ended;
    return true;
  }
  return false;
}

void BaseGameDataManipulator::EndRound(BaseGameData& gameData) {
  // A player removed during this turn may have ended the game already; a round end must not reopen it.
  if (gameData.State == GameState::Ended) return;
  const BaseGameSettings& settings = Settings();
  // LocalEndRound is asked only in multi-round games; otherwise the first round to end finishes
  // the game.
  if (settings.RoundStructure == BaseGameSettings::GameRoundStructure::Multiround) {
    if (LocalEndRound(gameData)) {
      gameData.State = GameState::Ended;
    } else {
      gameData.State = GameState::EndOfRound;
      SetTurnEndTime(gameData, settings.TimeBetweenRounds);
    }
  } else {
    gameData.State = GameState::Ended;
  }
}

void BaseGameDataManipulator::SetTurnEndTime(BaseGameData& gameData, float timeAdditionSec) {
  double base = 0;
  // Counting from the previous end ignores the clock: an end of 100 plus a 20-second turn gives
  // 120, even if the clock already reads 130.
  if (TimeAdditionIsRelativeToPreviousTurn) base = gameData.EndOfCurrentTurnServerTimeSec;
  else if (RoomClockRef) base = RoomClockRef->GetServerTimeSec(gameData.PlayersType == BaseGameData::GamePlayersType::Single);
  double addition = timeAdditionSec >= 0 ? static_cast<double>(timeAdditionSec)
                                         : static_cast<double>(Settings().GetGameTimeSec(gameData.TurnTimeIndex));
  gameData.EndOfCurrentTurnServerTimeSec = base + addition;
}
