// Switching menu screens, the back stack, the back key and the quit prompt, the page views and the
// menu's play, share and link buttons.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "MenuWorld.h"
#include "core/TranslateText.h"
#include "core/BaseGameSettings.h"
#include "game/BasePreGameData.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/phone/ShareSheet.h"
#include "platform/phone/UrlOpener.h"
#include "platform/toolkit/Node.h"
#include "platform/toolkit/Canvas.h"
#include "platform/toolkit/Stage.h"
#include "ui/SceneNode.h"
#include "ui/popups/BaseAutoClosingPopup.h"
#include "ui/popups/BasePopupManager.h"
#include "ui/popups/BaseSimplePopup.h"
#include "ui/screens/ICustomGameViewPrivate.h"
#include "ui/screens/MavoMenuView.h"
#include "ui/screens/MavoProfileStripView.h"

namespace {

using menu_testing::MenuWorld;
using Screen = BaseMenuView::MenuScreenName;
using Page = BaseAnalyticsMaster::PageViewType;
using PageView = menu_testing::RecordingAnalytics::PageView;

// Every page view expected in these tests carries this screen class, so it is named once here.
constexpr auto kMenu = BaseAnalyticsMaster::ScreenClass::Menu;

// Unchanged means that entering the screen leaves the profile strip as it found it, shown or
// hidden. That can be proved only by starting from both states.
enum class Strip { Shown, Hidden, Unchanged };

// One row of expectations: what entering the screen reports and does to the strip, and where a
// single back press leads afterwards.
struct ScreenCase {
  Screen screen;
  std::optional<Page> page;  // none: no page view
  Strip strip;
  Screen afterBack;          // the screen the back key leads to from here (entered from the main menu)
};

// Every screen, entered from the main menu.
const ScreenCase kScreens[] = {
    {Screen::MainMenu, Page::MainMenu, Strip::Shown, Screen::MainMenu},  // back: the quit prompt
    {Screen::Settings, Page::Settings, Strip::Shown, Screen::MainMenu},
    {Screen::Shop, Page::Shop, Strip::Shown, Screen::MainMenu},
    {Screen::Avatar, Page::Avatar, Strip::Shown, Screen::MainMenu},
    {Screen::About, Page::About, Strip::Shown, Screen::MainMenu},
    {Screen::Splash, Page::Splash, Strip::Hidden, Screen::Splash},  // never stacked: back does nothing
    {Screen::RateUs, Page::RateUs, Strip::Shown, Screen::MainMenu},
    {Screen::GameRules, Page::Rules, Strip::Shown, Screen::MainMenu},
    {Screen::CustomGame, Page::CustomGame, Strip::Shown, Screen::MainMenu},
    {Screen::PrivateGame, Page::PrivateGame, Strip::Hidden, Screen::MainMenu},
    {Screen::Tournament, Page::Tournament, Strip::Unchanged, Screen::MainMenu},
    {Screen::EmailLogin, Page::LoginEmailSignIn, Strip::Unchanged, Screen::MainMenu},
    {Screen::EmailRecoverPassword, Page::PasswordRecovery, Strip::Unchanged, Screen::MainMenu},
    {Screen::EmailRecoverPasswordSent, Page::PasswordRecoverySent, Strip::Unchanged, Screen::MainMenu},
    {Screen::Highscores, Page::Highscores, Strip::Shown, Screen::MainMenu},
    {Screen::AITournament, Page::AITournament, Strip::Hidden, Screen::MainMenu},
    {Screen::SinglePlayerSetup, Page::SinglePlayerSetup, Strip::Unchanged, Screen::MainMenu},
    {Screen::MoreGames, Page::MoreGames, Strip::Unchanged, Screen::MainMenu},
    {Screen::BestOf5, std::nullopt, Strip::Unchanged, Screen::MainMenu},
    {Screen::FinalFour, std::nullopt, Strip::Unchanged, Screen::MainMenu},
    {Screen::ScoreRush, std::nullopt, Strip::Unchanged, Screen::MainMenu},
    {Screen::GameStats, Page::GameStats, Strip::Unchanged, Screen::MainMenu},
    {Screen::PrivacyPolicy, std::nullopt, Strip::Unchanged, Screen::About},  // the game's own rule
    {Screen::SyncCode, std::nullopt, Strip::Unchanged, Screen::MainMenu},
    {Screen::DailyBonus, std::nullopt, Strip::Unchanged, Screen::MainMenu},
    {Screen::CompetitionHighscores, std::nullopt, Strip::Unchanged, Screen::MainMenu},
    {Screen::HBX2024, std::nullopt, Strip::Unchanged, Screen::MainMenu},
    {Screen::KBX2024, std::nullopt, Strip::Unchanged, Screen::MainMenu},
    {Screen::None, std::nullopt, Strip::Unchanged, Screen::MainMenu},
};

// Counts which of the two friend pickers the private game screen asks for, without opening either.
class PickerRecorder : public ICustomGameViewPrivate {
public:
  int ByDatabaseId = 0, BySocialNetwork = 0;
  void PlayWithFriendsPressed() override { ++ByDatabaseId; }
  void PlayWithFacebookFriendsPressed() override { ++BySocialNetwork; }
};

// Gives each test a fresh world that already stands on the main menu, so a back press at the start
// of a test brings up the quit prompt.
class MenuNavigationTest : public ::testing::Test {
protected:
  MavoMenuView& Menu() { return *world.Menu.Menu; }
  MavoProfileStripView& Strip() { return *world.Menu.ProfileStrip; }
  // The back key as the player presses it, and the frame that hears it.
  void PressBack() {
    // The driver's press is noticed by the menu in the next frame, so the press and the frame
    // belong together. A test that checks for repeated handling presses the key itself and runs
    // several frames.
    world.Driver.Back();
    world.Frame();
  }
  void Enter(Screen screen) { Menu().SetCurrentScreen(screen, Screen::None, false); }
  // Compares the title as well as the open flag, because an open basic popup with other content is
  // not the quit prompt. The title is the English one, so the helper suits an English world.
  bool QuitPromptOpen() const {
    const BaseSimplePopup& popup = *world.Popups.BasicPopup;
    return popup.IsOpen && MenuWorld::TextOf(*popup.TitleText) == "Quit game";
  }

