/*
 * Screen switches go through the three-argument SetCurrentScreen, which shows and hides the screen
 * objects, runs the derived view's own work, updates the profile strip, reports the page and
 * finally records the screen in the back path and in CurrentScreen. The back button reads that
 * path to choose its target. The play buttons build a fresh request and hand it to the subscribers
 * of EPlayNow, without changing the screen themselves.
 */
#include "ui/screens/BaseMenuView.h"

#include <algorithm>

#include "core/BaseGameSettings.h"
#include "game/BaseGlobalClassFactory.h"
#include "game/BasePreGameData.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "session/ports/IPopupManager.h"
#include "session/ports/PopupData.h"
#include "ui/screens/BaseProfileStripView.h"

using Screen = BaseMenuView::MenuScreenName;
using Page = BaseAnalyticsMaster::PageViewType;

// Each enumerator is listed and there is no default, so a compiler that checks switches can point
// out a newly added screen. The last return serves values outside the enumeration.
std::optional<Page> BaseMenuView::PageViewOf(Screen screen) {
  switch (screen) {
    case Screen::MainMenu: return Page::MainMenu;
    case Screen::Settings: return Page::Settings;
    case Screen::Shop: return Page::Shop;
    case Screen::Avatar: return Page::Avatar;
    case Screen::About: return Page::About;
    case Screen::Splash: return Page::Splash;
    case Screen::RateUs: return Page::RateUs;
    case Screen::GameRules: return Page::Rules;
    case Screen::CustomGame: return Page::CustomGame;
    case Screen::PrivateGame: return Page::PrivateGame;
    case Screen::Tournament: return Page::Tournament;
    case Screen::EmailLogin: return Page::LoginEmailSignIn;
    case Screen::EmailRecoverPassword: return Page::PasswordRecovery;
    case Screen::EmailRecoverPasswordSent: return Page::PasswordRecoverySent;
    case Screen::Highscores: return Page::Highscores;
    case Screen::AITournament: return Page::AITournament;
    case Screen::SinglePlayerSetup: return Page::SinglePlayerSetup;
    case Screen::MoreGames: return Page::MoreGames;
    case Screen::GameStats: return Page::GameStats;
    case Screen::BestOf5:
    case Screen::FinalFour:
    case Screen::ScoreRush:
    case Screen::PrivacyPolicy:
    case Screen::SyncCode:
    case Screen::DailyBonus:
    case Screen::CompetitionHighscores:
    case Screen::HBX2024:
    case Screen::KBX2024:
    case Screen::None: return std::nullopt;
  }
  return std::nullopt;
}

void BaseMenuView::SetCurrentScreen(Screen screenName, Screen backgroundScreen, bool /*goingBack*/) {
  for (const MenuScreenObject& entry : MenuScreens)
    if (entry.ScreenInst)
      entry.ScreenInst->SetActive(entry.MenuScreenNameRef == screenName || entry.MenuScreenNameRef == backgroundScreen);

  // Runs before the path and CurrentScreen are updated, so the derived view still sees the
  // previous screen in both. A nested screen switch made from here would have its CurrentScreen
  // overwritten when this call ends.
  SetCurrentScreenLocal(screenName);

  if (ProfileStripRef) {
    const BaseGameSettings* settings = BaseGameSettings::Instance;
    using Economy = BaseGameSettings::EconomyType;
    // With no economy the shop button is hidden everywhere, and with coins it may show everywhere,
    // even on the shop screen. Any other economy, or missing settings, hides it on the shop screen
    // only.
    ProfileStripRef->ShopButtonCanBeDisplayed =
        settings ? settings->TypeOfEconomy != Economy::None &&
                       (settings->TypeOfEconomy == Economy::Coin || screenName != Screen::Shop)
                 : screenName != Screen::Shop;
  }

  if (std::optional<Page> page = PageViewOf(screenName); page && BaseAnalyticsMaster::Instance)
    BaseAnalyticsMaster::Instance->SendPageView(*page, BaseAnalyticsMaster::ScreenClass::Menu);

  // Entering a screen already in the path cuts the path back to it, so no screen is held twice.
  // With MainMenu, Settings, About, entering Settings leaves MainMenu, Settings. The splash screen
  // is never stored, so the back button cannot return to it.
  if (auto it = std::find(_screenPath.begin(), _screenPath.end(), screenName); it != _screenPath.end())
    _screenPath.erase(it, _screenPath.end());
  if (screenName != Screen::Splash) _screenPath.push_back(screenName);

  CurrentScreen = screenName;
}

