#pragma once
// A rules preset, registered with the rules registry (BaseGameRulesProxy). The card game's is MavoRulesSet.

class BaseRulesSet {
public:
  virtual ~BaseRulesSet() = default;
};