  MenuWorld world;
};

// Walks the whole table. Every pass starts from the main menu, enters one screen, checks the
// visible object, the strip, the page view and the back stack, then presses back once and checks
// where that leads.
TEST_F(MenuNavigationTest, EveryScreenShowsItsObjectStripAndPageAndGoesBack) {
  for (const ScreenCase& c : kScreens) {
    for (bool stripShownBefore : {true, false}) {
      // A screen that sets the strip itself needs one pass. An Unchanged screen such as Tournament
      // gets two, the second with the strip hidden beforehand.
      if (c.strip != Strip::Unchanged && !stripShownBefore) continue;
      SCOPED_TRACE(std::string(EnumToText(c.screen)) + (stripShownBefore ? "" : " with the strip hidden"));
      // Also resets what the previous pass left: the main menu shows the strip again and cuts the
      // stack back to a single entry.
      Enter(Screen::MainMenu);
      if (!stripShownBefore) Strip().Deactivate();
      // Cleared after the main menu was entered, so its page view does not mix with the one from
      // the screen under test.
      world.Analytics.PageViews.clear();

      Enter(c.screen);
      EXPECT_EQ(Menu().CurrentScreen, c.screen);
      // Checks the objects in both directions: the entered screen's own object is shown and the
      // others are not. A screen without an entry in this map must leave them all hidden.
      for (const auto& [name, object] : world.Menu.Screens) EXPECT_EQ(world.IsShown(name), name == c.screen) << EnumToText(name);
      // For Unchanged the expectation is the starting state: Tournament entered with the strip
      // hidden must still have it hidden, while PrivateGame ends hidden whatever came before.
      const bool stripShown = c.strip == Strip::Unchanged ? stripShownBefore : c.strip == Strip::Shown;
      EXPECT_EQ(Strip().ProfileStripIsShowing(), stripShown);
      EXPECT_EQ(world.NodeOf(Strip().PlayerDataView->Object()).ActiveInHierarchy(), stripShown);
      // Stays empty for a screen without a page, so an unexpected page view fails the comparison
      // just as a missing one does.
      std::vector<PageView> expected;
      if (c.page) expected.push_back({*c.page, kMenu});
      EXPECT_EQ(world.Analytics.PageViews, expected);
      // Three outcomes: the main menu is not stacked a second time, the splash screen leaves the
      // stack as it was, and any other screen is put on top of the main menu.
      const std::vector<Screen> stack =
          c.screen == Screen::MainMenu ? std::vector<Screen>{Screen::MainMenu}
          : c.screen == Screen::Splash ? std::vector<Screen>{Screen::MainMenu}
                                       : std::vector<Screen>{Screen::MainMenu, c.screen};
      EXPECT_EQ(Menu().ScreenPath(), stack);

      PressBack();
      // Splash stays current here even though the stack still holds the main menu, and
      // PrivacyPolicy leads to About although About was never entered in this pass.
      EXPECT_EQ(Menu().CurrentScreen, c.afterBack);
      EXPECT_EQ(QuitPromptOpen(), c.screen == Screen::MainMenu);
      if (c.afterBack == Screen::MainMenu) {
        EXPECT_TRUE(world.IsShown(Screen::MainMenu));
      }
      // Runs on every pass, whether or not the prompt opened. Without it the prompt from the main
      // menu row would still be open when the next screen is checked.
      world.Popups.Manager->ClosePopup(*world.Popups.BasicPopup);
    }
  }
}

// Opens the prompt twice. The right button declines, so nothing is shut down and no quit is
// requested; the left button confirms, and the shutdown hook runs once.
TEST_F(MenuNavigationTest, TheQuitPromptQuitsOnlyWhenConfirmed) {
  int shutdowns = 0;
  // Counts calls of the hook, so the test can tell a declined prompt from a confirmed one apart
  // from the engine's own quit flag.
  Menu().BeforeQuit = [&] { ++shutdowns; };
  PressBack();
  ASSERT_TRUE(QuitPromptOpen());
  const BaseSimplePopup& popup = *world.Popups.BasicPopup;
  EXPECT_EQ(MenuWorld::TextOf(*popup.ShortContentText), "Are you sure?");
  EXPECT_EQ(world.Analytics.Popups.back(), "QuitGame");
  ASSERT_TRUE(world.Driver.Tap(world.NodeOf(*popup.RightBtn)));
  EXPECT_FALSE(popup.IsOpen);
  EXPECT_EQ(shutdowns, 0);
  EXPECT_FALSE(world.Runner.GetEngine().App().QuitRequested());

  PressBack();
  ASSERT_TRUE(QuitPromptOpen());
  ASSERT_TRUE(world.Driver.Tap(world.NodeOf(*popup.LeftBtn)));
  EXPECT_EQ(shutdowns, 1);
  EXPECT_TRUE(world.Runner.GetEngine().App().QuitRequested());
}

// Entering a screen already on the stack drops what lies above it instead of adding it twice:
// MainMenu, Settings, Shop and then Settings again leaves MainMenu, Settings. Back therefore
// cannot loop between two screens.
TEST_F(MenuNavigationTest, TheBackStackIsCutAtAScreenEnteredAgain) {
  Enter(Screen::Settings);
  Enter(Screen::Shop);
  Enter(Screen::Settings);
  EXPECT_EQ(Menu().ScreenPath(), (std::vector<Screen>{Screen::MainMenu, Screen::Settings}));
  Enter(Screen::Splash);
  EXPECT_EQ(Menu().ScreenPath(), (std::vector<Screen>{Screen::MainMenu, Screen::Settings}));

  world.Analytics.PageViews.clear();
  // Returns from the splash screen to the screen on top of the stack. The stack keeps its two
  // entries, so one back press reaches the main menu, and both arrivals are reported as page
  // views.
  Enter(Screen::Settings);
  PressBack();
  EXPECT_EQ(Menu().CurrentScreen, Screen::MainMenu);
  EXPECT_EQ(Menu().ScreenPath(), std::vector<Screen>{Screen::MainMenu});
  EXPECT_EQ(world.Analytics.PageViews, (std::vector<PageView>{{Page::Settings, kMenu}, {Page::MainMenu, kMenu}}));
  PressBack();
  EXPECT_TRUE(QuitPromptOpen());

  // A screen with several entries in the table (one object for two names) is entered for each, in order.
  Menu().MenuScreens.push_back({Screen::PrivacyPolicy, world.Menu.Screens[Screen::About]});
  // This overload takes the screen's object and looks up its names. About comes first in the table
  // and the entry added above comes last, so PrivacyPolicy ends as the current screen while the
  // shared object stays visible.
  Menu().SetCurrentScreen(*world.Menu.Screens[Screen::About]);
  EXPECT_EQ(Menu().CurrentScreen, Screen::PrivacyPolicy);
  EXPECT_TRUE(world.IsShown(Screen::About));
  EXPECT_EQ(Menu().ScreenPath(), (std::vector<Screen>{Screen::MainMenu, Screen::About, Screen::PrivacyPolicy}));
}

// None behaves like a screen without an object: it hides the others and still takes a place on the
// stack, so back can return from it.
TEST_F(MenuNavigationTest, NoScreenHidesEveryObjectAndIsStacked) {
  Enter(Screen::None);
  for (const auto& [name, object] : world.Menu.Screens) EXPECT_FALSE(object->ActiveSelf()) << EnumToText(name);
  EXPECT_EQ(Menu().ScreenPath(), (std::vector<Screen>{Screen::MainMenu, Screen::None}));
  // The check is separate from the switch itself: SetCurrentScreen accepted None a moment ago, yet
  // IsLegalGoToScreen refuses None and Splash as targets.
  EXPECT_FALSE(Menu().IsLegalGoToScreen(Screen::None));
  EXPECT_FALSE(Menu().IsLegalGoToScreen(Screen::Splash));
  EXPECT_TRUE(Menu().IsLegalGoToScreen(Screen::Shop));
}

// Uses its own world instead of the fixture's, because here the main menu must not have been
// entered and the stack must start empty.
TEST(MenuNavigationStartTest, BackWithoutAnEarlierScreenOutsideTheMainMenuDoesNothing) {
  MenuWorld world(TranslateUtil::LanguageName::English, /*enterMainMenu=*/false);
  BaseMenuView& menu = *world.Menu.Menu;
  ASSERT_EQ(menu.CurrentScreen, Screen::Splash);
  ASSERT_TRUE(menu.ScreenPath().empty());
  // Splash leaves the stack empty and Settings makes it one entry long. In neither case is there
  // an earlier screen to return to, and the quit prompt stays away because the current screen is
  // not the main menu.
  for (Screen first : {Screen::Splash, Screen::Settings}) {
    SCOPED_TRACE(EnumToText(first));
    menu.SetCurrentScreen(first, Screen::None, false);
    world.Driver.Back();
    world.Frame();
    EXPECT_EQ(menu.CurrentScreen, first);
    EXPECT_FALSE(world.Popups.BasicPopup->IsOpen);
  }
  EXPECT_EQ(menu.ScreenPath(), std::vector<Screen>{Screen::Settings});
}

// Guards against one press being handled again in later frames. The stack is MainMenu, About,
// GameRules, Shop, so one step back gives GameRules; a repeat within the five frames would move on
// to the main menu.
TEST_F(MenuNavigationTest, TheBackKeyIsHeardOncePerPress) {
  Enter(Screen::About);
  Enter(Screen::GameRules);
  Enter(Screen::Shop);
  world.Driver.Back();
  for (int i = 0; i < 5; ++i) world.Frame();
  EXPECT_EQ(Menu().CurrentScreen, Screen::GameRules);
  PressBack();  // the rules screen goes straight to the main menu, whatever the stack holds
  EXPECT_EQ(Menu().CurrentScreen, Screen::MainMenu);
}

// Tries the strip's shop button on two screens under a coin economy, without an economy and
// without a settings object at all. The last differs by screen: available on the main menu, not in
// the shop.
TEST_F(MenuNavigationTest, TheShopButtonFollowsTheEconomy) {
  struct Case {
    // Does more than label the trace: the value "none" makes the loop remove the settings
    // instance, while the other two values leave it in place.
    const char* settings;  // "none": no settings object
    BaseGameSettings::EconomyType economy;
    Screen screen;
    bool shown;
  };
  using Economy = BaseGameSettings::EconomyType;
  const Case cases[] = {
      {"coin", Economy::Coin, Screen::MainMenu, true}, {"coin", Economy::Coin, Screen::Shop, true},
      {"none", Economy::Coin, Screen::MainMenu, true}, {"none", Economy::Coin, Screen::Shop, false},
      {"free", Economy::None, Screen::MainMenu, false}, {"free", Economy::None, Screen::Shop, false},
  };
  // Keeps the pointer, because the loop sets the static instance to null for some cases and has to
  // put the same object back.
  BaseGameSettings* settings = BaseGameSettings::Instance;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.settings) + " " + EnumToText(c.screen));
    // Written through the saved pointer, so it also works in the cases that run without an
    // instance.
    settings->TypeOfEconomy = c.economy;
    BaseGameSettings::Instance = std::string(c.settings) == "none" ? nullptr : settings;
    Enter(c.screen);
    EXPECT_EQ(Strip().ShopButtonCanBeDisplayed, c.shown);
    // Restored within each pass, after the check. EXPECT_EQ does not leave the function on
    // failure, so a failed case still hands the settings back to the next one.
    BaseGameSettings::Instance = settings;
  }
}

