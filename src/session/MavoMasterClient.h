#pragma once
// The card game's host: the deal of every round, the time-out and forfeit moves (MavoHostRules), the
// timing of computer moves, and the reactions to gaining and losing the host role.
#include <memory>
#include <string>
#include <vector>

#include "game/MavoGameData.h"
#include "game/MavoHostRules.h"
#include "game/tutorial/IMavoTutorialHost.h"
#include "session/BaseMasterClient.h"

class CardTestUtil;
class MavoGameDataManipulator;
class MavoTutorialMaster;

class MavoMasterClient : public BaseMasterClient, public IMavoTutorialHost {
public:
  MavoTutorialMaster* MavoTutorialMasterRef = nullptr;  // told when the shuffle is done
  CardTestUtil* CardTestUtilRef = nullptr;              // preset hands of the debug console

  void Init() override;

  void StartTheGameLocal(const BaseGameData* lastRoundGameData) override;
  void AllPlayersWantToPlayAgainInSameRoomLocal() override;  // never called: throws std::logic_error
  bool BecameMasterHandlerLocal(bool isNewGame) override;
  void BecameNonMasterHandlerLocal() override;
  void AddNewGameClientLocal() override {}
  platform::Routine ExecuteAiMoves(std::vector<BaseAIMove> aiMoves, BaseGameClient* client) override;
  float GetMinimalInitialDelay(const std::vector<BaseAIMove>& aiMoves, const BaseGameClient& client,
                               const BaseGameData& gameData) override;
  float GetAIMoveExecutionTime(const std::vector<BaseAIMove>& aiMoves, int index, const BaseGameClient& client,
                               const BaseGameData& gameData) override;
  std::unique_ptr<BaseMovesData> CreateLocalTimeoutMoveData() override;
  std::unique_ptr<BaseMovesData> CreateLocalForfeitTurnMoveData() override;
  void SendMoveTimeEvent(const BaseMovesData&) override {}
  std::string MoveShapeError(const BaseMovesData& move) const override;

  // IMavoTutorialHost: the tutorial's fixed deck replaces the shuffle of the deal in progress.
  void TutorialGameShuffle() override;
  void SetPauseSingle(bool isPaused) override { BaseMasterClient::SetPauseSingle(isPaused); }

private:
  MavoGameData* TypedGameData() const;                // _tGameData
  MavoGameDataManipulator* TypedManipulator() const;  // _yGDM

  MavoGameData* _dealing = nullptr;  // the state being dealt, while StartTheGameLocal runs
};
