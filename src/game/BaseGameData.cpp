/*
 * Holds the state of one table, converts it to and from the short-key dictionary, deep-copies it
 * and answers questions about its players. Clients owns the players, while ClientsByIDs and
 * ClientsBySeats are lookup maps of raw pointers into it. FinalizeAction brings the maps up to
 * date, and Deserialize and Clone both end with it. Code that changes Clients, an ID or a Seat
 * must call it too before relying on CurrentSeatClient or IsSeatTaken. The subclass joins in
 * through the Local hooks, which run after the fields of this class are handled.
 */
#include "game/BaseGameData.h"

#include <algorithm>

#include "game/BaseGlobalClassFactory.h"
#include "game/BasePreGameData.h"
#include "game/DictionaryText.h"
#include "core/BaseGameSettings.h"
#include "game/RecordSettings.h"
#include "game/SerializerHelper.h"
#include "game/ShortText.h"

using S = SerializerHelper;
using P = BasePreGameData;

std::string BaseGameData::ToString() const {
  return dictionary_text::Concat(
      "BaseGameData: State=", State, ", PlayersType=", PlayersType, ", CurrentTurnNum=", CurrentTurnNum,
      ", CurrentSeat=", CurrentSeat, ", TargetPlayersNum=", TargetPlayersNum, ", GameValueIndex=", GameValueIndex,
      ", TurnTimeIndex=", TurnTimeIndex, ", EndOfCurrentTurnServerTime=", EndOfCurrentTurnServerTimeSec,
      ", Clients.Count=", Clients.size(), ", IsPaused=", IsPaused, ", StartOfPause=", RemaningTimeAtStartOfPauseSec,
      ", Difficulty=", Difficulty, ", RulesPresetIndex=", RulesPresetIndex, ", MasterID=", MasterID,
      ", ActiveGameClients.Count=", ActiveGameClients().size());
}

SerializedDictionary BaseGameData::Serialize() const {
  SerializedDictionary dictionary;
  Serialize(dictionary);
  return dictionary;
}

void BaseGameData::Serialize(SerializedDictionary& dictionary) const {
  S::Reset();
  // Room only, so a low estimate changes nothing that is written. An empty dictionary and 4
  // clients ask for 32 + 64 + 64 = 160 entries plus the subclass's estimate.
  dictionary.reserve(dictionary.size() + 32 + 16 * Clients.size() + 16 * 4 + EstimatedLocalKeys());
  S::SerializeProperty(dictionary, P::GAMEDATA_STATE_KEY, State);
  S::SerializeProperty(dictionary, P::GAMEDATA_PLAYER_TYPE_KEY, PlayersType);
  S::SerializeProperty(dictionary, CURRENT_TURN_NUM_KEY, CurrentTurnNum);
  S::SerializeProperty(dictionary, CURRENT_SEAT_KEY, CurrentSeat);
  S::SerializeProperty(dictionary, TURN_ORDER_KEY, TurnOrder);
  S::SerializeProperty(dictionary, P::GAMEDATA_TARGET_PLAYER_NUM_KEY, TargetPlayersNum);
  S::SerializeProperty(dictionary, MASTER_ID_KEY, MasterID);
  S::SerializeProperty(dictionary, P::GAMEDATA_VALUE_KEY, GameValueIndex);
  S::SerializeProperty(dictionary, P::GAMEDATA_TIME_KEY, TurnTimeIndex);
  S::SerializeProperty(dictionary, END_OF_CURRENT_TURN_SERVER_TIME_KEY, EndOfCurrentTurnServerTimeSec);
  S::SerializeProperty(dictionary, IS_PAUSED_KEY, IsPaused);
  S::SerializeProperty(dictionary, START_OF_PAUSE_KEY, RemaningTimeAtStartOfPauseSec);
  S::SerializeProperty(dictionary, P::ROUND_LIMIT_KEY, RoundLimit);
  S::SerializeProperty(dictionary, ROUND_NUMBER_KEY, RoundNumber);
  S::SerializeProperty(dictionary, P::GAMEDATA_MATCHMAKING_LEVEL_KEY, MatchmakingLevel);
  S::SerializeProperty(dictionary, FORCE_UPDATE_KEY, ForceUpdate);
  // One group per seat; a table holding more clients than seats still writes every client.
  int groups = std::max(RecordSettings::Get().AvailableSeats, static_cast<int>(Clients.size()));
  for (int i = 0; i < groups; ++i) {
    // The group number is the position in Clients, not the player's Seat. With 4 seats and 2
    // clients, groups 0 and 1 hold the players and groups 2 and 3 are written as empty seats.
    S::GroupPrefix group(P::CLIENT_GROUP_PREFIX_KEY, i);
    if (i < static_cast<int>(Clients.size())) Clients[static_cast<std::size_t>(i)]->Serialize(dictionary);
    else BaseGameClient::SerializeEmpty(dictionary);
  }
  S::SerializeProperty(dictionary, P::DIFFICULTY_KEY, Difficulty);
  S::SerializeProperty(dictionary, P::RULES_PRESET_INDEX_KEY, RulesPresetIndex);
  SerializeLocal(dictionary);
}

