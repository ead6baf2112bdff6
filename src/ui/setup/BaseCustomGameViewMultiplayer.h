#pragma once
// The custom-table screen: number of players, game value (the bet, also the entry fee) and turn time;
// its play button asks for a game with these parameters.
#include "ui/setup/BaseCustomGameView.h"

class BaseCustomGameViewMultiplayer : public BaseCustomGameView {
public:
  // Scene data.
  platform::toolkit::Label* PlayerAmountButtonTranslatableText = nullptr;
  platform::toolkit::Image* CoinPileImageComponent = nullptr;
  platform::toolkit::Label* TableTurnTimeText = nullptr;
  platform::toolkit::Label* TablePrizeText = nullptr;
  platform::toolkit::Label* TableEntryFeeText = nullptr;
  std::vector<platform::toolkit::NodeRef> PlayerSilhouettes;  // one per seat

  void UpdateCoinTextsAndSprites() override;
  void PlayersClicked();
  void SetGameValueIndex() override;
  void SetTurnTimeIndex(std::int32_t position) override;
  std::shared_ptr<BasePreGameData> CreatePreGameData(const std::vector<std::string>& inviteesFB) override;
  void PlayButtonClicked();
};