// Presses the play buttons and inspects the requests they raise. No game is started: the
// subscriber just stores each request for the checks that follow.
TEST_F(MenuNavigationTest, PlayButtonsRaiseTheRequestsOfTheirGames) {
  std::vector<std::shared_ptr<BasePreGameData>> requests;
  Menu().EPlayNow.Subscribe([&](std::shared_ptr<BasePreGameData> request) { requests.push_back(std::move(request)); });
  ASSERT_TRUE(world.Driver.Tap("Menu/Screens/MainMenu/PlayNowButton"));
  ASSERT_EQ(requests.size(), 1u);
  // Refers to the request itself, which the shared pointer keeps alive, so the reference stays
  // valid even when the vector grows for the second request.
  const BasePreGameData& online = *requests[0];
  EXPECT_EQ(online.TargetPlayersNum, 2);
  EXPECT_EQ(online.RoundLimit, 0);
  EXPECT_EQ(online.TurnTimeIndex, 1);
  EXPECT_EQ(online.PlayersType, BaseGameData::GamePlayersType::Multiplayer);
  EXPECT_EQ(online.PreGameDataType, BasePreGameData::PreGameDataTypes::CustomGame);
  EXPECT_EQ(online.CompetitionListing, std::vector<std::string>{"MavoHighScore"});

  BaseGameSettings& settings = *BaseGameSettings::Instance;
  // Both values are set away from what the single-player button should leave behind, 0 and 2, so
  // the later checks prove that the press resets them.
  settings.SetSingleTurnTimeIndex(3);
  settings.SetSinglePlayersNum(4);
  ASSERT_TRUE(world.Driver.Tap("Menu/Screens/MainMenu/SinglePlayButton"));
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[1]->PlayersType, BaseGameData::GamePlayersType::Single);
  EXPECT_EQ(requests[1]->PreGameDataType, BasePreGameData::PreGameDataTypes::CustomGame);
  EXPECT_EQ(settings.SingleTurnTimeIndex(), 0);
  EXPECT_EQ(settings.SinglePlayersNum(), 2);

  // These three paths raise plain events without a request. The tournament goes through its
  // button; the custom and private handlers are called directly.
  int tournaments = 0, customs = 0, privates = 0;
  Menu().EGotoSingleRounded.Subscribe([&] { ++tournaments; });
  Menu().EGotoCustom.Subscribe([&] { ++customs; });
  Menu().EGotoPrivate.Subscribe([&] { ++privates; });
  ASSERT_TRUE(world.Driver.Tap("Menu/Screens/MainMenu/TournamentButton"));
  Menu().CustomGameClicked();
  Menu().PrivateGameClicked();
  EXPECT_EQ(tournaments, 1);
  EXPECT_EQ(customs, 1);
  EXPECT_EQ(privates, 1);
}

