/*
 * Plain data records for a player's statistics, with no storage or backend access of their own.
 * UserGameStats holds separate multiplayer and single-player counters, and its three view methods
 * project them into the common GameStatsCollection shape, computing afresh on each call.
 * BaseGameHistoryData describes one finished game, and AllGameHistoryDataObject carries a list of
 * such games. The records compare by value, so two copies with the same contents are equal.
 */
#pragma once
// The player's lifetime statistics and finished-game history: the records the statistics manager keeps
// and the statistics screen shows. Their stored and backend forms belong to the backend layer.
#include <cstdint>
#include <string>
#include <vector>

#include "game/BaseGameData.h"

// One view of the statistics for the screen; -1 marks a value that does not apply.
struct GameStatsCollection {
  // The order of these fields matters: the view methods of UserGameStats fill them by position, so
  // a new or moved field must be matched in each of their braced lists.
  std::int32_t GamesPlayed = 0;
  std::int32_t GamesWon = 0;
  std::int32_t Score = 0;
  std::int32_t XP = 0;
  std::int64_t TimePlayed = 0;  // seconds
  std::int32_t FastestWin = 0;  // seconds; 0 = none yet
  std::int32_t HighestScore = 0;
  friend bool operator==(const GameStatsCollection&, const GameStatsCollection&) = default;
};

class UserGameStats {
public:
  // Each key spells the name of the field it stands for. Single player has no key for a score or a
  // highest score, just as it has no such fields.
  static constexpr const char* MULTIPLAYER_GAMES_PLAYED_STAT_KEY = "MultiplayerGamesPlayed";
  static constexpr const char* MULTIPLAYER_GAMES_WON_STAT_KEY = "MultiplayerGamesWon";
  static constexpr const char* MULTIPLAYER_GAMES_SCORE_STAT_KEY = "MultiplayerScore";
  static constexpr const char* MULTIPLAYER_GAMES_XP_STAT_KEY = "MultiplayerXP";
  static constexpr const char* MULTIPLAYER_GAMES_TIME_PLAYED_STAT_KEY = "MultiplayerTimePlayed";
  static constexpr const char* MULTIPLAYER_FASTEST_WIN = "MultiplayerFastestWin";
  static constexpr const char* MULTIPLAYER_HIGHEST_SCORE = "MultiplayerHighestScore";
  static constexpr const char* SINGLEPLAYER_GAMES_PLAYED_STAT_KEY = "SingleplayerGamesPlayed";
  static constexpr const char* SINGLEPLAYER_GAMES_WON_STAT_KEY = "SingleplayerGamesWon";
  static constexpr const char* SINGLEPLAYER_GAMES_XP_STAT_KEY = "SingleplayerXP";
  static constexpr const char* SINGLEPLAYER_GAMES_TIME_PLAYED_STAT_KEY = "SingleplayerTimePlayed";
  static constexpr const char* SINGLEPLAYER_FASTEST_WIN = "SingleplayerFastestWin";

  std::int32_t MultiplayerGamesPlayed = 0;
  std::int32_t MultiplayerGamesWon = 0;
  std::int32_t MultiplayerScore = 0;
  std::int32_t MultiplayerXP = 0;
  std::int64_t MultiplayerTimePlayed = 0;
  // 0 means no win yet, which is why FastestOf must not treat it as the shortest time.
  std::int32_t MultiplayerFastestWin = 0;
  std::int32_t MultiplayerHighestScore = 0;
  std::int32_t SingleplayerGamesPlayed = 0;
  std::int32_t SingleplayerGamesWon = 0;
  std::int32_t SingleplayerXP = 0;
  std::int64_t SingleplayerTimePlayed = 0;
  std::int32_t SingleplayerFastestWin = 0;

