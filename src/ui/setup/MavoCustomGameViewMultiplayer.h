#pragma once
// The game's custom-game screen: a game against computer players. The player picks the number of
// players and the turn time with left and right arrows; the request is a single-player one.
#include "ui/setup/BaseCustomGameViewMultiplayer.h"

class ButtonUtil;

class MavoCustomGameViewMultiplayer : public BaseCustomGameViewMultiplayer {
public:
  class ArrowedOption {
  public:
    ButtonUtil* LeftArrow = nullptr;
    ButtonUtil* RightArrow = nullptr;
    platform::toolkit::Label* OptionText = nullptr;
    platform::toolkit::NodeRef InfinitySign;  // optional
    std::vector<std::int32_t> ArrayRef;       // the choices, set by Init

    void UpdateArrowedOption(std::int32_t index, const std::string& text);
  };

  ArrowedOption NumberOfPlayersOption;
  ArrowedOption TurnTimeOption;

  void Init() override;
  void UpdateCoinTextsAndSprites() override {}
  void NumberOfPlayersArrowPressed(bool right);
  void TurnTimePressed(bool right);
  std::shared_ptr<BasePreGameData> CreatePreGameData(const std::vector<std::string>& invitees) override;

private:
  void ShowPlayersOption();
  void ShowTurnTimeOption();
};
