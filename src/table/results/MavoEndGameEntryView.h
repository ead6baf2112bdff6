#pragma once
// The card game's row of the final standings: name and total score over a background that alternates
// from row to row; the popup sets the rank.
#include "table/results/EndGameEntryView.h"

class MavoEndGameEntryView : public EndGameEntryView {
public:
  // Scene settings; every part may be absent.
  platform::toolkit::Label* EntryRankText = nullptr;
  platform::toolkit::Label* EntryNameText = nullptr;
  platform::toolkit::Label* EntryScoreText = nullptr;
  platform::toolkit::Image* BackgroundImage = nullptr;

  // showPoints and showCoins are not used.
  void Fill(const BaseGameClient& client, bool showPoints, bool showCoins, const std::string& clientNameOverride) override;
  void updateGrayedBackground(bool isGrayedBackground);
  void SetRank(int rank);
};
