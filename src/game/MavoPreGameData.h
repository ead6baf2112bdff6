#pragma once
// A request for a game of the card game: the generic request plus the score-limit index. Holds the key
// constants of the card game's part of the short-key form, shared with the game state.
#include <cstdint>
#include <string>
#include <string_view>
#include <tuple>

#include "game/BasePreGameData.h"

class MavoPreGameData : public BasePreGameData {
public:
  static constexpr std::string_view SCORE_LIMIT_INDEX_KEY = "sl";
  static constexpr std::string_view ACTIVE_COLOR_KEY = "aco";
  static constexpr std::string_view LAST_CARD_TURN_KEY = "lct";
  static constexpr std::string_view TWO_PLUS_SEQ_LEN_KEY = "2p";
  static constexpr std::string_view ACTIVE_MAVO_KEY = "at";
  static constexpr std::string_view MUST_PLAY_CARD_KEY = "mpc";
  static constexpr std::string_view MUST_SELECT_COLOR_KEY = "msc";
  static constexpr std::string_view CARD_ADDITION_KEY = "cad";

  std::int32_t ScoreLimitIndex = 0;

  std::string SerializeToStr() const override;
  void DeserializeFromStr(const std::string& text) override;

  static constexpr auto JsonFields() {
    return std::tuple_cat(BasePreGameData::JsonFields(),
                          std::make_tuple(platform::JsonField("ScoreLimitIndex", &MavoPreGameData::ScoreLimitIndex)));
  }

protected:
  void SerializeLocal(SerializedDictionary& dictionary) const override;
  void DeserializeLocal(const SerializedDictionary& dictionary) override;
};
