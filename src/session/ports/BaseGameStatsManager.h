#pragma once
// Lifetime statistics and the game history of the local player.
#include <string>

class BaseGameData;

class BaseGameStatsManager {
public:
  virtual ~BaseGameStatsManager() = default;
  // Counts a game played and opens a pending history entry.
  virtual void GameStarted(const BaseGameData& gameData, const std::string& roomName) = 0;
  // Completes the pending history entry with the player's result.
  virtual void GameEnded(const BaseGameData& gameData, const std::string& playerClientID) = 0;
};
