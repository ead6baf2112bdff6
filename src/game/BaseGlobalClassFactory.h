#pragma once
// The one process-wide factory through which all code creates game states, requests, players, moves,
// comparers and validation results. The start-up stores the card game's factory in Instance before any
// game data is made; it is only read afterwards.
#include <memory>

#include "game/BaseGameClient.h"
#include "game/BaseGameData.h"
#include "game/BaseMoveValidationState.h"
#include "game/BaseMovesData.h"
#include "game/BasePreGameData.h"

class BaseGameDataComparer;  // the session's state comparison
class BaseGameRulesProxy;

class BaseGlobalClassFactory {
public:
  BaseGameRulesProxy* GameRulesProxyRef = nullptr;
  static BaseGlobalClassFactory* Instance;

  // Instance; a loud failure (std::logic_error) when the start-up has not set it.
  static BaseGlobalClassFactory& Get();

  virtual ~BaseGlobalClassFactory();

  virtual std::unique_ptr<BaseGameData> CreateGameData() = 0;
  virtual std::unique_ptr<BasePreGameData> CreatePreGameData() = 0;
  virtual std::unique_ptr<BasePreGameData> CreatePlayNowPreGameData(bool singlePlayer) = 0;
  virtual std::unique_ptr<BasePreGameData> CreateDefaultFreeGamePreGameData() = 0;
  virtual std::unique_ptr<BaseGameClient> CreateGameClient() = 0;
  virtual std::unique_ptr<BaseMovesData> CreateMovesData() = 0;
  // A fresh game state for a request, holding a full deck of blank cards. GameDataError for a request
  // whose rules preset is not registered.
  virtual std::unique_ptr<BaseGameData> PreGameDataToGameData(const BasePreGameData& request) = 0;
  // Shared, because the comparer's type is complete only in the session library above this one.
  virtual std::shared_ptr<BaseGameDataComparer> CreateGameComparer() = 0;
  virtual std::unique_ptr<BaseMoveValidationState> CreateMoveValidationState() = 0;
};