bool BaseGameData::Deserialize(const SerializedDictionary& dictionary) {
  S::Reset();
  // Both keys must be there for the dictionary to count as a game; otherwise the fields stay as
  // they were.
  if (!S::CheckProperty(dictionary, P::GAMEDATA_STATE_KEY) || !S::CheckProperty(dictionary, P::GAMEDATA_VALUE_KEY))
    return false;
  int availableSeats = RecordSettings::Get().AvailableSeats;
  State = S::GetValueByKey(dictionary, P::GAMEDATA_STATE_KEY, GameState::Ended);
  // The legacy flag wins when present, even if the newer player-type key is there as well.
  if (S::CheckProperty(dictionary, LEGACY_IS_MULTIPLAYER_KEY)) {
    PlayersType = S::GetValueByKey(dictionary, LEGACY_IS_MULTIPLAYER_KEY, false) ? GamePlayersType::Multiplayer
                                                                                 : GamePlayersType::Single;
  } else {
    PlayersType = S::GetValueByKey(dictionary, P::GAMEDATA_PLAYER_TYPE_KEY, GamePlayersType::Multiplayer);
  }
  CurrentTurnNum = S::GetValueByKey<std::int32_t>(dictionary, CURRENT_TURN_NUM_KEY, -1);
  CurrentSeat = S::GetValueByKey<std::int32_t>(dictionary, CURRENT_SEAT_KEY, 0);
  TurnOrder = S::GetValueByKey(dictionary, TURN_ORDER_KEY, TurnOrderType::CW);
  TargetPlayersNum = S::GetValueByKey<std::int32_t>(dictionary, P::GAMEDATA_TARGET_PLAYER_NUM_KEY, availableSeats);
  MasterID = S::GetValueByKey<std::string>(dictionary, MASTER_ID_KEY, "unknownMasterID");
  GameValueIndex = S::GetValueByKey<std::int32_t>(dictionary, P::GAMEDATA_VALUE_KEY, 0);
  TurnTimeIndex = S::GetValueByKey<std::int32_t>(dictionary, P::GAMEDATA_TIME_KEY, 0);
  EndOfCurrentTurnServerTimeSec = S::GetValueByKey<double>(dictionary, END_OF_CURRENT_TURN_SERVER_TIME_KEY, 0);
  RoundLimit = S::GetValueByKey<std::int32_t>(dictionary, P::ROUND_LIMIT_KEY, 1);
  RoundNumber = S::GetValueByKey<std::int32_t>(dictionary, ROUND_NUMBER_KEY, 0);
  MatchmakingLevel = S::GetValueByKey<std::int32_t>(dictionary, P::GAMEDATA_MATCHMAKING_LEVEL_KEY, -1);
  ForceUpdate = S::GetValueByKey<std::int32_t>(dictionary, FORCE_UPDATE_KEY, 0);
  // The remaining time is read only along with the pause flag. Without the flag both are cleared,
  // so an object that is read into again does not keep an earlier pause.
  if (S::CheckProperty(dictionary, IS_PAUSED_KEY)) {
    IsPaused = S::GetValueByKey(dictionary, IS_PAUSED_KEY, false);
    RemaningTimeAtStartOfPauseSec = S::GetValueByKey<float>(dictionary, START_OF_PAUSE_KEY, 0);
  } else {
    IsPaused = false;
    RemaningTimeAtStartOfPauseSec = 0;
  }
  // This destroys the previous clients, so both maps hold stale pointers until FinalizeAction
  // below. DeserializeLocal can use Clients but must not look players up through the maps.
  BaseGameClient::DeserializeClientGroups(dictionary, Clients);
  Difficulty = S::GetValueByKey<std::int32_t>(dictionary, P::DIFFICULTY_KEY, 0);
  RulesPresetIndex = S::GetValueByKey<std::int32_t>(dictionary, P::RULES_PRESET_INDEX_KEY, 0);
  bool result = DeserializeLocal(dictionary);
  // Runs even when the subclass reported failure, so the maps match the new clients in that case
  // too.
  FinalizeAction();
  return result;
}

