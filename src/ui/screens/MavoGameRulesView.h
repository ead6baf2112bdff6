#pragma once
// The card game's rules screen: no inline pictures, so it only scrolls to the top when shown.
#include "ui/screens/BaseGameRulesView.h"

class MavoGameRulesView : public BaseGameRulesView {
public:
  void Init() override {}

protected:
  platform::Routine PositionElements() override;
};
