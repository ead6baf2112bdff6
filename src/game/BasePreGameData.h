#pragma once
// A request that describes a game to find, create or join. The card game's subclass is MavoPreGameData;
// make requests through the class factory.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "game/BaseGameClient.h"
#include "game/BaseGameData.h"
#include "game/ISerializableToDict.h"
#include "game/RecordEnums.h"
#include "platform/json/JsonRecord.h"

class BasePreGameData : public ISerializableToDict {
public:
  enum class PreGameDataTypes : std::int32_t { TotallyRandom = 0, PlayAgain = 1, CustomGame = 2 };

  // Keys shared with the game state's form.
  static constexpr std::string_view GAMEDATA_STATE_KEY = "s";
  static constexpr std::string_view GAMEDATA_VALUE_KEY = "v";
  static constexpr std::string_view GAMEDATA_TIME_KEY = "t";
  static constexpr std::string_view GAMEDATA_PLAYER_TYPE_KEY = "pt";
  static constexpr std::string_view GAMEDATA_TARGET_PLAYER_NUM_KEY = "num";
  static constexpr std::string_view DIFFICULTY_KEY = "d";
  static constexpr std::string_view RULES_PRESET_INDEX_KEY = "rpi";
  static constexpr std::string_view CLIENT_GROUP_PREFIX_KEY = "c";
  static constexpr std::string_view ROUND_LIMIT_KEY = "rl";
  static constexpr std::string_view GAMEDATA_MATCHMAKING_LEVEL_KEY = "ml";

  PreGameDataTypes PreGameDataType = PreGameDataTypes::TotallyRandom;
  std::optional<std::string> Name;  // the room name when the request names a room
  std::int32_t GameValueIndex = -1;
  std::int32_t TurnTimeIndex = -1;
  BaseGameData::GamePlayersType PlayersType = BaseGameData::GamePlayersType::Multiplayer;
  std::int32_t TargetPlayersNum = 0;
  std::int32_t Difficulty = 0;
  std::int32_t RulesPresetIndex = 0;
  std::optional<std::vector<std::string>> CompetitionListing;
  BaseGameData::GameState State = BaseGameData::GameState::WaitingForPlayer;  // of the room it was read from
  std::vector<std::unique_ptr<BaseGameClient>> Clients;  // players read from a room's properties
  bool IsFake = false;
  bool HasCriticalError = false;  // set while a dictionary is read, left set when the read failed
  std::int32_t MatchmakingLevel = -1;
  std::vector<std::string> Invitees;  // player ids
  bool ForceExactParams = true;       // matchmaking must match the request exactly
  std::int32_t RoundLimit = 0;

  BasePreGameData() = default;
  BasePreGameData(const BasePreGameData&) = delete;
  BasePreGameData& operator=(const BasePreGameData&) = delete;
  ~BasePreGameData() override = default;

  virtual std::string ToString() const;

  void Serialize(SerializedDictionary& dictionary) const override;
  // Always true; a failure is logged and leaves HasCriticalError set (callers test the flag).
  bool Deserialize(const SerializedDictionary& dictionary) override;

  virtual std::string SerializeToStr() const = 0;
  virtual void DeserializeFromStr(const std::string& text) = 0;  // logs failures, never throws

  static constexpr auto JsonFields() {
    using R = BasePreGameData;
    using platform::JsonField;
    return std::make_tuple(
        JsonField("PreGameDataType", &R::PreGameDataType), JsonField("Name", &R::Name),
        JsonField("GameValueIndex", &R::GameValueIndex), JsonField("TurnTimeIndex", &R::TurnTimeIndex),
        JsonField("PlayersType", &R::PlayersType), JsonField("TargetPlayersNum", &R::TargetPlayersNum),
        JsonField("Difficulty", &R::Difficulty), JsonField("RulesPresetIndex", &R::RulesPresetIndex),
        JsonField("CompetitionListing", &R::CompetitionListing), JsonField("State", &R::State),
        JsonField("IsFake", &R::IsFake), JsonField("HasCriticalError", &R::HasCriticalError),
        JsonField("MatchmakingLevel", &R::MatchmakingLevel), JsonField("Invitees", &R::Invitees),
        JsonField("ForceExactParams", &R::ForceExactParams), JsonField("RoundLimit", &R::RoundLimit));
  }

protected:
  virtual void SerializeLocal(SerializedDictionary& dictionary) const = 0;
  virtual void DeserializeLocal(const SerializedDictionary& dictionary) = 0;
};

template <> struct EnumNames<BasePreGameData::PreGameDataTypes> {
  using E = BasePreGameData::PreGameDataTypes;
  static constexpr EnumMember<E> Members[] = {
      {E::TotallyRandom, "TotallyRandom"}, {E::PlayAgain, "PlayAgain"}, {E::CustomGame, "CustomGame"}};
};