namespace {

// Past this many clients the check below costs more than a rebuild.
constexpr std::size_t kMaxClientsChecked = 16;

// True when index holds exactly what a rebuild would give: for every key the last client with that key.
// Most calls come from the rules engine after a card moved, with the clients unchanged; checking is then
// far cheaper than rebuilding the tree nodes. Each entry must point at such a last client under its key,
// and there must be as many entries as such clients (keys in a map are distinct).
template <typename Key, typename KeyOf, typename Same>
bool IndexIsCurrent(const std::map<Key, BaseGameClient*>& index,
                    const std::vector<std::unique_ptr<BaseGameClient>>& clients, KeyOf keyOf, Same same) {
  const std::size_t n = clients.size();
  // Also keeps the loops below within the fixed array. A larger table is therefore rebuilt on each
  // call.
  if (n > kMaxClientsChecked) return false;
  bool last[kMaxClientsChecked];
  std::size_t keys = 0;
  for (std::size_t i = 0; i < n; ++i) {
    last[i] = true;
    // A client is marked last when no later one shares its key. For seats 0, 1, 0 the marks are
    // false, true, true and keys ends at 2, the number of entries a rebuild would leave.
    for (std::size_t j = i + 1; j < n && last[i]; ++j) last[i] = !same(keyOf(*clients[j]), keyOf(*clients[i]));
    keys += last[i] ? 1 : 0;
  }
  // The loop below only proves the existing entries right; equal counts are what rule out a
  // missing one.
  if (keys != index.size()) return false;
  // The stored pointer is compared but never dereferenced, so this works even when its client has
  // been destroyed. If a new client now sits at the same address, the key comparison decides.
  for (const auto& [key, client] : index) {
    std::size_t i = 0;
    while (i < n && clients[i].get() != client) ++i;
    // An entry fails if its client is no longer in the list, if a later client has taken over the
    // key, or if the client's key has changed. A player moved from seat 1 to seat 2 but still
    // filed under 1 is the last case.
    if (i == n || !last[i] || !same(keyOf(*clients[i]), key)) return false;
  }
  return true;
}

}  // namespace

void BaseGameData::FinalizeAction() {
  // The spelled-out reference return type avoids copying the text for each comparison.
  const auto id = [](const BaseGameClient& client) -> const std::string& { return client.IDKey(); };
  const auto seat = [](const BaseGameClient& client) -> const std::int32_t& { return client.Seat; };
  const auto sameID = [](const std::string& a, const std::string& b) { return SameShortText(a, b); };
  const auto sameSeat = [](std::int32_t a, std::int32_t b) { return a == b; };
  // One stale map is enough to rebuild both.
  if (!IndexIsCurrent(ClientsByIDs, Clients, id, sameID) || !IndexIsCurrent(ClientsBySeats, Clients, seat, sameSeat)) {
    ClientsByIDs.clear();
    ClientsBySeats.clear();
    for (const auto& client : Clients) {
      // A later client replaces an earlier one with the same key, which is the rule IndexIsCurrent
      // checks against. Clients without an ID all share the empty key, so only the last of them
      // can be found by it.
      ClientsByIDs[client->IDKey()] = client.get();
      ClientsBySeats[client->Seat] = client.get();
    }
  }
  // Outside the condition on purpose: the subclass gets its turn even when both maps were already
  // current.
  FinalizeActionLocal();
}