  GameStatsCollection MultiplayerStats() const {
    return {MultiplayerGamesPlayed, MultiplayerGamesWon,   MultiplayerScore,       MultiplayerXP,
            MultiplayerTimePlayed,  MultiplayerFastestWin, MultiplayerHighestScore};
  }
  // Single player keeps no score, so Score and HighestScore are -1 here rather than 0, which would
  // read as a real result.
  GameStatsCollection SingleplayerStats() const {
    return {SingleplayerGamesPlayed, SingleplayerGamesWon, -1, SingleplayerXP, SingleplayerTimePlayed,
            SingleplayerFastestWin,  -1};
  }
  // Counts, XP and time are summed, while both score values come from multiplayer alone, since the
  // -1 of single player must not enter a sum. With 10 multiplayer and 4 single-player games,
  // GamesPlayed is 14; with fastest wins of 0 and 95, FastestWin is 95.
  GameStatsCollection AllGameStats() const {
    return {MultiplayerGamesPlayed + SingleplayerGamesPlayed,
            MultiplayerGamesWon + SingleplayerGamesWon,
            MultiplayerScore,
            MultiplayerXP + SingleplayerXP,
            MultiplayerTimePlayed + SingleplayerTimePlayed,
            FastestOf(MultiplayerFastestWin, SingleplayerFastestWin),
            MultiplayerHighestScore};
  }
  // The smaller of two fastest wins where 0 (or less) means none.
  static std::int32_t FastestOf(std::int32_t a, std::int32_t b) {
    // The none cases go first, because a plain minimum would let 0 win: (0, 95) gives 95, (120, 0)
    // gives 120, (120, 95) gives 95 and (0, -3) gives 0.
    if (a <= 0) return b > 0 ? b : 0;
    if (b <= 0) return a;
    return a < b ? a : b;
  }
  // For logs.
  std::string ToString() const {
    using std::to_string;
    // The fastest wins and the multiplayer highest score are not part of this text, so two records
    // that differ only there log alike though they compare unequal.
    return "MultiplayerGamesPlayed: " + to_string(MultiplayerGamesPlayed) +
           ", MultiplayerGamesWon: " + to_string(MultiplayerGamesWon) + ", MultiplayerScore: " +
           to_string(MultiplayerScore) + ", MultiplayerXP: " + to_string(MultiplayerXP) +
           ", MultiplayerTimePlayed: " + to_string(MultiplayerTimePlayed) +
           ", SingleplayerGamesPlayed: " + to_string(SingleplayerGamesPlayed) +
           ", SingleplayerGamesWon: " + to_string(SingleplayerGamesWon) + ", SinglePlayerXP: " +
           to_string(SingleplayerXP) + ", SingleplayerTimePlayed: " + to_string(SingleplayerTimePlayed);
  }
  friend bool operator==(const UserGameStats&, const UserGameStats&) = default;
};

// One finished game of this device.
class BaseGameHistoryData {
public:
  std::string GameName;             // the room name
  // At 100 ns a tick, one second is 10,000,000 ticks, so the value needs 64 bits.
  std::int64_t GameStartTicks = 0;  // local date-time, 100 ns units since year 1
  std::int32_t Rank = 0;            // 0 = winner
  std::int32_t Score = 0;           // 0 in single player
  std::string PlayerNames;          // the seats' names joined with ", "
  BaseGameData::GamePlayersType GameType = BaseGameData::GamePlayersType::Multiplayer;
  // For logs; the start as raw ticks.
  std::string ToString() const {
    using std::to_string;
    return "GameName: " + GameName + ", GameStartTime: " + to_string(GameStartTicks) + ", Rank: " +
           to_string(Rank) + ", Score: " + to_string(Score) + ", PlayerNames: " + PlayerNames +
           ", GameType: " + std::string(EnumToName(GameType));
  }
  friend bool operator==(const BaseGameHistoryData&, const BaseGameHistoryData&) = default;
};

struct AllGameHistoryDataObject {
  std::vector<BaseGameHistoryData> GameHistoryList;
};
