#pragma once
// The backend's player record, as the session reads it: the local player's name, picture, level and
// backend id. The backend layer owns the record; the session only reads these fields.
#include <cstdint>
#include <string>

class PlayerData {
public:
  virtual ~PlayerData() = default;

  std::string DatabaseID;  // the backend id; empty before sign-in
  std::string FullName;
  std::string ImageUrl;
  std::int32_t XP = 0;
  std::int32_t Score = 0;
  std::int32_t GoldCoins = 0;
  std::string FacebookId;
  std::int32_t TotalGamesPlayed = 0;
  std::int32_t TotalSingleGamesPlayed = 0;
  bool IsFlaggedForDeletion = false;

  // The level shown to other players (the backend derives it from XP or score).
  virtual std::int32_t PlayerLevel() const { return _playerLevel; }
  void SetPlayerLevel(std::int32_t level) { _playerLevel = level; }

private:
  std::int32_t _playerLevel = 0;
};
