#pragma once
// The rules-preset registry and the coin payout of a finished game. The card game's is MavoGameRulesProxy.
#include <cstdint>
#include <map>
#include <memory>

#include "game/BaseGameData.h"
#include "game/BaseRulesSet.h"

class BaseGameRulesProxy {
public:
  virtual ~BaseGameRulesProxy() = default;

  virtual void Init();  // an empty registry
  // The registered preset; GameDataError for one that is not registered (a preset number from a peer).
  virtual const BaseRulesSet& GetRules(std::int32_t preset) const;
  virtual std::int32_t GetGameWinningSum(const BaseGameData& gameData) const = 0;

protected:
  std::map<std::int32_t, std::unique_ptr<BaseRulesSet>> _rulesSets;
};
