/*
 * Adds the offline tournament's slots and one remembered tab to the base storage. Each accessor
 * pair passes its own key to the base class's read and write helpers, so this class holds no
 * values itself, only keys.
 */
#pragma once
// The card game's local storage: the offline tournament's game, request and best score.
#include "core/BaseLocalStorage.h"

class MavoLocalStorage : public BaseLocalStorage {
public:
  // These texts name the entries in storage: changing one makes a value already kept under the old
  // text unreachable. Being const members, they also rule out assigning one storage object to
  // another.
  const std::string MAVO_AI_TOURNAMENT_HIGHSCORE_KEY = "MavoAITournamentHighscoreKey";
  const std::string MAVO_AI_TOURNAMENT_GAMEDATA_KEY = "MavoAITournamentGameDataKey";
  const std::string MAVO_AI_TOURNAMENT_PREGAMEDATA_KEY = "MavoAITournamentPreGameDataKey";
  const std::string MAVO_PRIVATE_GAMES_VIEW_LAST_SELECTED_TAB_KEY = "MavoPrivateGamesViewLastSelectedTabKey";

  std::int32_t MavoAITournamentHighscore() const { return GetSetting<std::int32_t>(MAVO_AI_TOURNAMENT_HIGHSCORE_KEY, 0); }
  void SetMavoAITournamentHighscore(std::int32_t value) { SetSetting<std::int32_t>(MAVO_AI_TOURNAMENT_HIGHSCORE_KEY, value); }

  // The tournament game in progress, none when there is none.
  std::shared_ptr<BaseGameData> SavedAITournamentGameData() const { return ReadGameSeries(MAVO_AI_TOURNAMENT_GAMEDATA_KEY); }
  void SetSavedAITournamentGameData(const std::shared_ptr<const BaseGameData>& value) {
    WriteGameSeries(MAVO_AI_TOURNAMENT_GAMEDATA_KEY, value);
  }
  // Unlike SavedPreGameData, a missing request reads as none.
  std::shared_ptr<BasePreGameData> SavedAITournamentPreGameData() const {
    return ReadPreGameData(MAVO_AI_TOURNAMENT_PREGAMEDATA_KEY, false);
  }
  void SetSavedAITournamentPreGameData(const std::shared_ptr<const BasePreGameData>& value) {
    WritePreGameData(MAVO_AI_TOURNAMENT_PREGAMEDATA_KEY, value);
  }

  // Tab 1, not 0, is what a player gets before a tab has been stored.
  std::int32_t MavoPrivateGamesViewLastSelectedTab() const {
    return GetSetting<std::int32_t>(MAVO_PRIVATE_GAMES_VIEW_LAST_SELECTED_TAB_KEY, 1);
  }
  void SetMavoPrivateGamesViewLastSelectedTab(std::int32_t value) {
    SetSetting<std::int32_t>(MAVO_PRIVATE_GAMES_VIEW_LAST_SELECTED_TAB_KEY, value);
  }
};
