#pragma once
// High-score rows: one row as the screens show it, and the reply of "GetAndSetPeriodicHighScores".
#include <cstdint>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "core/PlayerData.h"
#include "platform/json/JsonRecord.h"
#include "session/ports/PlayerHighScoreData.h"

namespace backend {

// The row the screens show is the port's (its PlayerDataRef holds only FullName, ImageUrl, XP, Score
// and FacebookId).
using PlayerHighScoreData = ::PlayerHighScoreData;

// The PlayerData keys a reply row carries.
struct HighScorePlayerRecord {
  std::string DatabaseID, FullName, ImageUrl, FacebookId;
  std::int64_t XP = 0;  // the server keeps 64 bits; the record clamps
  std::int64_t Score = 0;
  static constexpr auto JsonFields() {
    using R = HighScorePlayerRecord;
    using platform::JsonField;
    return std::make_tuple(JsonField("DatabaseID", &R::DatabaseID), JsonField("FullName", &R::FullName),
                           JsonField("ImageUrl", &R::ImageUrl), JsonField("FacebookId", &R::FacebookId),
                           JsonField("XP", &R::XP), JsonField("Score", &R::Score));
  }
  // A new record with the five copied fields.
  PlayerData ToRowPlayer() const;
};

struct HighScoreData {
  std::int64_t DailyHighScore = 0;
  std::int64_t WeeklyHighScore = 0;
  std::int32_t WeeklyWins = 0;
  std::optional<HighScorePlayerRecord> UserData;
  static constexpr auto JsonFields() {
    using R = HighScoreData;
    using platform::JsonField;
    return std::make_tuple(JsonField("DailyHighScore", &R::DailyHighScore), JsonField("WeeklyHighScore", &R::WeeklyHighScore),
                           JsonField("WeeklyWins", &R::WeeklyWins), JsonField("UserData", &R::UserData));
  }
};

struct PeriodicHighScores {
  std::optional<std::vector<HighScoreData>> DailyHighScorePlayers;
  std::optional<std::vector<HighScoreData>> WeeklyHighScorePlayers;
  std::optional<std::vector<HighScorePlayerRecord>> AllTimeHighScorePlayers;
  static constexpr auto JsonFields() {
    using R = PeriodicHighScores;
    using platform::JsonField;
    return std::make_tuple(JsonField("DailyHighScorePlayers", &R::DailyHighScorePlayers),
                           JsonField("WeeklyHighScorePlayers", &R::WeeklyHighScorePlayers),
                           JsonField("AllTimeHighScorePlayers", &R::AllTimeHighScorePlayers));
  }
};

struct HighScoresResultData {
  std::optional<HighScoreData> playerHighScore;
  std::optional<PeriodicHighScores> allHighScores;
  static constexpr auto JsonFields() {
    using R = HighScoresResultData;
    using platform::JsonField;
    return std::make_tuple(JsonField("playerHighScore", &R::playerHighScore), JsonField("allHighScores", &R::allHighScores));
  }
};

}  // namespace backend
