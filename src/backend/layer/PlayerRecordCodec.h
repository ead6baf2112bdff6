#pragma once
// The stored JSON form of the player record ("LastPlayer" in local storage): one member per field,
// named as the field, in declaration order. Installed into local storage at start-up.
#include <memory>
#include <string>
#include <tuple>

#include "core/PlayerData.h"
#include "core/SavedRecordCodecs.h"
#include "platform/json/JsonRecord.h"

class PlayerRecordCodec : public IPlayerRecordCodec {
public:
  static constexpr auto JsonFields() {
    using R = PlayerData;
    using platform::JsonField;
    return std::make_tuple(JsonField("DatabaseID", &R::DatabaseID), JsonField("FullName", &R::FullName),
                           JsonField("ImageUrl", &R::ImageUrl), JsonField("XP", &R::XP), JsonField("Score", &R::Score),
                           JsonField("GoldCoins", &R::GoldCoins), JsonField("FacebookId", &R::FacebookId),
                           JsonField("TotalGamesPlayed", &R::TotalGamesPlayed),
                           JsonField("TotalSingleGamesPlayed", &R::TotalSingleGamesPlayed),
                           JsonField("IsFlaggedForDeletion", &R::IsFlaggedForDeletion));
  }

  static std::string ToJson(const PlayerData& player);
  // None for text that is not a readable record (logged).
  static std::shared_ptr<PlayerData> FromJson(const std::string& json);

  std::shared_ptr<PlayerData> PlayerDataFromJson(const std::string& json) override { return FromJson(json); }
  std::string PlayerDataToJson(const PlayerData& player) override { return ToJson(player); }
};
