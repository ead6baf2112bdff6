#pragma once
// The card game's class factory.
#include <functional>
#include <memory>

#include "game/BaseGlobalClassFactory.h"

class MavoGlobalClassFactory : public BaseGlobalClassFactory {
public:
  // The state comparison lives in the session library, above this one; it registers its creator here at
  // start-up. Without one, CreateGameComparer gives null.
  std::function<std::shared_ptr<BaseGameDataComparer>()> GameComparerCreator;

  std::unique_ptr<BaseGameData> CreateGameData() override;  // an empty MavoGameData
  std::unique_ptr<BasePreGameData> CreatePreGameData() override;
  std::unique_ptr<BasePreGameData> CreatePlayNowPreGameData(bool singlePlayer) override;  // the flag is unused
  std::unique_ptr<BasePreGameData> CreateDefaultFreeGamePreGameData() override;          // PlayersType Single
  std::unique_ptr<BaseGameClient> CreateGameClient() override;
  std::unique_ptr<BaseMovesData> CreateMovesData() override;  // card -1, colour -1, seat -1
  // Difficulty, RulesPresetIndex, ScoreLimitIndex and RoundLimit from the request; TOTAL_CARDS blank cards
  // (id 0, on the stack, position 0, face all 0) until the deal.
  std::unique_ptr<BaseGameData> PreGameDataToGameData(const BasePreGameData& request) override;
  std::shared_ptr<BaseGameDataComparer> CreateGameComparer() override;
  std::unique_ptr<BaseMoveValidationState> CreateMoveValidationState() override;
};
