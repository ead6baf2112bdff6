#pragma once
// How local storage turns the records of higher layers into stored texts and back. The game layer
// (game states and requests, through its class factory and saved-state form) and the backend layer
// (the player record's JSON) implement these at start-up; local storage only names the types.
#include <memory>
#include <string>
#include <vector>

class BaseGameData;     // the game layer's game state
class BasePreGameData;  // the game layer's game request
class PlayerData;       // the backend layer's player record

class ISavedGameCodec {
public:
  virtual ~ISavedGameCodec() = default;

  // A new game built from its saved-state parts, indexes rebuilt (FinalizeAction).
  virtual std::shared_ptr<BaseGameData> GameDataFromParts(const std::vector<std::string>& parts) = 0;
  virtual std::vector<std::string> GameDataToParts(const BaseGameData& gameData) = 0;

  virtual std::shared_ptr<BasePreGameData> PreGameDataFromText(const std::string& text) = 0;
  // A new request of type TotallyRandom.
  virtual std::shared_ptr<BasePreGameData> NewTotallyRandomPreGameData() = 0;
  virtual std::string PreGameDataToText(const BasePreGameData& preGameData) = 0;
};

class IPlayerRecordCodec {
public:
  virtual ~IPlayerRecordCodec() = default;

  // None when the text is not a readable player record.
  virtual std::shared_ptr<PlayerData> PlayerDataFromJson(const std::string& json) = 0;
  virtual std::string PlayerDataToJson(const PlayerData& player) = 0;
};
