#pragma once
// One seated player of a game table, human or computer. The card game's subclass is MavoGameClient; make
// clients through the class factory.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "game/ISerializableToDict.h"
#include "game/ISerializableToString.h"
#include "game/RecordEnums.h"
#include "platform/json/JsonRecord.h"

class BaseGameClient : public ISerializableToDict, public ISerializableToString {
public:
  enum class ClientState : std::int32_t { ActiveHuman = 0, ActiveAI = 1, Inactive = 2 };

  static constexpr std::string_view CLIENT_ID_KEY = "i";
  static constexpr std::string_view CLIENT_IS_PLAYER = "cp";
  static constexpr std::string_view CLIENT_PENDING_TO_LEAVE_KEY = "pl";
  static constexpr std::string_view CLIENT_PENDING_TO_PLAY_AGAIN_KEY = "pa";
  static constexpr std::string_view CLIENT_SEAT_KEY = "s";
  static constexpr std::string_view CLIENT_PLATFORM_KEY = "p";
  static constexpr std::string_view CLIENT_NAME_KEY = "n";
  static constexpr std::string_view CLIENT_IMAGEURL_KEY = "u";
  static constexpr std::string_view CLIENT_LEVEL_KEY = "l";
  static constexpr std::string_view CLIENT_COMPETITION_LISTING_STRING_KEY = "cmp";
  static constexpr std::string_view CLIENT_ACTIVITY_STATE_KEY = "as";
  static constexpr std::string_view CLIENT_IS_DISQUALIFIED_KEY = "dq";
  static constexpr std::string_view CLIENT_INACTIVE_TURNS_KEY = "a";
  static constexpr std::string_view CLIENT_CURRENT_MOVE_KEY = "c";

  // The platform this device runs on: what "p" reads as when a peer sent none (a computer player's), and
  // what this device writes for its own player. The name players of the other builds expect.
  static constexpr std::string_view DEVICE_PLATFORM_NAME = "Android";

  // Public fields (both serialised forms), in declaration order. The texts may be none, which both forms
  // keep apart from the empty text: the short-key form writes none as an entry without a value (a reader
  // then takes the field's default), the JSON form as null.
  std::optional<std::string> ID;  // none: a group without "i", or a client not yet given one
  std::int32_t Seat = 0;
  std::optional<std::string> Platform;  // none: a computer player's (peers read their own platform)
  std::optional<std::string> PlayersName;
  std::optional<std::string> PlayersImageURL;
  std::int32_t PlayersLevel = 0;
  ClientState ActivityState = ClientState::ActiveHuman;
  bool Disqualified = false;
  std::int32_t InactiveTurns = 0;   // turns begun without a move by this player
  std::int32_t CurrentMoveNum = 0;  // raised for every valid move; echo detection compares it
  std::optional<std::vector<std::string>> CompetitionListing;  // none: no listing
  bool IsPendingToLeave = false;
  bool IsPendingToPlayAgain = false;

  // Results of a finished game; in neither serialised form.
  std::int32_t EndOfGameScore = 0;
  std::int32_t EndOfGameXP = 0;
  std::int32_t EndOfGameCoins = 0;
  std::int32_t EndOfGameRank = 0;  // 0 is first place

  BaseGameClient() = default;
  BaseGameClient(const BaseGameClient&) = delete;
  BaseGameClient& operator=(const BaseGameClient&) = delete;
  ~BaseGameClient() override = default;

  virtual std::string ToString() const;

  // The id as the client indexes and the card owners hold it: none there is the empty text.
  const std::string& IDKey() const {
    static const std::string none;
    return ID ? *ID : none;
  }

  // The player's keys under the open group prefix, then the card game's.
  void Serialize(SerializedDictionary& dictionary) const override;
  // The keys of an empty seat: "i" and the other keys without values, "cp" "True"; no "pa".
  static void SerializeEmpty(SerializedDictionary& dictionary);
  // False when the open group holds no player (no "n"). GameDataError for a malformed score sheet.
  bool Deserialize(const SerializedDictionary& dictionary) override;
  // Replaces clients with the players of the groups "c.[0]", "c.[1]", ... up to the first group without one.
  static void DeserializeClientGroups(const SerializedDictionary& dictionary,
                                      std::vector<std::unique_ptr<BaseGameClient>>& clients);

  // A new client of the card game's type, made through the class factory, with every field copied.
  virtual std::unique_ptr<BaseGameClient> Clone() const;

  static constexpr auto JsonFields() {
    using C = BaseGameClient;
    using platform::JsonField;
    return std::make_tuple(JsonField("ID", &C::ID), JsonField("Seat", &C::Seat), JsonField("Platform", &C::Platform),
                           JsonField("PlayersName", &C::PlayersName), JsonField("PlayersImageURL", &C::PlayersImageURL),
                           JsonField("PlayersLevel", &C::PlayersLevel), JsonField("ActivityState", &C::ActivityState),
                           JsonField("Disqualified", &C::Disqualified), JsonField("InactiveTurns", &C::InactiveTurns),
                           JsonField("CurrentMoveNum", &C::CurrentMoveNum),
                           JsonField("CompetitionListing", &C::CompetitionListing),
                           JsonField("IsPendingToLeave", &C::IsPendingToLeave),
                           JsonField("IsPendingToPlayAgain", &C::IsPendingToPlayAgain));
  }

protected:
  virtual void SerializeLocal(SerializedDictionary& dictionary) const = 0;
  virtual bool DeserializeLocal(const SerializedDictionary& dictionary) = 0;
};

template <> struct EnumNames<BaseGameClient::ClientState> {
  using E = BaseGameClient::ClientState;
  static constexpr EnumMember<E> Members[] = {{E::ActiveHuman, "ActiveHuman"}, {E::ActiveAI, "ActiveAI"}, {E::Inactive, "Inactive"}};
};
