#pragma once
// The player record shown everywhere: the local player's account as the player-data master keeps it
// and every screen and the game session read it. The player-data master changes it only through copies
// (Clone) and hands the record as it was before each change to its listeners. The record lives here,
// below the session and the backend layer, because both use it; the backend layer gives it its stored
// JSON form ("LastPlayer") through the local store's player-record codec.
#include <cstdint>
#include <memory>
#include <string>

class PlayerData {
public:
  std::string DatabaseID;  // the id of the player's user document; empty before the first login
  std::string FullName;
  std::string ImageUrl;
  std::int32_t XP = 0;
  std::int32_t Score = 0;
  std::int32_t GoldCoins = 0;
  std::string FacebookId;  // empty when not connected
  std::int32_t TotalGamesPlayed = 0;
  std::int32_t TotalSingleGamesPlayed = 0;
  bool IsFlaggedForDeletion = false;

  // The whole level of Score when the settings decide levels by score, else of XP, as the process-wide
  // XP converter reads it (level 1 while no converter is installed, as for an empty table).
  std::int32_t PlayerLevel() const;

  std::shared_ptr<PlayerData> Clone() const { return std::make_shared<PlayerData>(*this); }

  // "Player information: DatabaseID: ..., FullName: ..., ..." (diagnostics only).
  std::string ToString() const;

  friend bool operator==(const PlayerData&, const PlayerData&) = default;
};
