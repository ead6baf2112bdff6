#pragma once
// A player of the card game: the generic player plus the score sheet.
#include <cstdint>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "game/BaseGameClient.h"

class MavoGameClient : public BaseGameClient {
public:
  static constexpr std::string_view SCORE_SHEET_KEY = "ss";

  std::vector<std::int32_t> ScoreSheet;  // points per finished round

  int TotalScore() const;
  // The sum of the entries 0 to roundIndex; 0 for a negative index. An index past the sheet (a player who
  // left has a shorter one) sums the whole sheet.
  int TotalScoreByRound(int roundIndex) const;

  std::unique_ptr<BaseGameClient> Clone() const override;

  std::vector<std::string> SerializeToStr() const override;  // one JSON text
  // Overwrites the members present in texts[0]; GameDataError for malformed text.
  void DeserializeFromStr(const std::vector<std::string>& texts) override;

  static constexpr auto JsonFields() {
    return std::tuple_cat(BaseGameClient::JsonFields(),
                          std::make_tuple(platform::JsonField("ScoreSheet", &MavoGameClient::ScoreSheet)));
  }

protected:
  void SerializeLocal(SerializedDictionary& dictionary) const override;
  bool DeserializeLocal(const SerializedDictionary& dictionary) override;  // GameDataError for a bad entry
};
