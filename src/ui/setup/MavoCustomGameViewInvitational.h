#pragma once
// The game's invitational screen: the same fixed settings as the private game; no coin texts.
#include "ui/setup/BaseCustomGameViewInvitational.h"

class MavoCustomGameViewInvitational : public BaseCustomGameViewInvitational {
public:
  void UpdateCoinTextsAndSprites() override {}
  std::shared_ptr<BasePreGameData> CreateInvitationalPreGameData() override;
};
