#pragma once
// The state of one game table. The host owns the authoritative copy and changes it only through the rules
// engine; every device rebuilds its own copy from what the host publishes. The card game's subclass is
// MavoGameData; make game states through the class factory.
//
// The state owns its clients. ClientsByIDs and ClientsBySeats point into Clients and are rebuilt only by
// FinalizeAction: call it after every change to Clients, to an ID or to a Seat.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "game/BaseGameClient.h"
#include "game/ISerializableToDict.h"
#include "game/ISerializableToString.h"
#include "game/RecordEnums.h"
#include "platform/json/JsonRecord.h"

class BaseGameData : public ISerializableToDict, public ISerializableToString {
public:
  enum class GameState : std::int32_t {
    WaitingForPlayer = 0,
    Ongoing = 1,
    Ended = 2,
    EndOfRound = 3,
    WaitingForReturningPlayers = 4
  };
  enum class GamePlayersType : std::int32_t { Multiplayer = 0, Single = 1, Private = 2, Invitational = 3 };
  enum class TurnOrderType : std::int32_t { CW = 0, CCW = 1 };  // CW steps to the next higher seat

  // Public fields (both serialised forms), in declaration order.
  GameState State = GameState::WaitingForPlayer;
  GamePlayersType PlayersType = GamePlayersType::Multiplayer;
  std::int32_t CurrentTurnNum = -1;  // -1: no turn played yet
  std::int32_t CurrentSeat = 0;
  TurnOrderType TurnOrder = TurnOrderType::CW;
  std::int32_t TargetPlayersNum = 0;
  std::int32_t GameValueIndex = 0;  // into the stake table of the settings
  std::int32_t TurnTimeIndex = 0;   // into the turn-time table of the settings
  std::int32_t RoundLimit = 0;
  std::int32_t RoundNumber = 0;
  std::int32_t MatchmakingLevel = 0;  // -1: none
  double EndOfCurrentTurnServerTimeSec = 0;  // room-clock seconds (the local clock in single-player games)
  std::vector<std::unique_ptr<BaseGameClient>> Clients;  // internal; list order is not seat order
  bool IsPaused = false;
  float RemaningTimeAtStartOfPauseSec = 0;
  std::int32_t Difficulty = 0;
  std::int32_t RulesPresetIndex = 0;
  std::int32_t ForceUpdate = 0;

  // Internal fields.
  std::string MasterID;  // in-game id of the host's player
  bool IsRemoteUpdate = false;  // built from room properties
  std::map<std::string, BaseGameClient*> ClientsByIDs;  // derived
  std::map<std::int32_t, BaseGameClient*> ClientsBySeats;  // derived

  BaseGameData() = default;
  BaseGameData(const BaseGameData&) = delete;
  BaseGameData& operator=(const BaseGameData&) = delete;
  ~BaseGameData() override = default;

  virtual std::string ToString() const;

  SerializedDictionary Serialize() const;
  // Generic keys, one player group per seat ("c.[i]", i the list position), then the card game's keys.
  void Serialize(SerializedDictionary& dictionary) const override;
  // False, with nothing changed, when "s" or "v" is missing or has no value. A malformed card group or
  // score sheet throws GameDataError (the object is then partly read; build a fresh one per read).
  bool Deserialize(const SerializedDictionary& dictionary) override;

  // Rebuilds the client maps (a later duplicate id or seat wins), then the card game's derived data.
  void FinalizeAction();

  // An independent copy with derived data rebuilt.
  std::unique_ptr<BaseGameData> Clone() const;

  std::vector<BaseGameClient*> ActiveGameClients() const;     // not Inactive, list order
  std::vector<BaseGameClient*> QualifiedGameClients() const;  // neither Inactive nor Disqualified
  int PlayAgainPlayersCount() const;
  BaseGameClient* LowestSeatActiveClient() const;  // lowest seat not Inactive, the earlier on a tie; null if none
  BaseGameClient* CurrentSeatClient() const;       // null when the current seat is empty
  bool IsSeatTaken(std::int32_t seat) const;

