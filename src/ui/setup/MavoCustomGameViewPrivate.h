#pragma once
// The game's private-game screen: the request has a fixed score limit and turn time and enters both
// competitions; no coin texts or pictures.
#include "ui/setup/BaseCustomGameViewPrivate.h"

class MavoCustomGameViewPrivate : public BaseCustomGameViewPrivate {
public:
  void InitLocal() override;
  void UpdateCoinTextsAndSprites() override {}
  std::shared_ptr<BasePreGameData> CreatePreGameData(const std::vector<std::string>& invitees) override;

  // What every private and invitational request of the game carries.
  static void ApplyFixedSettings(BasePreGameData& request);
};
