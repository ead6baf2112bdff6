#pragma once
// The card game's computer player for the host: the scripted tutorial's move when it has one, otherwise
// the plan of MavoAIMoveCalculator. Every computer player plays the same way (the difficulty is not read).
#include <cstddef>
#include <memory>
#include <vector>

#include "game/MavoAIMoveCalculator.h"
#include "game/MavoMovesData.h"
#include "game/tutorial/BaseAIWrapper.h"

class MavoGameDataManipulator;
class MavoGameRulesProxy;
class MavoTutorialMaster;

class MavoAIWrapper : public BaseAIWrapper {
public:
  MavoTutorialMaster* MavoTutorialMasterRef = nullptr;  // consulted before every search

  // Creates the calculator and hands it the rules engine.
  void Init() override;

  // All the work happens in the routine's first step; the plan is always for gameData.CurrentSeat, so
  // clientSeat and addConfirmationMove are not read.
  platform::Routine CalculateAIMoves(BaseGameData& gameData, int clientSeat, bool addConfirmationMove) override;
  // One default record per planned move.
  std::vector<BaseAIMove> GetAIMoves() override;
  // The next move of the plan, whatever the arguments; none for an empty plan or past its end.
  std::unique_ptr<BaseMovesData> AIMoveToClientMove(BaseGameData& gameData, const BaseAIMove& aiMove) override;

  // The routine's step, for callers without a frame loop (tools).
  void CalculateAIMovesNow(const BaseGameData& gameData);

  const std::vector<MavoMovesData>& Plan() const { return _mavoMoves; }
  bool LastPlanWasScripted() const { return _lastPlanWasScripted; }
  const MavoAIMoveCalculator* Calculator() const { return _AIMoveCalculator.get(); }

private:
  std::unique_ptr<MavoAIMoveCalculator> _AIMoveCalculator;
  MavoGameDataManipulator* _gameDataManipulator = nullptr;
  MavoGameRulesProxy* _gameRulesProxyRef = nullptr;
  std::vector<MavoMovesData> _mavoMoves;
  std::size_t moveIndex = 0;
  bool _lastPlanWasScripted = false;
};
