#pragma once
// Lifetime statistics and the game history of the local player.
#include <string>

#include "session/ports/UserGameStats.h"


class BaseGameStatsManager {
public:
  virtual ~BaseGameStatsManager() = default;
  // Counts a game played and opens a pending history entry.
  virtual void GameStarted(const BaseGameData& gameData, const std::string& roomName) = 0;
  // Completes the pending history entry with the player's result.
  virtual void GameEnded(const BaseGameData& gameData, const std::string& playerClientID) = 0;

  // Read by the statistics screen's history rows.
  // The stored history, oldest first once trimmed; null before the first finished game.
  virtual const AllGameHistoryDataObject* AllGameHistoryDatas() const { return nullptr; }
};