  static constexpr auto JsonFields() {
    using D = BaseGameData;
    using platform::JsonField;
    return std::make_tuple(
        JsonField("State", &D::State), JsonField("PlayersType", &D::PlayersType),
        JsonField("CurrentTurnNum", &D::CurrentTurnNum), JsonField("CurrentSeat", &D::CurrentSeat),
        JsonField("TurnOrder", &D::TurnOrder), JsonField("TargetPlayersNum", &D::TargetPlayersNum),
        JsonField("GameValueIndex", &D::GameValueIndex), JsonField("TurnTimeIndex", &D::TurnTimeIndex),
        JsonField("RoundLimit", &D::RoundLimit), JsonField("RoundNumber", &D::RoundNumber),
        JsonField("MatchmakingLevel", &D::MatchmakingLevel),
        JsonField("EndOfCurrentTurnServerTimeSec", &D::EndOfCurrentTurnServerTimeSec), JsonField("IsPaused", &D::IsPaused),
        JsonField("RemaningTimeAtStartOfPauseSec", &D::RemaningTimeAtStartOfPauseSec),
        JsonField("Difficulty", &D::Difficulty), JsonField("RulesPresetIndex", &D::RulesPresetIndex),
        JsonField("ForceUpdate", &D::ForceUpdate));
  }

protected:
  virtual void FinalizeActionLocal() = 0;
  virtual void SerializeLocal(SerializedDictionary& dictionary) const = 0;
  virtual bool DeserializeLocal(const SerializedDictionary& dictionary) = 0;
  // Copies the card game's part into copy and gives it back.
  virtual std::unique_ptr<BaseGameData> CloneLocal(std::unique_ptr<BaseGameData> copy) const = 0;
  // How many keys SerializeLocal writes, so that the dictionary is sized once.
  virtual std::size_t EstimatedLocalKeys() const { return 0; }

private:
  static constexpr std::string_view LEGACY_IS_MULTIPLAYER_KEY = "m";
  static constexpr std::string_view CURRENT_TURN_NUM_KEY = "o";
  static constexpr std::string_view CURRENT_SEAT_KEY = "e";
  static constexpr std::string_view TURN_ORDER_KEY = "to";
  static constexpr std::string_view MASTER_ID_KEY = "a";
  static constexpr std::string_view END_OF_CURRENT_TURN_SERVER_TIME_KEY = "et";
  static constexpr std::string_view IS_PAUSED_KEY = "p";
  static constexpr std::string_view START_OF_PAUSE_KEY = "sp";
  static constexpr std::string_view FORCE_UPDATE_KEY = "fu";
  static constexpr std::string_view ROUND_NUMBER_KEY = "rn";
};

template <> struct EnumNames<BaseGameData::GameState> {
  using E = BaseGameData::GameState;
  static constexpr EnumMember<E> Members[] = {{E::WaitingForPlayer, "WaitingForPlayer"},
                                              {E::Ongoing, "Ongoing"},
                                              {E::Ended, "Ended"},
                                              {E::EndOfRound, "EndOfRound"},
                                              {E::WaitingForReturningPlayers, "WaitingForReturningPlayers"}};
};
template <> struct EnumNames<BaseGameData::GamePlayersType> {
  using E = BaseGameData::GamePlayersType;
  static constexpr EnumMember<E> Members[] = {
      {E::Multiplayer, "Multiplayer"}, {E::Single, "Single"}, {E::Private, "Private"}, {E::Invitational, "Invitational"}};
};
template <> struct EnumNames<BaseGameData::TurnOrderType> {
  using E = BaseGameData::TurnOrderType;
  static constexpr EnumMember<E> Members[] = {{E::CW, "CW"}, {E::CCW, "CCW"}};
};
