#pragma once
// The player-statistics screen: it asks for the statistics each time it is shown (and on its refresh
// button), waits in a loading state after start-up, and fills itself when they arrive. The game's screen
// draws all games, multiplayer and single-player columns.
#include <array>
#include <cstdint>
#include <vector>

#include "platform/engine/Component.h"
#include "session/ports/BaseGameStatsView.h"
#include "session/ports/UserGameStats.h"

class BaseGameStatsManager;
class DatabaseMaster;
namespace platform {
class GameObject;
}
namespace platform::toolkit {
class Label;
}

class GameStatsView : public platform::Component, public BaseGameStatsView {
public:
  BaseGameStatsManager* GameStatsManagerRef = nullptr;
  DatabaseMaster* DatabaseMasterRef = nullptr;
  platform::GameObject* LoadingContainer = nullptr;
  platform::GameObject* FinishedLoadingContainer = nullptr;

  void Init(std::int32_t gameHistoryEntries) override;
  void GotPlayerStats(const UserGameStats& stats) override;
  void UpdateGameHistoryDataEntries() override {}
  virtual void SetLoading(bool isLoading);
  virtual void FillGameStats() {}
  void GetPlayerStatsPressed() { EPlayerStatsRequested(); }

protected:
  void OnEnable() override { EPlayerStatsRequested(); }
  UserGameStats _stats;
};

class MavoGameStatsView : public GameStatsView {
public:
  // One column per kind of game (all, multiplayer, single player); a value that does not apply shows "-".
  struct Column {
    platform::toolkit::Label* GamesPlayed = nullptr;
    platform::toolkit::Label* GamesWon = nullptr;
    platform::toolkit::Label* Score = nullptr;
    platform::toolkit::Label* XP = nullptr;
  };
  std::array<Column, 3> Columns;
  // One row of the game history: when it started, the players, and the place and score (score online
  // only). A row with no game to show is hidden.
  struct HistoryRow {
    platform::GameObject* Object = nullptr;
    platform::toolkit::Label* Time = nullptr;
    platform::toolkit::Label* Players = nullptr;
    platform::toolkit::Label* Result = nullptr;
  };
  std::vector<HistoryRow> HistoryRows;  // top to bottom

  // Uses the first gameHistoryEntries rows, then shows the loading state.
  void Init(std::int32_t gameHistoryEntries) override;
  void FillGameStats() override;
  // The newest game in the top row.
  void UpdateGameHistoryDataEntries() override;

private:
  std::size_t _rowsInUse = 0;
};
