#pragma once
// The controller of the menu scene: switches between the named menu screens, keeps the back stack of
// visited screens, tells the profile strip whether its shop button may show, reports each screen to
// analytics, raises the play events the flow controller turns into games, and asks before quitting.
// The game supplies the concrete menu view (per-screen work, single-player set-up, entry animation).
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "core/EnumNames.h"
#include "core/Event.h"
#include "platform/engine/Routine.h"
#include "session/ports/BaseAnalyticsMaster.h"
#include "ui/screens/BaseView.h"
#include "ui/screens/IBackButtonResponder.h"
#include "ui/screens/IPlayerInfoView.h"

class BasePreGameData;
class BaseProfileStripView;
class IPopupView;
class PlayerData;
class PopupData;
namespace platform {
class GameObject;
}

class BaseMenuView : public BaseView, public IBackButtonResponder {
public:
  enum class MenuScreenName : std::int32_t {
    MainMenu = 0, Settings = 1, Shop = 2, Avatar = 3, About = 4, Splash = 5, RateUs = 6, GameRules = 7,
    CustomGame = 8, PrivateGame = 9, Tournament = 10, EmailLogin = 11, EmailRecoverPassword = 12,
    EmailRecoverPasswordSent = 13, Highscores = 14, AITournament = 15, SinglePlayerSetup = 16, MoreGames = 17,
    BestOf5 = 18, FinalFour = 19, ScoreRush = 20, GameStats = 21, PrivacyPolicy = 22, SyncCode = 23,
    DailyBonus = 24, CompetitionHighscores = 25, HBX2024 = 26, KBX2024 = 27,
    None = 28  // no screen
  };

  // One screen that has a scene object of its own; several entries may name the same object.
  struct MenuScreenObject {
    MenuScreenName MenuScreenNameRef = MenuScreenName::MainMenu;
    platform::GameObject* ScreenInst = nullptr;
  };

  // The analytics page reported when a screen is entered; none for screens that send no page view.
  static std::optional<BaseAnalyticsMaster::PageViewType> PageViewOf(MenuScreenName screen);

  // Scene data.
  std::vector<IPlayerInfoView*> PlayerDataViews;
  std::vector<MenuScreenObject> MenuScreens;
  BaseProfileStripView* ProfileStripRef = nullptr;
  IPopupView* OfflinePopup = nullptr;  // closes itself after its delay
  // Run by the quit prompt's confirm button before the application quits (the backend's shutdown).
  std::function<void()> BeforeQuit;

  Event<std::shared_ptr<BasePreGameData>> EPlayNow;
  Event<> EGotoCustom;
  Event<> EGotoPrivate;

  // The screen entered last; read by the flow controller.
  MenuScreenName CurrentScreen = MenuScreenName::MainMenu;

  // backgroundScreen stays visible beneath screenName (every caller passes None). goingBack is true only
  // for the back key.
  virtual void SetCurrentScreen(MenuScreenName screenName, MenuScreenName backgroundScreen, bool goingBack);
  // For buttons: every screen whose object is screenInst, in table order.
  void SetCurrentScreen(platform::GameObject& screenInst);
  virtual void UpdatePlayerData(const PlayerData& player, const PlayerData* previousPlayerData, bool hardSet);
  virtual void PlayNowClicked();
  virtual void SinglePlayClicked();
  void FirePlayEvent(std::shared_ptr<BasePreGameData> preGameData);
  void CustomGameClicked();
  void PrivateGameClicked();
  void OfflineModeButtonHandler();
  virtual void ShareClicked();
  void DailyBonusClicked();
  void TournamentClicked();
  void BackButtonClicked() override;
  // Starts the entry animation on the first call only.
  virtual void PlayMenuAnimation();
  void FacebookFailedToConnect();
  virtual bool IsLegalGoToScreen(MenuScreenName screen) const;

  // Oldest first.
  const std::vector<MenuScreenName>& ScreenPath() const { return _screenPath; }
  // The quit prompt as the back key shows it on the main menu.
  std::shared_ptr<PopupData> QuitPopupData();

protected:
  virtual void SetCurrentScreenLocal(MenuScreenName screenName) = 0;
  virtual void SetupSingleGameLocal(BasePreGameData& preGameData) = 0;
  virtual platform::Routine PlayMenuAnimationRoutine() = 0;

  std::vector<MenuScreenName> _screenPath;
  bool _menuAnimationExecuted = false;

private:
  std::function<void()> _quitAction;  // one shared action, made on first use
};

template <> struct EnumNames<BaseMenuView::MenuScreenName> {
  using T = BaseMenuView::MenuScreenName;
  static constexpr EnumMember<T> Members[] = {
      {T::MainMenu, "MainMenu"}, {T::Settings, "Settings"}, {T::Shop, "Shop"}, {T::Avatar, "Avatar"},
      {T::About, "About"}, {T::Splash, "Splash"}, {T::RateUs, "RateUs"}, {T::GameRules, "GameRules"},
      {T::CustomGame, "CustomGame"}, {T::PrivateGame, "PrivateGame"}, {T::Tournament, "Tournament"},
      {T::EmailLogin, "EmailLogin"}, {T::EmailRecoverPassword, "EmailRecoverPassword"},
      {T::EmailRecoverPasswordSent, "EmailRecoverPasswordSent"}, {T::Highscores, "Highscores"},
      {T::AITournament, "AITournament"}, {T::SinglePlayerSetup, "SinglePlayerSetup"}, {T::MoreGames, "MoreGames"},
      {T::BestOf5, "BestOf5"}, {T::FinalFour, "FinalFour"}, {T::ScoreRush, "ScoreRush"}, {T::GameStats, "GameStats"},
      {T::PrivacyPolicy, "PrivacyPolicy"}, {T::SyncCode, "SyncCode"}, {T::DailyBonus, "DailyBonus"},
      {T::CompetitionHighscores, "CompetitionHighscores"}, {T::HBX2024, "HBX2024"}, {T::KBX2024, "KBX2024"},
      {T::None, "None"}};
};
