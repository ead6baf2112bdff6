#pragma once
// The card game's settings: table colours per kind of game and the offline tournament's size.
#include <optional>
#include <string>
#include <vector>

#include "core/BaseGameSettings.h"

class MavoGameSettings : public BaseGameSettings {
public:
  struct BackgroundAndSeatColor {
    platform::toolkit::Color BackgroundColor;
    platform::toolkit::Color SeatColor;
  };

  // Four entries: single game, tournament game, multiplayer game, private game.
  std::vector<BackgroundAndSeatColor> BackgroundAndSeatColors;
  std::int32_t AITournamentRounds = 0;
  std::int32_t PeriodicHighScoreCompetitionMaxEntriesPerPeriod = 0;
  // The settings screen's pages (secure addresses): the support site (no final slash), the rules
  // document in Hebrew and in every other language, the players' community page.
  std::string SupportSiteURL;
  std::string HebrewRulesURL;
  std::string RulesURL;
  std::string CommunityGroupURL;

  // None for index 0 (no limit) and, logged, for an index outside the table; else "#,##0".
  std::optional<std::string> TimeLimitToString(std::int32_t timeLimitIndex) const;

  // The game's players type (Multiplayer 0, Single 1, Private 2, Invitational 3) and round limit pick
  // the colours. Takes any game state with public PlayersType and RoundLimit (the game layer's
  // MavoGameData), so these settings need not know the game layer.
  template <typename TGameData> BackgroundAndSeatColor InGameBackgroundColorByGameData(const TGameData& gameData) const {
    return InGameBackgroundColor(static_cast<int>(gameData.PlayersType), gameData.RoundLimit);
  }
  BackgroundAndSeatColor InGameBackgroundColor(int playersType, std::int32_t roundLimit) const;
};
