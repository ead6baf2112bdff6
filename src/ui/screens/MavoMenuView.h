#pragma once
// The card game's main menu: decides on which screens the profile strip shows, adds two back-key rules,
// builds the play-now request, the offline tournament entry, the share text and three link buttons, and
// plays the menu sound once per run.
#include <string>

#include "ui/screens/BaseMenuView.h"

class DatabaseMaster;
class ICustomGameViewPrivate;
class MavoEllipsisAnimation;

class MavoMenuView : public BaseMenuView {
public:
  // Scene data.
  DatabaseMaster* DatabaseMasterRef = nullptr;
  ICustomGameViewPrivate* CustomGameViewPrivateRef = nullptr;
  MavoEllipsisAnimation* SplashScreenLoadingTextEllipsisAnimation = nullptr;
  // Configuration: a video about the settings, a video about the game, the web shop.
  std::string _settingsVideoLink;
  std::string _mainMenuVideoLink;
  std::string _mainMenuShopLink;

  // The offline tournament's button; the flow controller fills that screen and switches to it.
  Event<> EGotoSingleRounded;

  void Init();
  void BackButtonClicked() override;
  void PlayNowClicked() override;
  void ShareClicked() override;
  void UpdatePlayerData(const PlayerData& player, const PlayerData* previous, bool isPlayerAction) override;

  void SingleRoundedGamePressed();
  void SettingsVideoButtonPressed();
  void PlayVideoButtonPressed();
  void OnlineShopButtonPressed();
  void HighscoreScreenRequested();

  static constexpr const char* PlayNowCompetitionListing = "MavoHighScore";

protected:
  void SetCurrentScreenLocal(MenuScreenName screenName) override;
  void SetupSingleGameLocal(BasePreGameData& preGameData) override;
  platform::Routine PlayMenuAnimationRoutine() override;
};
