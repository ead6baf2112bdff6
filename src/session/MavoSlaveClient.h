#pragma once
// The card game's player client: the card-game flags of the comparison, the automatic take when an
// opponent went out on a TwoPlus run the local player cannot answer, the offline tournament's saved game
// and high score, and the game's view reactions and sounds for the player's own moves.
#include <cstdint>
#include <memory>
#include <string_view>

#include "session/BaseSlaveClient.h"

class IMavoGameView2D;
class IMavoGameView3D;
class MavoLocalStorage;
class ISeatNumberConverter;

class MavoSlaveClient : public BaseSlaveClient {
public:
  static constexpr std::string_view TAKE_CARDS_AND_END_THE_GAME = "TakeCardsAndEndTheGame";
  static constexpr double TakeCardsAndEndTheGameDelaySec = 1;

  // The table layer's seat mapping, for the skipped player's on-screen seat; may be absent.
  const ISeatNumberConverter* SeatNumberConverterRef = nullptr;

  void Init() override;
  void CompareGameDatas(const std::shared_ptr<BaseGameData>& receivedGameData) override;
  void GameDataChangedHandlerLocal(const BaseGameData& receivedGameData) override;
  std::unique_ptr<BaseMoveValidationState> PlayerMoveHandler(const BaseMovesData& movesData) override;
  void ShowMoveRejectedToPlayer(const BaseMoveValidationState& moveState) override;
  void MoveSoundHandle(const BaseMovesData& movesData, const BaseMoveValidationState* moveState) override;
  void PrivateGameCreated(const PrivateSingleGameData& singleGameData) override;
  void RewardPlayer(BaseGameData& gameData) override;
  // Every game counts in the statistics screen's figures and its history of the last games.
  bool ShouldAddGameStartStat(const BaseGameData&) override { return true; }
  bool ShouldAddGameEndStat(const BaseGameData&) override { return true; }
  bool ShouldChargePlayerLocal(const BaseGameData&) override { return true; }
  void ChangeMovesDataBeforeTransmittingToMasterLocal(BaseMovesData&, const BaseGameData&) override {}

  // The local player takes the cards of the pending TwoPlus run (the round then ends, an opponent being
  // out). Only while it is still the local player's turn that armed it.
  void TakeCardsAndEndTheGame();

private:
  IMavoGameView2D* View2D() const;
  IMavoGameView3D* View3D() const;
  MavoLocalStorage* Storage() const;

  std::int32_t _takeCardsTurnNum = -1;  // the turn that armed "TakeCardsAndEndTheGame"
};