// One tap must produce one analytics event and one share request. The expected body takes its
// store links from the settings, so the test follows the configured addresses.
TEST_F(MenuNavigationTest, ShareSendsTheEventAndTheStoreLinks) {
  ASSERT_TRUE(world.Driver.Tap("Menu/Screens/MainMenu/ShareButton"));
  EXPECT_EQ(world.Analytics.Shares, 1);
  const std::vector<platform::ShareRequest> shared = platform::ShareSheet::Requests();
  ASSERT_EQ(shared.size(), 1u);
  const BaseGameSettings& settings = *BaseGameSettings::Instance;
  EXPECT_EQ(shared[0].body, "Let's play Mavo!\n\nAndroid: " + settings.GoogleStoreURL + "\n\niOS: " + settings.iOSStoreURL);
  EXPECT_EQ(shared[0].subject, "Mavo");
  EXPECT_EQ(shared[0].mimeType, "text/html");
  // The request carries a chooser title even though the chooser is switched off, so the two fields
  // are checked independently.
  EXPECT_FALSE(shared[0].chooser);
  EXPECT_EQ(shared[0].chooserTitle, "Select sharing app");
}

// Starts the animation twice before a frame runs; the second start must not add a second sound.
TEST_F(MenuNavigationTest, TheEntryAnimationPlaysItsSoundOnce) {
  Menu().PlayMenuAnimation();
  Menu().PlayMenuAnimation();
  world.Frame();
  EXPECT_EQ(world.Played(), std::vector<std::string>{"Sound.MenuLoad"});
}