std::unique_ptr<BaseGameData> BaseGameData::Clone() const {
  std::unique_ptr<BaseGameData> copy = BaseGlobalClassFactory::Get().CreateGameData();
  copy->Clients.reserve(Clients.size());
  // Each player is cloned, so changes to the copy's clients do not reach this table.
  for (const auto& client : Clients) copy->Clients.push_back(client->Clone());
  copy->State = State;
  copy->PlayersType = PlayersType;
  copy->CurrentTurnNum = CurrentTurnNum;
  copy->CurrentSeat = CurrentSeat;
  copy->TurnOrder = TurnOrder;
  copy->TargetPlayersNum = TargetPlayersNum;
  copy->GameValueIndex = GameValueIndex;
  copy->TurnTimeIndex = TurnTimeIndex;
  copy->RoundLimit = RoundLimit;
  copy->RoundNumber = RoundNumber;
  copy->MatchmakingLevel = MatchmakingLevel;
  copy->EndOfCurrentTurnServerTimeSec = EndOfCurrentTurnServerTimeSec;
  copy->IsPaused = IsPaused;
  copy->RemaningTimeAtStartOfPauseSec = RemaningTimeAtStartOfPauseSec;
  copy->Difficulty = Difficulty;
  copy->RulesPresetIndex = RulesPresetIndex;
  copy->ForceUpdate = ForceUpdate;
  copy->MasterID = MasterID;
  // Not among the keys written by Serialize above, so it has to be carried over here.
  copy->IsRemoteUpdate = IsRemoteUpdate;
  // Ownership passes through the subclass, which receives a copy whose clients and base fields are
  // already filled in, and whatever it returns is used from here on.
  copy = CloneLocal(std::move(copy));
  // The maps are built afresh instead of copied, because this table's entries point at its own
  // clients, not at the clones.
  copy->FinalizeAction();
  return copy;
}

// The pointers are borrowed from Clients and last only as long as those clients do. Computer
// players count as active.
std::vector<BaseGameClient*> BaseGameData::ActiveGameClients() const {
  std::vector<BaseGameClient*> active;
  for (const auto& client : Clients)
    if (client->ActivityState != BaseGameClient::ClientState::Inactive) active.push_back(client.get());
  return active;
}

// Narrower than ActiveGameClients: a disqualified player who is still active is left out.
std::vector<BaseGameClient*> BaseGameData::QualifiedGameClients() const {
  std::vector<BaseGameClient*> qualified;
  for (const auto& client : Clients)
    if (client->ActivityState != BaseGameClient::ClientState::Inactive && !client->Disqualified)
      qualified.push_back(client.get());
  return qualified;
}

int BaseGameData::PlayAgainPlayersCount() const {
  // Looks at the flag alone, so inactive and disqualified clients are counted too.
  return static_cast<int>(std::count_if(Clients.begin(), Clients.end(), [](const auto& c) { return c->IsPendingToPlayAgain; }));
}

// Null when no client is active. The strict comparison keeps the earlier client on a tie: for
// active seats 3, 1, 1 the second client is returned.
BaseGameClient* BaseGameData::LowestSeatActiveClient() const {
  BaseGameClient* lowest = nullptr;
  for (const auto& client : Clients)
    if (client->ActivityState != BaseGameClient::ClientState::Inactive && (!lowest || client->Seat < lowest->Seat))
      lowest = client.get();
  return lowest;
}

// Null when nobody is filed under the current seat. The client found may be inactive, since the
// map is built from all clients.
BaseGameClient* BaseGameData::CurrentSeatClient() const {
  auto entry = ClientsBySeats.find(CurrentSeat);
  return entry == ClientsBySeats.end() ? nullptr : entry->second;
}

// An inactive client still holds its seat here, for the same reason.
bool BaseGameData::IsSeatTaken(std::int32_t seat) const { return ClientsBySeats.count(seat) > 0; }
