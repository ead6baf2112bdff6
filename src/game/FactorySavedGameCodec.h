#pragma once
// Saved games and game requests in local storage: built through the class factory and the saved-state
// form. Start-up installs one as the local store's SavedGameCodecRef.
#include "core/SavedRecordCodecs.h"

class FactorySavedGameCodec : public ISavedGameCodec {
public:
  std::shared_ptr<BaseGameData> GameDataFromParts(const std::vector<std::string>& parts) override;
  std::vector<std::string> GameDataToParts(const BaseGameData& gameData) override;
  std::shared_ptr<BasePreGameData> PreGameDataFromText(const std::string& text) override;
  std::shared_ptr<BasePreGameData> NewTotallyRandomPreGameData() override;
  std::string PreGameDataToText(const BasePreGameData& preGameData) override;
};