// Enters the private game screen once with each value of the setting. The second entry happens
// while that screen is already current and must still ask for a picker.
TEST_F(MenuNavigationTest, ThePrivateGameScreenOpensTheFriendPickerThatTheSettingsAsk) {
  PickerRecorder picker;
  Menu().CustomGameViewPrivateRef = &picker;
  BaseGameSettings::Instance->ConnectUsingDatabaseID = true;
  Enter(Screen::PrivateGame);
  BaseGameSettings::Instance->ConnectUsingDatabaseID = false;
  Enter(Screen::PrivateGame);
  EXPECT_EQ(picker.ByDatabaseId, 1);
  EXPECT_EQ(picker.BySocialNetwork, 1);

  // A failed connection sends the player from the private game screen to the main menu. The
  // repeated call then proves that the stack gains no second main menu entry.
  Menu().FacebookFailedToConnect();
  EXPECT_EQ(Menu().CurrentScreen, Screen::MainMenu);
  Menu().FacebookFailedToConnect();  // elsewhere it changes nothing
  EXPECT_EQ(Menu().ScreenPath(), std::vector<Screen>{Screen::MainMenu});
}

// The second tap happens with the high scores already open and still asks for a refresh, so the
// count is 2 for two taps.
TEST_F(MenuNavigationTest, TheHighScoreButtonRefreshesAndOpensTheHighScores) {
  ASSERT_TRUE(world.Driver.Tap("Menu/ProfileStrip/PlayerData/ScoreBox"));
  ASSERT_TRUE(world.Driver.Tap("Menu/ProfileStrip/PlayerData/ScoreBox"));
  EXPECT_EQ(world.HighScores.Refreshes, 2);  // the screen itself skips a refresh already pending
  EXPECT_EQ(Menu().CurrentScreen, Screen::Highscores);
  EXPECT_TRUE(Strip().ProfileStripIsShowing());

  // The coins box and the shopping cart both raise the shop event, hence 2 shops against 1 avatar.
  int avatars = 0, shops = 0;
  Strip().EAvatarClicked.Subscribe([&] { ++avatars; });
  Strip().EShopClicked.Subscribe([&] { ++shops; });
  ASSERT_TRUE(world.Driver.Tap("Menu/ProfileStrip/PlayerData/Avatar"));
  ASSERT_TRUE(world.Driver.Tap("Menu/ProfileStrip/PlayerData/CoinsBox"));
  ASSERT_TRUE(world.Driver.Tap("Menu/ProfileStrip/PlayerData/ShopCart"));
  EXPECT_EQ(avatars, 1);
  EXPECT_EQ(shops, 2);
}