// When several entries name the object, each is entered and reported in turn, and the last one
// ends as CurrentScreen.
void BaseMenuView::SetCurrentScreen(platform::GameObject& screenInst) {
  // A copy: a screen's own work may change the table.
  const std::vector<MenuScreenObject> screens = MenuScreens;
  for (const MenuScreenObject& entry : screens)
    if (entry.ScreenInst == &screenInst) SetCurrentScreen(entry.MenuScreenNameRef, Screen::None, false);
}

void BaseMenuView::UpdatePlayerData(const PlayerData& player, const PlayerData* previousPlayerData, bool hardSet) {
  for (IPlayerInfoView* view : PlayerDataViews)
    if (view) view->UpdatePlayerData(player, previousPlayerData, hardSet);
}

void BaseMenuView::PlayNowClicked() {
  std::shared_ptr<BasePreGameData> request = BaseGlobalClassFactory::Get().CreatePreGameData();
  request->PreGameDataType = BasePreGameData::PreGameDataTypes::TotallyRandom;
  EPlayNow.Raise(request);
}

void BaseMenuView::SinglePlayClicked() {
  std::shared_ptr<BasePreGameData> request = BaseGlobalClassFactory::Get().CreatePreGameData();
  request->PlayersType = BaseGameData::GamePlayersType::Single;
  request->PreGameDataType = BasePreGameData::PreGameDataTypes::CustomGame;
  // Called after the type fields are set, so the derived view can still change them, and before
  // the event, so subscribers get the finished request.
  SetupSingleGameLocal(*request);
  EPlayNow.Raise(request);
}

void BaseMenuView::FirePlayEvent(std::shared_ptr<BasePreGameData> preGameData) { EPlayNow.Raise(std::move(preGameData)); }

void BaseMenuView::CustomGameClicked() { EGotoCustom.Raise(); }

void BaseMenuView::PrivateGameClicked() { EGotoPrivate.Raise(); }

void BaseMenuView::OfflineModeButtonHandler() {
  if (OfflinePopup && IPopupManager::Instance) IPopupManager::Instance->ShowPopup(*OfflinePopup, false);
}

void BaseMenuView::ShareClicked() {
  if (BaseAnalyticsMaster::Instance) BaseAnalyticsMaster::Instance->SendShareAppEvent();
}

void BaseMenuView::DailyBonusClicked() { SetCurrentScreen(Screen::DailyBonus, Screen::None, false); }

void BaseMenuView::TournamentClicked() { SetCurrentScreen(Screen::Tournament, Screen::None, false); }

// Nothing is popped here, because SetCurrentScreen trims the path itself: from MainMenu, Shop,
// About it enters Shop and leaves MainMenu, Shop. With one entry or none, the main menu asks about
// quitting and other screens ignore the button.
void BaseMenuView::BackButtonClicked() {
  if (_screenPath.size() > 1) {
    SetCurrentScreen(_screenPath[_screenPath.size() - 2], Screen::None, true);
  } else if (CurrentScreen == Screen::MainMenu) {
    if (IPopupManager::Instance) IPopupManager::Instance->ShowPopup(QuitPopupData(), false);
  }
}

// Each call makes new popup data but shares one action. The action holds this view's pointer, so
// the view must outlive any popup that can still run it. BeforeQuit is read when the player
// confirms, so it may be assigned after the prompt is built.
std::shared_ptr<PopupData> BaseMenuView::QuitPopupData() {
  if (!_quitAction) {
    _quitAction = [this] {
      if (BeforeQuit) BeforeQuit();
      GetEngine().App().Quit();
    };
  }
  auto request = std::make_shared<PopupData>();
  request->AnalyticsName = "QuitGame";
  request->TitleKey = "quitgame";
  request->ContentKey = "areyousure";
  request->ConfirmBtnTextKey = "yescapitalized";
  request->ConfirmAction = _quitAction;
  request->DenyBtnTextKey = "nocapitalized";
  return request;
}

void BaseMenuView::PlayMenuAnimation() {
  if (_menuAnimationExecuted) return;
  // Raised before the routine starts, so a call made from within it cannot start a second
  // animation.
  _menuAnimationExecuted = true;
  StartRoutine(PlayMenuAnimationRoutine());
}

// Only the private game screen is left; on other screens a failed connection changes nothing here.
void BaseMenuView::FacebookFailedToConnect() {
  if (CurrentScreen == Screen::PrivateGame) SetCurrentScreen(Screen::MainMenu, Screen::None, false);
}

// A test for callers to make beforehand: SetCurrentScreen does not consult it and accepts both of
// these values.
bool BaseMenuView::IsLegalGoToScreen(Screen screen) const { return screen != Screen::None && screen != Screen::Splash; }
