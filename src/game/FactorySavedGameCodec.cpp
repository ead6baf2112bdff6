/*
 * Converts saved games and requests to and from text. New objects come from the class factory, so
 * this code needs only the base types, and the records do the text work themselves.
 */
#include "game/FactorySavedGameCodec.h"

#include "game/BaseGameData.h"
#include "game/BaseGlobalClassFactory.h"
#include "game/BasePreGameData.h"

std::shared_ptr<BaseGameData> FactorySavedGameCodec::GameDataFromParts(const std::vector<std::string>& parts) {
  std::shared_ptr<BaseGameData> gameData = BaseGlobalClassFactory::Get().CreateGameData();
  gameData->DeserializeFromStr(parts);
  // Runs on the state just read, so it must follow DeserializeFromStr.
  gameData->FinalizeAction();
  return gameData;
}

std::vector<std::string> FactorySavedGameCodec::GameDataToParts(const BaseGameData& gameData) {
  return gameData.SerializeToStr();
}

std::shared_ptr<BasePreGameData> FactorySavedGameCodec::PreGameDataFromText(const std::string& text) {
  std::shared_ptr<BasePreGameData> request = BaseGlobalClassFactory::Get().CreatePreGameData();
  // Failures are logged, not thrown, so unreadable text still yields a request object.
  request->DeserializeFromStr(text);
  return request;
}

std::shared_ptr<BasePreGameData> FactorySavedGameCodec::NewTotallyRandomPreGameData() {
  // Relies on TotallyRandom being the default of PreGameDataType.
  return BaseGlobalClassFactory::Get().CreatePreGameData();
}

std::string FactorySavedGameCodec::PreGameDataToText(const BasePreGameData& preGameData) {
  return preGameData.SerializeToStr();
}
