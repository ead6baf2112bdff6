#pragma once
// The card game's player display: its own name text, its own slot records, and a level-bar value
// written as the XP alone ("12,345").
#include "ui/screens/BasePlayerDataView.h"

class MavoPlayerDataView : public BasePlayerDataView {
public:
  class MavoPlayerIntegerDataObjects : public PlayerIntegerData {
  public:
    platform::toolkit::Label* TextComponent = nullptr;
    void FillSingleIntData(const std::string& text) override;
  };

  platform::toolkit::Label* PlayerName = nullptr;
  // Used in place of the base's slots.
  std::vector<std::shared_ptr<PlayerIntegerData>> MavoPlayerIntegerDataObjectsArr;

  const std::vector<std::shared_ptr<PlayerIntegerData>>& PlayerIntegerDataObjectsProp() const override;
  void Fill(const PlayerData& playerData, bool isOffline) override;
  std::string FullXPString(std::int32_t level, std::int32_t currentXP) const override;
};
