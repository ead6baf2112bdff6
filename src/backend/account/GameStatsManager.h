#pragma once
// Records each counted game twice: in the lifetime statistics (games played at its start, the result at
// its end, through the player-data master to the backend) and in the device's history of the last ten
// finished games. Feeds the statistics screen.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/engine/Component.h"
#include "session/ports/BaseGameStatsManager.h"
#include "session/ports/UserGameStats.h"

class BaseFirebaseManager;
class BaseGameStatsView;
class BaseLocalStorage;

namespace backend {

class DatabaseMaster;

class GameStatsManager : public platform::Component, public ::BaseGameStatsManager {
public:
  static constexpr std::size_t ALL_GAME_HISTORY_MAX_LENGTH = 10;
  static constexpr const char* PENDING_GAME_HISTORY_DATA_KEY = "PendingGameHistoryData";
  static constexpr const char* ALL_GAME_HISTORY_DATA_KEY = "AllGameHistoryData";

  BaseLocalStorage* LocalStorageRef = nullptr;
  DatabaseMaster* DatabaseMasterRef = nullptr;
  BaseFirebaseManager* FirebaseManagerRef = nullptr;  // its statistics event
  BaseGameStatsView* GameStatsViewRef = nullptr;      // may be absent

  // At the end of start-up.
  void Init();
  void GameStarted(const BaseGameData& gameData, const std::string& roomName) override;
  // Uses the pending entry once and clears it; without one it does nothing.
  void GameEnded(const BaseGameData& gameData, const std::string& playerClientID) override;
  const AllGameHistoryDataObject* AllGameHistoryDatas() const override;

  // The entry of the game in progress, kept across restarts; none when no game is pending.
  std::optional<BaseGameHistoryData> PendingGameHistoryData() const;
  void SetPendingGameHistoryData(const std::optional<BaseGameHistoryData>& entry);
  void AddGameToAllGameHistory(const BaseGameHistoryData& entry);
  void SaveAllGameHistoryDatas();

  void PlayerStatsUpdated();
  void GetPlayerStats();

private:
  void LoadHistory() const;
  std::int64_t LocalNowTicks() const;

  mutable bool _historyLoaded = false;
  mutable std::optional<AllGameHistoryDataObject> _allGameHistoryDatas;
};

}  // namespace backend
