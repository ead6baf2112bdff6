#pragma once
// The card game's rules registry: the one preset Regular, and the payout.
#include <cstdint>

#include "game/BaseGameRulesProxy.h"
#include "game/MavoGameData.h"
#include "game/MavoRulesSet.h"

class MavoGameRulesProxy : public BaseGameRulesProxy {
public:
  static MavoGameRulesProxy* Instance;

  ~MavoGameRulesProxy() override;

  void Init() override;  // registers Regular and stores Instance

  // The registered preset as the card game's; null when it is of another type. GameDataError when none
  // is registered under the preset.
  const MavoRulesSet* GetMavoRules(MavoGameData::GameRulesPresetTypes preset) const;

  // The preset of a state's RulesPresetIndex through Instance; GameDataError when there is no such preset
  // (a number from a peer) and std::logic_error when the start-up has not run Init.
  static const MavoRulesSet& RulesOf(std::int32_t rulesPresetIndex);

  // The coins a game pays out. Single: SinglePlayer1on1GameWin with exactly two clients, otherwise the
  // client count times SinglePlayerGameCost. Otherwise (1 - HouseCommission) x n x the stake's value,
  // rounded down, with n = TargetPlayersNum for an ended game and the client count before; computed on
  // whole numbers (the commission to 1/10000) so that 10 % of 300 pays 270.
  std::int32_t GetGameWinningSum(const BaseGameData& gameData) const override;
};