// Gives the three links different values, so a handler that opened another button's page would
// show up in the ordered list.
TEST_F(MenuNavigationTest, LinkButtonsOpenTheirConfiguredPages) {
  Menu()._settingsVideoLink = "https://www.mavo-game.example/videos/settings";
  Menu()._mainMenuVideoLink = "https://www.mavo-game.example/videos/mavo";
  Menu()._mainMenuShopLink = "https://www.mavo-game.example/shop";
  Menu().SettingsVideoButtonPressed();
  Menu().PlayVideoButtonPressed();
  Menu().OnlineShopButtonPressed();
  EXPECT_EQ(platform::UrlOpener::Opened(),
            (std::vector<std::string>{Menu()._settingsVideoLink, Menu()._mainMenuVideoLink, Menu()._mainMenuShopLink}));
}

// Builds a small popup by hand, because the test needs nothing but its opening and its timed
// closing.
TEST_F(MenuNavigationTest, TheOfflineButtonShowsAPopupThatClosesItself) {
  BaseAutoClosingPopup* popup = nullptr;
  world.Scene().Build([&] {
    platform::toolkit::Node& root = world.Stage.CreateCanvas("OfflinePopup", 5);
    platform::GameObject& object = SceneNode::Create(world.Scene(), nullptr, root);
    // The object starts hidden, so the popup becomes visible through the button handler and not
    // through being built.
    object.SetActive(false);
    popup = &object.AddComponent<BaseAutoClosingPopup>();
    popup->canvas = root.Get<platform::toolkit::Canvas>();
    popup->popupName = "Offline";
  });
  Menu().OfflinePopup = popup;
  Menu().OfflineModeButtonHandler();
  EXPECT_TRUE(popup->IsOpen);
  // Brackets the closing time: still open after 4.9 seconds, closed after 5.1 in total. The
  // margins keep the test from depending on the exact frame in which the popup closes.
  world.RunFor(4.9);
  EXPECT_TRUE(popup->IsOpen);
  world.RunFor(0.2);
  EXPECT_FALSE(popup->IsOpen);
}

