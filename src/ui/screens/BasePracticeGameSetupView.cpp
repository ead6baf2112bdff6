/*
 * Raises EStartPracticeGame with a single-player request, either built here from the stored
 * preferences or passed in complete through FirePlayEvent.
 */
#include "ui/screens/BasePracticeGameSetupView.h"

#include "core/BaseGameSettings.h"
#include "game/BaseGlobalClassFactory.h"
#include "game/BasePreGameData.h"

void BasePracticeGameSetupView::StartPracticeGamePressed() {
  std::shared_ptr<BasePreGameData> request = BaseGlobalClassFactory::Get().CreatePreGameData();
  request->PlayersType = BaseGameData::GamePlayersType::Single;
  // Without a settings instance the request keeps the values CreatePreGameData gave it.
  if (BaseGameSettings* settings = BaseGameSettings::Instance) {
    request->Difficulty = settings->DifficultyLevel();
    request->TurnTimeIndex = settings->SingleTurnTimeIndex();
    request->TargetPlayersNum = settings->SinglePlayersNum();
  }
  request->PreGameDataType = BasePreGameData::PreGameDataTypes::CustomGame;
  // Runs after the shared fields are set, so a subclass can replace them, and before the event, so
  // listeners get the finished request.
  SetupPracticeGameLocal(*request);
  EStartPracticeGame.Raise(request);
}

void BasePracticeGameSetupView::FirePlayEvent(std::shared_ptr<BasePreGameData> preGameData) {
  EStartPracticeGame.Raise(std::move(preGameData));
}
