#pragma once
// One row of the end-of-game standings: rank, name, points, experience and coins, the winner's row in
// gold.
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/toolkit/Color.h"

namespace platform::toolkit {
class Image;
class Label;
}  // namespace platform::toolkit
class BaseGameClient;

class EndGameEntryView : public platform::Component {
public:
  // Scene settings; every text may be absent.
  platform::toolkit::Label* RankText = nullptr;
  platform::toolkit::Label* PlayerNameText = nullptr;
  platform::toolkit::Label* GamePointsEarnedText = nullptr;
  platform::toolkit::Label* PremiumGamePointsEarnedText = nullptr;
  platform::toolkit::Label* XPPointsEarnedText = nullptr;
  platform::toolkit::Label* CoinsEarnedText = nullptr;
  platform::toolkit::Image* CoinIcon = nullptr;
  platform::toolkit::Color GOLDEN_COLOR = platform::toolkit::Color::FromBytes(255, 204, 51);
  std::vector<platform::toolkit::Label*> TextComponentsToColor;

  // clientNameOverride, when not empty, replaces the client's own name.
  virtual void Fill(const BaseGameClient& client, bool showPoints, bool showCoins, const std::string& clientNameOverride);

protected:
  static std::string DisplayName(const BaseGameClient& client, const std::string& clientNameOverride);
};