// The main menu offers a button for each feature the settings allow, packs the rest without a gap, and no
// button overlaps another or the title, in either writing direction.
TEST(MainMenuButtonsTest, TheSettingsChooseTheButtonsThatShowAndNoneOverlap) {
  using Lobby = BaseGameSettings::LobbyType;
  using Economy = BaseGameSettings::EconomyType;
  // Adjust changes the settings for one case and Hidden names the buttons that must then be
  // absent; any button not named there must be visible.
  struct Case {
    const char* Name;
    std::function<void(BaseGameSettings&)> Adjust;
    std::vector<std::string> Hidden;
  };
  // The private game button needs just one of its two permissions, so it disappears when both are
  // off but stays for rooms by code. Likewise NoLobby removes the custom game button and
  // CustomGameOnly keeps it.
  const Case cases[] = {
      {"everything allowed", [](BaseGameSettings&) {}, {}},
      {"no private games",
       [](BaseGameSettings& s) { s.AllowPrivateGame = s.AllowInvitationalGame = false; },
       {"PrivateGameButton"}},
      {"rooms by code only",
       [](BaseGameSettings& s) { s.AllowPrivateGame = false; s.AllowInvitationalGame = true; }, {}},
      {"no lobby", [](BaseGameSettings& s) { s.TypeOfLobby = Lobby::NoLobby; }, {"CustomGameButton"}},
      {"custom games only", [](BaseGameSettings& s) { s.TypeOfLobby = Lobby::CustomGameOnly; }, {}},
      {"no economy", [](BaseGameSettings& s) { s.TypeOfEconomy = Economy::None; }, {"DailyBonusButton"}},
      {"all three off",
       [](BaseGameSettings& s) {
         s.AllowPrivateGame = s.AllowInvitationalGame = false;
         s.TypeOfLobby = Lobby::NoLobby;
         s.TypeOfEconomy = Economy::None;
       },
       {"PrivateGameButton", "CustomGameButton", "DailyBonusButton"}},
  };
  const std::vector<std::string> all = {"PlayNowButton",    "SinglePlayButton", "TournamentButton",
                                        "PrivateGameButton", "CustomGameButton", "DailyBonusButton",
                                        "StatisticsButton", "SettingsButton",   "RulesButton",
                                        "AboutButton",       "ShareButton"};
  namespace tk = platform::toolkit;
  // Turns the corners into an upright rectangle without relying on their order. Corners (10,40),
  // (10,20), (60,20) and (60,40) give a minimum of (10,20) and a maximum of (60,40).
  auto box = [](const tk::Node& node) {
    const auto corners = node.WorldCorners();
    tk::Vec2 min = corners[0], max = corners[0];
    for (const tk::Vec2& c : corners) {
      min = {std::min(min.x, c.x), std::min(min.y, c.y)};
      max = {std::max(max.x, c.x), std::max(max.y, c.y)};
    }
    return tk::Rect::FromMinMax(min, max);
  };
  // Runs the seven cases in a left-to-right and a right-to-left language, with a new world for
  // each of the 14 combinations, so no settings or layout carry over.
  for (TranslateUtil::LanguageName language : {TranslateUtil::LanguageName::English, TranslateUtil::LanguageName::Hebrew}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.Name) + " " + EnumToText(language));
      MenuWorld world(language, true, c.Adjust);
      const tk::Node& mainMenu = *world.Stage.Find("Menu/Screens/MainMenu");
      // The list starts with the logo, so the first button is already checked against the title
      // and each later one against everything placed before it.
      std::vector<tk::Rect> taken = {box(*world.Stage.Find("Menu/Screens/MainMenu/Logo"))};
      for (const std::string& name : all) {
        const bool hidden = std::find(c.Hidden.begin(), c.Hidden.end(), name) != c.Hidden.end();
        const tk::Node* button = mainMenu.Find(name);
        // A button may be hidden by being left out of the tree or by being inactive; both count
        // the same here.
        EXPECT_EQ(button != nullptr && button->ActiveInHierarchy(), !hidden) << name;
        if (!button || hidden) continue;
        EXPECT_TRUE(world.Driver.Reaches(*button)) << name;
        const tk::Rect rect = box(*button);
        for (const tk::Rect& other : taken) {
          const tk::Rect overlap = tk::Rect::Intersect(rect, other);
          // Compares the shared area, so two buttons that merely touch along an edge pass.
          EXPECT_EQ(overlap.width * overlap.height, 0) << name;
        }
        taken.push_back(rect);
      }
      // The small buttons fill their rows in order: no row but the last is short.
      std::vector<float> rows;
      // The names are listed in packing order, and the row checks depend on that order. A button
      // missing from the tree is skipped, so the indexes run over those present: five of them make
      // rows of three and two.
      for (const tk::Node* node : {mainMenu.Find("PrivateGameButton"), mainMenu.Find("CustomGameButton"),
                                   mainMenu.Find("DailyBonusButton"), mainMenu.Find("StatisticsButton"),
                                   mainMenu.Find("SettingsButton"), mainMenu.Find("RulesButton"),
                                   mainMenu.Find("AboutButton"), mainMenu.Find("ShareButton")})
        if (node) rows.push_back(node->Rect().AnchoredPosition().y);
      // Written as i + 1 < size because the size is unsigned: subtracting one from an empty list
      // would wrap round to a huge number.
      for (std::size_t i = 0; i + 1 < rows.size(); ++i) {
        // Indexes 2 and 5 end a row, so button 3 must lie below button 2, and y grows upwards.
        // Between other neighbours the height must be equal, which also catches a gap left by a
        // removed button.
        if (i % 3 == 2) {
          EXPECT_LT(rows[i + 1], rows[i]) << "a new row after three buttons";
        } else {
          EXPECT_EQ(rows[i + 1], rows[i]) << "button " << i + 1 << " shares its row";
        }
      }
    }
  }
}

}  // namespace
