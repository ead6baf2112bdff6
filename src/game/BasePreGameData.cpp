/*
 * Turns a game request into a log line, and into the short-key dictionary form and back. Serialize
 * and Deserialize handle the shared fields under the same keys, then pass the dictionary to the
 * subclass through SerializeLocal or DeserializeLocal. SerializerHelper keeps state between calls,
 * so both reset it before touching the dictionary. Players are read into Clients here, but the
 * shared part of Serialize writes none.
 */
#include "game/BasePreGameData.h"

#include <exception>

#include "game/DictionaryText.h"
#include "core/BaseGameSettings.h"
#include "game/RecordSettings.h"
#include "game/SerializerHelper.h"
#include "platform/base/Log.h"

using S = SerializerHelper;

std::string BasePreGameData::ToString() const {
  std::string listing = "[";
  // An absent listing and an empty one both print as "[]".
  if (CompetitionListing) {
    for (std::size_t i = 0; i < CompetitionListing->size(); ++i) {
      if (i > 0) listing += ", ";
      listing += (*CompetitionListing)[i];
    }
  }
  listing += "]";
  return dictionary_text::Concat(
      "BasePreGameData: difficulty:", Difficulty, ", gameValue:", GameValueIndex, ", type:", PlayersType,
      ", targetPlayersNum:", TargetPlayersNum, ", turnTime:", TurnTimeIndex, ", RulesPresetIndex:", RulesPresetIndex,
      ", CompetitionListing:", listing, ", PreGameDataType: ", PreGameDataType, ", ForceExactParams: ", ForceExactParams,
      ", MatchmakingLevel: ", MatchmakingLevel, ", State: ", State, ", name:", Name.value_or(""));
}

void BasePreGameData::Serialize(SerializedDictionary& dictionary) const {
  S::Reset();
  S::SerializeProperty(dictionary, GAMEDATA_STATE_KEY, State);
  S::SerializeProperty(dictionary, GAMEDATA_VALUE_KEY, GameValueIndex);
  S::SerializeProperty(dictionary, GAMEDATA_TIME_KEY, TurnTimeIndex);
  S::SerializeProperty(dictionary, GAMEDATA_PLAYER_TYPE_KEY, PlayersType);
  S::SerializeProperty(dictionary, GAMEDATA_TARGET_PLAYER_NUM_KEY, TargetPlayersNum);
  S::SerializeProperty(dictionary, DIFFICULTY_KEY, Difficulty);
  S::SerializeProperty(dictionary, RULES_PRESET_INDEX_KEY, RulesPresetIndex);
  S::SerializeProperty(dictionary, ROUND_LIMIT_KEY, RoundLimit);
  S::SerializeProperty(dictionary, GAMEDATA_MATCHMAKING_LEVEL_KEY, MatchmakingLevel);
  SerializeLocal(dictionary);
}

bool BasePreGameData::Deserialize(const SerializedDictionary& dictionary) {
  S::Reset();
  const std::int32_t availableSeats = RecordSettings::Get().AvailableSeats;  // outside the catch: a start-up fault
  // Raised before the first read and cleared only after DeserializeLocal has returned, so a throw
  // at any step leaves it set. Fields read before the throw keep their new values and the later
  // ones their old.
  HasCriticalError = true;
  try {
    // The fallbacks here are not the member defaults: State falls back to Ended instead of
    // WaitingForPlayer, and RoundLimit to 1 instead of 0.
    State = S::GetValueByKey(dictionary, GAMEDATA_STATE_KEY, BaseGameData::GameState::Ended);
    GameValueIndex = S::GetValueByKey<std::int32_t>(dictionary, GAMEDATA_VALUE_KEY, 0);
    TurnTimeIndex = S::GetValueByKey<std::int32_t>(dictionary, GAMEDATA_TIME_KEY, 0);
    PlayersType = S::GetValueByKey(dictionary, GAMEDATA_PLAYER_TYPE_KEY, BaseGameData::GamePlayersType::Single);
    TargetPlayersNum = S::GetValueByKey<std::int32_t>(dictionary, GAMEDATA_TARGET_PLAYER_NUM_KEY, availableSeats);
    Difficulty = S::GetValueByKey<std::int32_t>(dictionary, DIFFICULTY_KEY, 0);
    RulesPresetIndex = S::GetValueByKey<std::int32_t>(dictionary, RULES_PRESET_INDEX_KEY, 0);
    RoundLimit = S::GetValueByKey<std::int32_t>(dictionary, ROUND_LIMIT_KEY, 1);
    MatchmakingLevel = S::GetValueByKey<std::int32_t>(dictionary, GAMEDATA_MATCHMAKING_LEVEL_KEY, -1);
    BaseGameClient::DeserializeClientGroups(dictionary, Clients);
    DeserializeLocal(dictionary);
    HasCriticalError = false;
  } catch (const std::exception& error) {
    // GameDataError derives from std::runtime_error, so a malformed group ends here as a log line
    // and does not reach the caller.
    platform::Log::Error("error Deserialize preGamedata: ", error.what());
  }
  return true;
}
