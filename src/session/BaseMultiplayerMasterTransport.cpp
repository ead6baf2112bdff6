// The room session as game-state transport: room and player properties, the room's remote calls
// with their sender checks, and the master hand-over.
#include <algorithm>
#include <set>

#include "core/BaseGameSettings.h"
#include "game/BaseGlobalClassFactory.h"
#include "game/GameDataError.h"
#include "platform/base/Log.h"
#include "platform/realtime/Protocol.h"
#include "session/BaseMultiplayerMaster.h"

namespace InfrMultiplayer {

using platform::Log;
namespace rt = platform::realtime;

namespace {
// The keys are kept as strings because Lookup takes a string, which saves building one for each
// call.
const std::string kClientIdKey(BaseGameClient::CLIENT_ID_KEY);
const std::string kPendingToLeaveKey(BaseGameClient::CLIENT_PENDING_TO_LEAVE_KEY);

// Null stands for a missing argument as well as one of another type, so receivers can turn down a
// malformed call without an exception. The pointer leads into the argument list and is valid only
// as long as that list.
const std::string* TextArg(const rt::RpcArgs& args, std::size_t index) {
  if (index >= args.size()) return nullptr;
  return std::get_if<std::string>(&args[index]);
}

const bool* BoolArg(const rt::RpcArgs& args, std::size_t index) {
  if (index >= args.size()) return nullptr;
  return std::get_if<bool>(&args[index]);
}

// An absent key gives no value, which stays distinct from a key that holds empty text.
std::optional<std::string> Lookup(const rt::PropertyTable& table, const std::string& key) {
  const auto it = table.find(key);
  if (it == table.end()) return std::nullopt;
  return it->second;
}
}  // namespace

// ---- property tables --------------------------------------------------------------------------

rt::PropertyChanges BaseMultiplayerMaster::CPDictToTable(const SerializedDictionary& dictionary) {
  // In a change table a key without a value asks for its removal, so unset entries of the
  // dictionary are carried over as removals, not dropped.
  rt::PropertyChanges table;
  for (const auto& [key, value] : dictionary) table[key] = value;
  return table;
}

SerializedDictionary BaseMultiplayerMaster::CPDictToTable(const rt::PropertyTable& table) {
  SerializedDictionary dictionary;
  dictionary.reserve(table.size());
  for (const auto& [key, value] : table) dictionary[key] = value;
  return dictionary;
}

SerializedDictionary BaseMultiplayerMaster::GameClientToDict(const BaseGameClient& client) {
  SerializedDictionary dictionary;
  client.Serialize(dictionary);
  return dictionary;
}

SerializedDictionary BaseMultiplayerMaster::PreGameDataToDict(const BasePreGameData& preGameData) {
  SerializedDictionary dictionary;
  preGameData.Serialize(dictionary);
  return dictionary;
}

// Only the exact text "True" counts; "true", "1" and a missing key all read as false.
bool BaseMultiplayerMaster::ReadsTrue(const rt::PropertyTable& properties, std::string_view key) {
  const auto it = properties.find(std::string(key));
  return it != properties.end() && it->second == "True";
}

std::string BaseMultiplayerMaster::InGameIDOf(const rt::Player& player) {
  if (player.IsLocal()) return PlayerInGameID();
  const auto id = Lookup(player.Properties(), kClientIdKey);
  // A member that hasn't published an id is known by its user id.
  if (!id) return player.UserId();
  // Every device connects with its in-game id as its user id, which the service authenticates; a
  // member whose "i" claims another id is not believed.
  if (!player.UserId().empty() && *id != player.UserId()) {
    Log::Warning("BaseMultiplayerMaster: member ", player.ActorNumber(), " claims the id ", *id, " but is ", player.UserId());
    return player.UserId();
  }
  return *id;
}

// The comparison goes through InGameIDOf, so a member claiming somebody else's id is not found
// under it. Null means no room or no such member.
const rt::Player* BaseMultiplayerMaster::MemberWithInGameID(const std::string& id) const {
  if (!InRoom()) return nullptr;
  for (const rt::Player* member : _client->CurrentRoom()->Players())
    if (member && InGameIDOf(*member) == id) return member;
  return nullptr;
}

// ---- publishing and reading ---------------------------------------------------------------------

void BaseMultiplayerMaster::UpdateGameDataInRoom(const BaseGameData& gameData) {
  // Only the host writes the game state. The check also covers the case without a room, which the
  // next line relies on.
  if (!IsMasterClient()) return;
  rt::Room& room = *_client->CurrentRoom();

  const rt::PropertyChanges full = CPDictToTable(gameData.Serialize());
  int seats = 0;
  if (gameData.State == BaseGameData::GameState::WaitingForPlayer) {
    // Seats held by clients that are not active humans are taken off, because no room member
    // stands behind them and the room's player limit would not count them. With 4 available seats,
    // two humans and one other client the limit becomes 3. It never drops below 0.
    seats = Settings().AvailableSeats;
    for (const auto& client : gameData.Clients)
      if (client && client->ActivityState != BaseGameClient::ClientState::ActiveHuman) --seats;
    seats = std::max(seats, 0);
  }

  const rt::PropertyTable& current = room.Properties();
  // A missing or null value on either side counts as different.
  auto differs = [](const std::optional<std::string>& value, const std::optional<std::string>& other) {
    return !value || !other || *value != *other;
  };
  rt::PropertyChanges toSet;
  for (const auto& [key, value] : full) {
    bool send = differs(value, Lookup(current, key));
    // Matching the room is not enough, since an earlier change may still be on its way. If the
    // room shows "1", "2" was sent last and the value is now "1" again, skipping it would let the
    // "2" arrive and stay. Comparing with the last sent table catches that.
    if (!send && _lastRoomPropsInQueue) {
      const auto it = _lastRoomPropsInQueue->find(key);
      send = differs(value, it == _lastRoomPropsInQueue->end() ? std::nullopt : it->second);
    }
    if (send) toSet[key] = value;
  }
  // Keys that the new state doesn't contain are removed from the room. A room property that must
  // survive an update therefore has to be part of what the game data serializes.
  for (const auto& [key, value] : current)
    if (!full.contains(key)) toSet[key] = std::nullopt;

  // The full table is kept, not just the changes, because the next update compares each of its
  // keys with it.
  _lastRoomPropsInQueue = full;
  _client->SetRoomProperties(toSet);

  // A single-player room takes nobody else in, so its size and visibility are left alone.
  if (gameData.PlayersType != BaseGameData::GamePlayersType::Single) {
    const auto seatsByte = static_cast<std::uint8_t>(seats);
    // The comparison is made in the byte width that is sent, and an unchanged limit causes no
    // message.
    if (static_cast<std::uint8_t>(room.MaxPlayers()) != seatsByte) _client->SetRoomMaxPlayers(seatsByte);
    // The room can be found only while it waits for players; the first update in another state
    // hides it.
    const bool visible = gameData.State == BaseGameData::GameState::WaitingForPlayer;
    if (room.IsVisible() != visible) _client->SetRoomIsVisible(visible);
  }
}

bool BaseMultiplayerMaster::DeserializeRoomGameData(BaseGameData& gameData) const {
  if (!InRoom()) return false;
  const rt::Room& room = *_client->CurrentRoom();
  try {
    // A state that can't be read counts the same as no state. The exception ends here, and callers
    // only have to check the result.
    if (!gameData.Deserialize(CPDictToTable(room.Properties()))) return false;
  } catch (const std::exception& error) {
    Log::Warning("BaseMultiplayerMaster: unreadable game state in room ", room.Name(), ": ", error.what());
    return false;
  }
  // The host is taken from the room's present member list, not from the stored state, which may
  // still date from before a hand-over. Without a host, or without its id, the field stays empty.
  gameData.MasterID.clear();
  if (const rt::Player* master = room.MasterClient())
    gameData.MasterID = Lookup(master->Properties(), kClientIdKey).value_or("");
  gameData.IsRemoteUpdate = true;
  return true;
}

// Null means no room or an unreadable state. Each call builds a new record that belongs to the
// caller, so changing it doesn't change the room until UpdateGameDataInRoom publishes it.
std::unique_ptr<BaseGameData> BaseMultiplayerMaster::GetRoomGameData() const {
  auto gameData = BaseGlobalClassFactory::Get().CreateGameData();
  if (!DeserializeRoomGameData(*gameData)) return nullptr;
  return gameData;
}

namespace {
// A faulty record gives null instead of an exception, so one member's unreadable properties don't
// stop a loop over the whole room.
std::unique_ptr<BaseGameClient> ReadClient(const rt::PropertyTable& properties) {
  auto client = BaseGlobalClassFactory::Get().CreateGameClient();
  try {
    if (!client->Deserialize(BaseMultiplayerMaster::CPDictToTable(properties))) return nullptr;
  } catch (const std::exception& error) {
    Log::Warning("BaseMultiplayerMaster: unreadable player properties: ", error.what());
    return nullptr;
  }
  return client;
}
}  // namespace

// This reads the local player's own properties and so works outside a room too, as long as there
// is a client.
std::unique_ptr<BaseGameClient> BaseMultiplayerMaster::GetMyClientFromCP() const {
  if (!_client) return nullptr;
  return ReadClient(_client->LocalPlayer().Properties());
}

void BaseMultiplayerMaster::SetMyClientToCP(const BaseGameClient& client) {
  if (!_client) return;
  // Starts from the new record; the loop then adds a removal for each published key that it lacks.
  // A property that the record doesn't serialize is lost with this call.
  rt::PropertyChanges changes = CPDictToTable(GameClientToDict(client));
  // The whole record is written again: keys of an earlier record go.
  for (const auto& [key, value] : _client->LocalPlayer().Properties())
    if (!changes.contains(key)) changes[key] = std::nullopt;
  _client->SetLocalPlayerProperties(changes);
}

std::vector<std::unique_ptr<BaseGameClient>> BaseMultiplayerMaster::GetAllConnectedClients() const {
  std::vector<std::unique_ptr<BaseGameClient>> clients;
  if (!InRoom()) return clients;
  for (const rt::Player* member : _client->CurrentRoom()->Players()) {
    if (!member) continue;
    auto client = ReadClient(member->Properties());
    // Members who are about to leave are left out, although they are still in the room, so callers
    // see them as gone already.
    if (!client || client->IsPendingToLeave) continue;
    // The id in the record is replaced by the checked one, since the record is the member's own
    // claim.
    client->ID = InGameIDOf(*member);
    clients.push_back(std::move(client));
  }
  return clients;
}

std::map<std::string, std::string> BaseMultiplayerMaster::GetClientIDToUserIDDict() const {
  std::map<std::string, std::string> ids;
  if (!InRoom()) return ids;
  for (const rt::Player* member : _client->CurrentRoom()->Players()) {
    if (!member) continue;
    // Members without a published id are skipped. If two publish the same one, the later in the
    // list replaces the earlier.
    if (const auto id = Lookup(member->Properties(), kClientIdKey)) ids[*id] = member->UserId();
  }
  return ids;
}

// Reading clears the mark, so one re-entry is reported to one caller; the next call returns false
// until TryReenteringSavedGameCR sets it again.
bool BaseMultiplayerMaster::DisconnectionTriggered() { return std::exchange(_disconnectionTriggered, false); }

// ---- senders ------------------------------------------------------------------------------------

void BaseMultiplayerMaster::SendRpc(std::string_view method, rt::RpcTarget target, rt::RpcArgs args) {
  if (!_client) return;
  _client->Rpc(std::string(RPC_CHANNEL), std::string(method), target, args);
}

void BaseMultiplayerMaster::SendStartTheGame() { SendRpc(RPC_START_THE_GAME, rt::RpcTarget::MasterClient, {}); }

void BaseMultiplayerMaster::TransmitMoveToMaster(const BaseMovesData& moves) {
  // The move travels as JSON text. MakeMove on the host turns it back into a record through
  // GetMovesDataLocal.
  SendRpc(RPC_MAKE_MOVE, rt::RpcTarget::MasterClient, {moves.ToJsonText()});
}

void BaseMultiplayerMaster::PlayPrivateAgain() {
  // The receiver compares this id with the sender's, so only one's own can be sent with effect.
  SendRpc(RPC_PLAY_AGAIN_IN_SAME_ROOM, rt::RpcTarget::MasterClient, {PlayerInGameID()});
}

void BaseMultiplayerMaster::ForceMyGameDataOnServer(const BaseGameData* gameData) {
  rt::RpcArgs args;
  if (gameData) {
    for (std::string& text : gameData->SerializeToStr()) args.emplace_back(std::move(text));
  } else {
    // Having no state is an answer as well. ApplyGameDataFromClient recognises exactly two of
    // these marks and finishes the hand-over, where silence would make the new host wait for its
    // timer.
    args = {std::string(NO_GAME_DATA_MARK), std::string(NO_GAME_DATA_MARK)};
  }
  SendRpc(RPC_APPLY_GAME_DATA_FROM_CLIENT, rt::RpcTarget::MasterClient, std::move(args));
}

void BaseMultiplayerMaster::ActivelyLeaveGame() {
  if (_client) {
    // The mark is published before anything else, because the next host may learn of the departure
    // from it alone. If the own record can't be read, just the one property is set.
    if (auto own = GetMyClientFromCP()) {
      own->IsPendingToLeave = true;
      SetMyClientToCP(*own);
    } else {
      _client->SetLocalPlayerProperties({{kPendingToLeaveKey, std::string("True")}});
    }
  }
  // Without a room there is no host to inform, so the connection is ended directly.
  if (!InRoom()) {
    EAbortConnection(true, true, true);
    return;
  }
  const rt::Room& room = *_client->CurrentRoom();
  if (IsMasterClient()) {
    // A host with company gives the role away instead of reporting itself: the first other member
    // in the list becomes host.
    if (room.PlayerCount() >= 2) {
      // No remote call: the new host finds the leaver by its "pl" when it takes over.
      for (const rt::Player* member : room.Players()) {
        if (member && !member->IsLocal()) {
          _client->SetMasterClient(*member);
          break;
        }
      }
      return;
    }
    // Alone in the room, the host sends the call to itself, so its departure takes the same path
    // as any other player's. The flag tells whether a private or invitational game is to be
    // deleted with it.
    auto gameData = GetRoomGameData();
    const bool isPrivate = gameData && (gameData->PlayersType == BaseGameData::GamePlayersType::Private ||
                                        gameData->PlayersType == BaseGameData::GamePlayersType::Invitational);
    SendRpc(RPC_PLAYER_ACTIVELY_LEFT, rt::RpcTarget::MasterClient, {PlayerInGameID(), isPrivate});
    return;
  }
  SendRpc(RPC_PLAYER_ACTIVELY_LEFT, rt::RpcTarget::MasterClient, {PlayerInGameID(), false});
}

// ---- receivers ------------------------------------------------------------------------------------

bool BaseMultiplayerMaster::OnRpc(const rt::RpcCall& call) {
  // False means that the call isn't one of ours. A known call returns true even when it is dropped
  // or malformed.
  if (call.channel != RPC_CHANNEL) return false;
  const std::string& method = call.method;
  const rt::RpcArgs& args = call.args;
  // YourGameDataIsCorrect is the one call that goes to all members; the others are meant for the
  // host.
  const bool toMaster = method != RPC_YOUR_GAME_DATA_IS_CORRECT;
  const bool known = method == RPC_START_THE_GAME || method == RPC_MAKE_MOVE || method == RPC_PLAYER_ACTIVELY_LEFT ||
                     method == RPC_PLAY_AGAIN_IN_SAME_ROOM || method == RPC_YOUR_GAME_DATA_IS_CORRECT ||
                     method == RPC_APPLY_GAME_DATA_FROM_CLIENT;
  if (!known) return false;
  // A call for the master that reaches a device which is no longer master (in flight during a
  // hand-over) must not reach the host's handlers there.
  if (toMaster && !IsMasterClient()) {
    Log::Info("BaseMultiplayerMaster: ", method, " dropped: this device is not the master client");
    return true;
  }
  // The sender is determined from the call itself. The ids in the arguments are only claims, which
  // the handlers compare with this one.
  const std::string senderID = InGameIDOf(call.sender);
  // A handler can refuse a call by throwing GameDataError, which is logged and ends there. Other
  // exceptions pass through to the caller.
  try {
    if (method == RPC_START_THE_GAME) {
      StartTheGame(senderID);
    } else if (method == RPC_MAKE_MOVE) {
      const std::string* text = TextArg(args, 0);
      if (!text) {
        Log::Warning("BaseMultiplayerMaster: MakeMove from ", senderID, " without a move text");
      } else {
        MakeMove(*text, senderID);
      }
    } else if (method == RPC_PLAYER_ACTIVELY_LEFT) {
      const std::string* id = TextArg(args, 0);
      const bool* doDelete = BoolArg(args, 1);
      if (!id || !doDelete) {
        Log::Warning("BaseMultiplayerMaster: malformed PlayerActivelyLeft from ", senderID);
      } else {
        PlayerActivelyLeft(*id, *doDelete, call.sender);
      }
    } else if (method == RPC_PLAY_AGAIN_IN_SAME_ROOM) {
      const std::string* id = TextArg(args, 0);
      if (!id) {
        Log::Warning("BaseMultiplayerMaster: malformed PlayerWantsToPlayAgainInSameRoom from ", senderID);
      } else {
        PlayerWantsToPlayAgainInSameRoom(*id, senderID);
      }
    } else if (method == RPC_YOUR_GAME_DATA_IS_CORRECT) {
      const std::string* id = TextArg(args, 0);
      if (!id) {
        Log::Warning("BaseMultiplayerMaster: malformed YourGameDataIsCorrect from ", senderID);
      } else {
        YourGameDataIsCorrect(*id, call.sender);
      }
    } else if (method == RPC_APPLY_GAME_DATA_FROM_CLIENT) {
      std::vector<std::string> texts;
      texts.reserve(args.size());
      for (const rt::RpcArg& arg : args) {
        const std::string* text = std::get_if<std::string>(&arg);
        // One argument that isn't text discards the whole state, since the remaining pieces would
        // not make a complete one.
        if (!text) {
          Log::Warning("BaseMultiplayerMaster: malformed ApplyGameDataFromClient from ", senderID);
          return true;
        }
        texts.push_back(*text);
      }
      // Both pointers refer to data of this call and must not be kept after it.
      ApplyGameDataFromClient(&texts, &call.sender);
    }
  } catch (const GameDataError& error) {
    Log::Warning("BaseMultiplayerMaster: ", method, " from ", senderID, " refused: ", error.what());
  }
  return true;
}

void BaseMultiplayerMaster::StartTheGame(const std::string& senderID) { EGameStartReceived(senderID); }

std::unique_ptr<BaseMovesData> BaseMultiplayerMaster::GetMovesDataLocal(const std::string& text) const {
  auto moves = BaseGlobalClassFactory::Get().CreateMovesData();
  try {
    moves->OverwriteFromJsonText(text);
  } catch (const std::exception& error) {
    Log::Warning("BaseMultiplayerMaster: unreadable move: ", error.what());
    return nullptr;
  }
  return moves;
}

void BaseMultiplayerMaster::MakeMove(const std::string& text, const std::string& senderID) {
  // During a hand-over the new host may still replace the room's state with the one it asked for,
  // so a move applied now could be overwritten.
  if (isSwitchingMasters) {
    Log::Info("BaseMultiplayerMaster: move from ", senderID, " dropped during the master hand-over");
    return;
  }
  std::shared_ptr<BaseMovesData> moves = GetMovesDataLocal(text);
  if (!moves) {
    Log::Warning("BaseMultiplayerMaster: MakeMove from ", senderID, " is not a move record");
    return;
  }
  EMoveMode(moves, senderID);
}

void BaseMultiplayerMaster::PlayerActivelyLeft(const std::string& playerID, bool doDeletePrivateGame,
                                               const rt::Player& sender) {
  const std::string senderID = InGameIDOf(sender);
  // A player can report only its own departure. Otherwise one member could remove another from the
  // game.
  if (playerID != senderID) {
    Log::Warning("BaseMultiplayerMaster: ", senderID, " may not leave for ", playerID);
    return;
  }
  // Only the lone host leaving its own private room deletes the invitation.
  EPlayerActivelyDisconnected(playerID, doDeletePrivateGame && sender.IsLocal(), senderID);
}

void BaseMultiplayerMaster::PlayerWantsToPlayAgainInSameRoom(const std::string& playerID, const std::string& senderID) {
  if (playerID != senderID) {
    Log::Warning("BaseMultiplayerMaster: ", senderID, " may not ask to play again for ", playerID);
    return;
  }
  EPlayerWantsToPlayAgainInSameRoom(playerID, senderID);
}

void BaseMultiplayerMaster::YourGameDataIsCorrect(const std::string& playerID, const rt::Player& sender) {
  // Only the host may ask for the game state, and a member who isn't host gets no answer.
  if (!sender.IsMasterClient()) {
    Log::Warning("BaseMultiplayerMaster: YourGameDataIsCorrect from ", InGameIDOf(sender), ", who is not the master client");
    return;
  }
  // All members receive the question, but only the one named in it responds.
  if (playerID == PlayerInGameID()) EYourGameDataIsCorrect();
}

// ---- hand-over ------------------------------------------------------------------------------------

void BaseMultiplayerMaster::OnMasterClientSwitched(const rt::Player& /*newMaster*/) {
  // This event is raised on each device, before it is settled whether the device gained or lost
  // the role.
  EMasterSwitched();
  if (!IsMasterClient()) {
    EBecameNonMaster();
    return;
  }
  auto data = GetRoomGameData();
  const BaseGameClient* current = data ? data->CurrentSeatClient() : nullptr;
  // Outside a running human turn nobody holds a newer state worth asking for. The flag is cleared
  // first, so that the call with two nulls takes over the room's state at once.
  if (!data || data->State != BaseGameData::GameState::Ongoing || data->CurrentTurnNum == -1 || !current ||
      current->ActivityState != BaseGameClient::ClientState::ActiveHuman) {
    isSwitchingMasters = false;
    ApplyGameDataFromClient(nullptr, nullptr);
    return;
  }
  bool found = false;
  for (const rt::Player* member : _client->CurrentRoom()->Players()) {
    // The player whose turn it is must still be in the room and not about to leave, or the
    // question would find nobody to answer it.
    if (member && !ReadsTrue(member->Properties(), BaseGameClient::CLIENT_PENDING_TO_LEAVE_KEY) &&
        InGameIDOf(*member) == current->ID) {
      found = true;
      break;
    }
  }
  isSwitchingMasters = true;
  // If the current player A is present, A is asked, as its device may hold a state newer than the
  // room's. If A is gone, the new host names itself.
  _switchingAskedID = found ? current->IDKey() : PlayerInGameID();
  // Flag, asked id and timer are all in place before the question goes out, because this device is
  // among the receivers and the answer is checked against them. The timer ends the hand-over if no
  // answer comes.
  ArmFailsafe(FAILSAFE_BECOME_MASTER, FailsafeBecomeMasterDelaySec, &BaseMultiplayerMaster::FailsafeBecomeMaster);
  SendRpc(RPC_YOUR_GAME_DATA_IS_CORRECT, rt::RpcTarget::All, {_switchingAskedID});
}

bool BaseMultiplayerMaster::IsAcceptableHandOverState(const BaseGameData& received, const BaseGameData& room) const {
  if (received.PlayersType != room.PlayersType) return false;
  // The answer may be level with the room or ahead of it, never behind: with the room at turn 7,
  // turns 7 and 8 pass and 6 is refused.
  if (received.CurrentTurnNum < room.CurrentTurnNum) return false;
  // Sets make the comparison independent of the order of the clients; the same ids must sit in the
  // same seats.
  std::set<std::pair<std::optional<std::string>, std::int32_t>> receivedSeats, roomSeats;
  for (const auto& client : received.Clients)
    if (client) receivedSeats.emplace(client->ID, client->Seat);
  for (const auto& client : room.Clients)
    if (client) roomSeats.emplace(client->ID, client->Seat);
  // The size check catches what a set hides. Two received entries for A in seat 0 collapse into
  // one pair and would equal a room with A there once, but 1 against 2 clients gives them away.
  // Empty entries are refused the same way.
  return receivedSeats == roomSeats && receivedSeats.size() == received.Clients.size();
}

// The common end of a hand-over. Null texts mean taking over the room's state as it is; otherwise
// the texts are the asked member's answer. A refused or unreadable answer doesn't stop the
// takeover, it only leaves the room's state in place.
void BaseMultiplayerMaster::ApplyGameDataFromClient(const std::vector<std::string>* texts, const rt::Player* sender) {
  bool scan = false;
  if (isSwitchingMasters) {
    if (texts && sender && !sender->IsLocal() && InGameIDOf(*sender) != _switchingAskedID) {
      // Only the member the hand-over asked may answer it.
      Log::Warning("BaseMultiplayerMaster: game state from ", InGameIDOf(*sender), " ignored; ", _switchingAskedID,
                   " was asked");
      return;
    }
    // Cleared before the answer is examined, so a second answer counts as late and is ignored.
    isSwitchingMasters = false;
    if (!texts) {
      scan = true;
    } else if (texts->size() == 2 && (*texts)[0] == NO_GAME_DATA_MARK && (*texts)[1] == NO_GAME_DATA_MARK) {
      scan = false;
    } else {
      auto received = BaseGlobalClassFactory::Get().CreateGameData();
      auto room = GetRoomGameData();
      bool accepted = false;
      try {
        received->DeserializeFromStr(*texts);
        received->FinalizeAction();
        // Without a readable room state there is nothing to compare with, and an answer that could
        // be read is accepted.
        accepted = !room || IsAcceptableHandOverState(*received, *room);
      } catch (const std::exception& error) {
        Log::Warning("BaseMultiplayerMaster: unreadable handed-over game state: ", error.what());
      }
      if (accepted) {
        // Published before the takeover is announced, so that the handlers of EBecameMaster come
        // after the update.
        UpdateGameDataInRoom(*received);
        scan = true;
      } else {
        Log::Warning("BaseMultiplayerMaster: handed-over game state refused; taking over the room's state");
      }
    }
  } else {
    if (texts) {
      Log::Info("BaseMultiplayerMaster: game state arrived after the hand-over ended; ignored");
      return;
    }
    scan = true;
  }
  // The hand-over is decided, so the timer has nothing left to guard.
  CancelInvoke(FAILSAFE_BECOME_MASTER);
  EBecameMaster(true);
  // A host that leaves with others present only sets its mark and passes the role on, without a
  // remote call. This search lets the new host find it and report the departure on its behalf.
  if (scan && InRoom()) {
    std::string leaver;
    for (const rt::Player* member : _client->CurrentRoom()->Players())
      if (member && ReadsTrue(member->Properties(), BaseGameClient::CLIENT_PENDING_TO_LEAVE_KEY)) leaver = InGameIDOf(*member);
    if (!leaver.empty()) EPlayerActivelyDisconnected(leaver, false, leaver);
  }
}

void BaseMultiplayerMaster::FailsafeBecomeMaster() {
  // An answer that arrived in time has cleared the flag, and the takeover must not be announced
  // twice. Once the timer has ended the hand-over, a late answer is ignored in
  // ApplyGameDataFromClient.
  if (!isSwitchingMasters) return;
  isSwitchingMasters = false;
  EBecameMaster(true);
}

void BaseMultiplayerMaster::FailsafeSetMasterToLocalPlayer() {
  // There is nothing to claim outside a room, when this device is the host already, or when no
  // connection is under way.
  if (!InRoom() || IsMasterClient() || _roomConnectionState == RoomConnectionState::None) return;
  // A room that would refuse this device (a running game it may not join) must not get it as host.
  bool clientFound = false;
  BaseGameClient::ClientState clientState = BaseGameClient::ClientState::Inactive;
  if (!RoomAcceptsLocalPlayer(&clientFound, &clientState)) {
    Log::Info("BaseMultiplayerMaster: no answer from a room that refuses this device; leaving it");
    RefuseConnection(true);
    return;
  }
  // The room would accept this device, but its seat is no longer held by it as an active human. It
  // reports the room as lost instead of taking the role.
  if (clientFound && clientState != BaseGameClient::ClientState::ActiveHuman) {
    Log::Info("BaseMultiplayerMaster: not claiming the host role of a room that no longer seats this device as a human");
    EDisconnectedRoomStatus(false);
    return;
  }
  _client->SetMasterClient(_client->LocalPlayer());
}

void BaseMultiplayerMaster::OnPlayerEnteredRoom(const rt::Player& player) {
  if (!IsMasterClient()) return;
  if (auto client = ReadClient(player.Properties())) {
    // As in GetAllConnectedClients, the checked id replaces the one in the record.
    client->ID = InGameIDOf(player);
    EPlayerConnected(std::shared_ptr<BaseGameClient>(std::move(client)));
  } else {
    Log::Warning("BaseMultiplayerMaster: member ", player.ActorNumber(), " entered without a readable player record");
  }
  // The handlers of EPlayerConnected may have left the room or passed the role on, so both are
  // checked again before the room is used.
  if (!InRoom() || !IsMasterClient()) return;
  const rt::Room& room = *_client->CurrentRoom();
  if (Lookup(room.Properties(), std::string(BasePreGameData::GAMEDATA_PLAYER_TYPE_KEY)) == "Private") return;
  const auto ownPlatform = Lookup(_client->LocalPlayer().Properties(), std::string(PLAYER_PLATFORM_KEY));
  const auto theirPlatform = Lookup(player.Properties(), std::string(PLAYER_PLATFORM_KEY));
  // A host on the web platform gives the role to a newcomer from another platform. Between two web
  // players nothing changes, and a newcomer without a published platform doesn't get the role.
  // Private rooms have returned above and keep their host.
  if (ownPlatform == WEB_PLATFORM_NAME && theirPlatform && *theirPlatform != WEB_PLATFORM_NAME)
    _client->SetMasterClient(player);
}

void BaseMultiplayerMaster::OnPlayerLeftRoom(const rt::Player& player) {
  // Each member sees the departure, but only the host acts on it, so it is handled once.
  if (!IsMasterClient()) return;
  EPlayerDisconnected(InGameIDOf(player));
}

// ---- room clock -------------------------------------------------------------------------------------

double BaseMultiplayerMaster::GetServerTimeSec(bool useLocalTime) const { return _roomClock.GetServerTimeSec(useLocalTime); }

float BaseMultiplayerMaster::TurnTimeRemainingSec(const BaseGameData* gameData) const {
  return _roomClock.TurnTimeRemainingSec(gameData);
}

}  // namespace InfrMultiplayer
