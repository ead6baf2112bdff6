#pragma once
// How the host drives a computer player: it starts the calculation for the seat to move, waits for it, then
// pulls the planned moves one by one and feeds each through its normal move handling.
#include <memory>
#include <vector>

#include "game/BaseAIMove.h"
#include "game/BaseGameData.h"
#include "game/BaseMovesData.h"
#include "platform/engine/Component.h"
#include "platform/engine/Routine.h"

class BaseGameDataManipulator;
class BaseGameRulesProxy;

class BaseAIWrapper : public platform::Component {
public:
  BaseGameDataManipulator* GameDataManipulatorRef = nullptr;
  BaseGameRulesProxy* GameRulesProxyRef = nullptr;
  // Set by the host: true to ask a running calculation to stop early.
  bool CancelAICalculation = false;

  // One record per planned move of the last calculation, in the order of play.
  virtual std::vector<BaseAIMove> GetAIMoves() = 0;
  // Plans the turn of clientSeat on gameData, which must stay alive until the routine has ended.
  virtual platform::Routine CalculateAIMoves(BaseGameData& gameData, int clientSeat, bool addConfirmationMove) = 0;
  // The real move for a planned record; none when there is nothing left to play.
  virtual std::unique_ptr<BaseMovesData> AIMoveToClientMove(BaseGameData& gameData, const BaseAIMove& aiMove) = 0;
  virtual void Init() = 0;
};
