/*
 * Drives the analytics facade inside a headless scene and compares what it sends, rendered as text
 * lines by a recording sink, with exact expected lines. The facade remembers things between calls,
 * namely the last page, the last popup, the last game-start press and the time of the last login
 * event, so the order of calls inside a test is part of what is checked. Game time moves only when
 * a test runs the headless runner, which makes the reported waits predictable. Enumeration names
 * are checked without a scene. The file-writing sink is tested on its own, against real files in a
 * temporary directory.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "core/GameSettingsDefaults.h"
#include "core/MavoGameSettings.h"
#include "core/MavoLocalStorage.h"
#include "game/MavoGameClient.h"
#include "game/MavoGameData.h"
#include "platform/base/Log.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/HeadlessRunner.h"
#include "platform/json/Json.h"
#include "platform/phone/CrashKeys.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/realtime/RealtimeClient.h"
#include "services/analytics/AnalyticsSink.h"
#include "services/analytics/BaseCrashlyticsHelper.h"
#include "services/analytics/MavoAnalyticsMaster.h"
#include "session/MavoMultiplayerMaster.h"
#include "support/RecordingSink.h"
#include "support/TempDir.h"

using services_test::RecordingSink;
using A = BaseAnalyticsMaster;

namespace {

// Stand-ins for the login master's enumerations, which the facade only sends by name.
enum class LoginStartSource { LoginScreen = 0, SyncScreen = 1 };
// The values are 0 and 3 with nothing between, so a name has to be found by matching the member's
// value and not by using the value as an index into the name table.
enum class LoginState { LoggedOut = 0, LoggedIn = 3 };

}  // namespace

// A specialization must sit in a namespace that encloses the primary template, so the unnamed
// namespace is closed before it and reopened after it. It also has to appear before the first call
// that sends this enumeration by name.
template <> struct EnumNames<LoginStartSource> {
  static constexpr EnumMember<LoginStartSource> Members[] = {{LoginStartSource::LoginScreen, "LoginScreen"},
                                                             {LoginStartSource::SyncScreen, "SyncScreen"}};
};
template <> struct EnumNames<LoginState> {
  static constexpr EnumMember<LoginState> Members[] = {{LoginState::LoggedOut, "LoggedOut"}, {LoginState::LoggedIn, "LoggedIn"}};
};

namespace {

enum class AdNetwork { None = 0, AdMob = 6 };

}  // namespace

// Supplies the text of the Provider parameter: AdMob, whose value is 6, is the second entry here
// and is sent as "AdMob".
template <> struct EnumNames<AdNetwork> {
  static constexpr EnumMember<AdNetwork> Members[] = {{AdNetwork::None, "None"}, {AdNetwork::AdMob, "AdMob"}};
};

namespace {

// Gives each test its own scene, recording sink, preference store and data directory, with the
// facade already initialized. GoogleTest builds a new fixture object for each test, so the
// facade's memories start out empty every time.
class AnalyticsTest : public ::testing::Test {
protected:
  // The steps depend on each other: global state is cleared first, then the components are created
  // and wired, and only then initialized. A test body therefore starts with a facade that is ready
  // to send.
  void SetUp() override {
    // Crash keys are process-wide, so a LastAnalytic left by an earlier test would otherwise be
    // visible to this one.
    platform::CrashKeys::ResetForTests();
    // The preference store is global too. A fresh in-memory one keeps stored values from passing
    // between tests.
    platform::SetPreferenceStore(std::make_shared<platform::MemoryPreferenceStore>());
    // All three components are created and given their references inside the build callback, so
    // every link is in place before the first Init below.
    _runner.GetScene().Build([&] {
      platform::GameObject& object = _runner.GetScene().CreateObject("Services");
      _settings = &object.AddComponent<MavoGameSettings>();
      _storage = &object.AddComponent<MavoLocalStorage>();
      FillDefaultGameSettings(*_settings);
      // Settings and storage point at each other, so neither link can be set until both components
      // exist.
      _settings->LocalStorageRef = _storage;
      _storage->BaseGameSettingsRef = _settings;
      _analytics = &object.AddComponent<MavoAnalyticsMaster>();
      _analytics->SinkRef = _sink;
    });
    // Settings come first, then the storage that refers to them, and the facade last.
    _settings->Init();
    _storage->Init();
    _analytics->Init();
  }
  // Clears the crash keys again, so that tests outside this fixture do not inherit them.
  void TearDown() override { platform::CrashKeys::ResetForTests(); }

  std::string LastAnalytic() const { return platform::CrashKeys::Get("LastAnalytic").value_or("<none>"); }

  // Declared before the runner, so it is constructed first and destroyed last: the directory
  // exists for as long as the scene does. Files written by the code under test land in it although
  // no path is passed to them.
  testing_support::TempDir _dataDir;
  platform::HeadlessRunner _runner;
  // Shared with the facade through SinkRef. The fixture keeps its own reference so that tests can
  // read and clear the recorded lines.
  std::shared_ptr<RecordingSink> _sink = std::make_shared<RecordingSink>();
  // The three raw pointers refer to components that live in the runner's scene. They are null
  // until SetUp has run and must not be used once the component has been destroyed.
  MavoGameSettings* _settings = nullptr;
  MavoLocalStorage* _storage = nullptr;
  MavoAnalyticsMaster* _analytics = nullptr;
};

// A finished table: each client with its score sheet and activity.
std::unique_ptr<MavoGameData> Table(BaseGameData::GamePlayersType type,
                                    std::vector<std::pair<BaseGameClient::ClientState, int>> clients) {
  auto data = std::make_unique<MavoGameData>();
  data->PlayersType = type;
  // These two fixed indices reappear in expected lines as TurnTimeIndex:long=2 and
  // GameValueIndex:long=1. Changing them here means changing those lines as well.
  data->TurnTimeIndex = 2;
  data->GameValueIndex = 1;
  int seat = 0;
  for (const auto& [state, total] : clients) {
    auto client = std::make_unique<MavoGameClient>();
    // The ID is built before the seat is advanced, so ID and seat agree: the first client is "p0"
    // in seat 0, the second "p1" in seat 1.
    client->ID = "p" + std::to_string(seat);
    client->Seat = seat++;
    client->ActivityState = state;
    // A single entry makes the sheet's sum equal to the given total, so a case can state a final
    // score directly.
    client->ScoreSheet = {total};
    data->Clients.push_back(std::move(client));
  }
  return data;
}

using Human = std::pair<BaseGameClient::ClientState, int>;
constexpr auto kHuman = BaseGameClient::ClientState::ActiveHuman;
constexpr auto kAI = BaseGameClient::ClientState::ActiveAI;
constexpr auto kGone = BaseGameClient::ClientState::Inactive;

}  // namespace

// Every operation of the catalogue: its event name, its parameter keys in order and their value forms.
TEST_F(AnalyticsTest, EveryOperationSendsItsEventNameKeysAndValueForms) {
  // In the first table the human's 10 loses to the computer's 40, so the Master_End line reports
  // IsHumanVictory 0. The second holds two active humans among four clients, which gives Humans 2
  // and TotalPlayers 4. It is sent with Client_Leave, a moment that reports no victory whatever
  // the scores are.
  auto single = Table(BaseGameData::GamePlayersType::Single, {{kHuman, 10}, {kAI, 40}, {kGone, 0}});
  auto multi = Table(BaseGameData::GamePlayersType::Multiplayer, {{kHuman, 50}, {kAI, 5}, {kHuman, 50}, {kGone, 80}});
  // One row per call: a label for failure messages, the call itself, and the complete list of
  // lines it must record. An empty list means the call must send nothing, as with a null game
  // state or a sync that was not asked for.
  struct Case {
    const char* what;
    std::function<void(MavoAnalyticsMaster&)> call;
    // Each line reads name{key:type=value}, so the value's type is checked along with its content.
    // Booleans go out as the strings "True" and "False". The computer move goes out as a double,
    // which holds whole numbers exactly only up to 2^53: the input 2^53 + 1 = 9007199254740993 is
    // therefore expected as 9007199254740992.
    std::vector<std::string> lines;
  };
  // All rows run on one facade, so their order matters. The entry fee row expects "UnKnown" and
  // must stay ahead of the game start press, which sets the game type. The login row expects a
  // time of 0 because the clock has not been run. Neighbouring page rows name different pages,
  // since a repeated page would be suppressed.
  const std::vector<Case> cases = {
      {"setting", [](auto& a) { a.SendSettingChangedEvent(A::SettingsScreenSettings::ShowPlayerOnlineState, "True"); },
       {"SettingPressed{ShowPlayerOnlineState:string=\"True\"}"}},
      {"language setting", [](auto& a) { a.SendSettingChangedEvent(A::SettingsScreenSettings::Language, "Hebrew"); },
       {"SettingPressed{Language:string=\"Hebrew\"}"}},
      {"level", [](auto& a) { a.SendLevelUpEvent(7); }, {"LevelUp{Level:long=7}"}},
      {"popup", [](auto& a) { a.SendPopupEvent(std::string("ConnectionError")); },
       {"screen_view{firebase_screen:string=\"ConnectionError\",firebase_screen_class:string=\"Popup\"}",
        "PopupView{PopupName:string=\"ConnectionError\"}"}},
      {"page", [](auto& a) { a.SendPageView(A::PageViewType::GameStats, A::ScreenClass::Menu); },
       {"screen_view{firebase_screen:string=\"GameStats\",firebase_screen_class:string=\"Menu\"}"}},
      {"in-game page", [](auto& a) { a.SendPageView(A::PageViewType::InGame, A::ScreenClass::Game); },
       {"screen_view{firebase_screen:string=\"InGame\",firebase_screen_class:string=\"Game\"}"}},
      {"screen", [](auto& a) { a.SetCurrentScreen("Any", "Thing"); },
       {"screen_view{firebase_screen:string=\"Any\",firebase_screen_class:string=\"Thing\"}"}},
      {"scenario", [](auto& a) { a.SendDisconnectedAfter2UnplayedTurnsScenario(DisconnectedAfter2UnplayedTurnsScenario::IsActiveAI); },
       {"DisconnectedAfter2UnplayedTurns{Scenario:string=\"IsActiveAI\"}"}},
      {"shop failed", [](auto& a) { a.SendShopFailedLoadingEvent(); }, {"ShopLoadFailed{}"}},
      {"shop loaded", [](auto& a) { a.SendShopSuccessLoadingEvent(); }, {"ShopLoadSuccess{}"}},
      {"earned", [](auto& a) { a.SendEarnedMoneyEvent(CurrencySourceType::RewardedVideoShop, 150); },
       {"earn_virtual_currency{CurrencySourceType:string=\"RewardedVideoShop\",CurrencyAmount:long=150}"}},
      {"earned by a win", [](auto& a) { a.SendEarnedMoneyEvent(CurrencySourceType::CompetitionWin, 9); },
       {"earn_virtual_currency{CurrencySourceType:string=\"CompetitionWin\",CurrencyAmount:long=9}"}},
      {"hack", [](auto& a) { a.SendEndGameHackEvent(300); }, {"EndGameCurrencyHack{CurrencyAmount:long=300}"}},
      {"share", [](auto& a) { a.SendShareAppEvent(); }, {"ShareAppWithFriends{}"}},
      {"competition fee", [](auto& a) { a.SendSpendMoneyEvent(CurrencySpendType::CompetitionEntryFee, -40); },
       {"spend_virtual_currency{CurrencySpendType:string=\"CompetitionEntryFee\",CurrencyAmount:long=-40}"}},
      {"entry fee before any press", [](auto& a) { a.SendSpendMoneyEvent(CurrencySpendType::GameEntryFee, -100); },
       {"spend_virtual_currency{CurrencySpendType:string=\"GameEntryFee\",CurrencyAmount:long=-100,GameType:string=\"UnKnown\"}"}},
      {"login", [](auto& a) { a.SendLoginEvent(A::LoginEventType::AppInitiated, LoginStartSource::LoginScreen, LoginState::LoggedOut); },
       {"login{EventType:string=\"AppInitiated\",LoginSource:string=\"LoginScreen\",LoginState:string=\"LoggedOut\",TimeSinceLastEvent:double=0}"}},
      {"new user", [](auto& a) { a.SendRealtimeDatabaseSyncEvent(2); }, {"NewUserEvent{RTDBSyncStatus:string=\"RTDBSyncFail\"}"}},
      {"new user, out of range", [](auto& a) { a.SendRealtimeDatabaseSyncEvent(9); }, {"NewUserEvent{RTDBSyncStatus:string=\"9\"}"}},
      {"login button", [](auto& a) { a.SendUILoginEvent(A::UILoginEventType::FacebookLoginAvatar); },
       {"LoginUI{LoginSource:string=\"FacebookLoginAvatar\"}"}},
      {"became master", [](auto& a) { a.SendBecameMasterEvent(); }, {"BecameMaster{}"}},
      {"game start press", [](auto& a) { a.SendUIGameStartEvent(A::UIGameStartEventType::JoinEmpty, 500, 2, 3); },
       {"GameStartUI{GameStartType:string=\"JoinEmpty\",GameValue:long=500,GameTime:long=2,MatchmakingLevel:long=3}"}},
      {"join invitational", [](auto& a) { a.SendJoinInvitationalEvent(); }, {"JoinInvitational{}"}},
      {"pause", [](auto& a) { a.SendUIMenuEvent(A::INGameMenuUI::Pause, true); },
       {"InGameMenu{MenuEvent:string=\"Pause\",IsOn:string=\"True\"}"}},
      {"unpause", [](auto& a) { a.SendUIMenuEvent(A::INGameMenuUI::Pause, false); },
       {"InGameMenu{MenuEvent:string=\"Pause\",IsOn:string=\"False\"}"}},
      {"single-player game end", [&](auto& a) { a.SendGameEvent(single.get(), A::GameAnalyticsMoment::Master_End); },
       {"Game{PlayersType:string=\"Single\",TotalPlayers:long=3,TurnTimeIndex:long=2,GameValueIndex:long=1,Humans:long=1,"
        "GameEventType:string=\"Master_End\",IsHumanVictory:long=0,RoomName:string=null}"}},
      {"multiplayer leave", [&](auto& a) { a.SendGameEvent(multi.get(), A::GameAnalyticsMoment::Client_Leave); },
       {"Game{PlayersType:string=\"Multiplayer\",TotalPlayers:long=4,TurnTimeIndex:long=2,GameValueIndex:long=1,Humans:long=2,"
        "GameEventType:string=\"Client_Leave\",IsHumanVictory:long=0,RoomName:string=null}"}},
      {"no game state", [](auto& a) { a.SendGameEvent(nullptr, A::GameAnalyticsMoment::Master_Start); }, {}},
      {"maximize", [](auto& a) { a.SendMaximizeGameOverPopupEvent(); }, {"GameOverPopupMinimize{SetMinimizeState:long=0}"}},
      {"minimize", [](auto& a) { a.SendMinimizeGameOverPopupEvent(); }, {"GameOverPopupMinimize{SetMinimizeState:long=1}"}},
      {"daily bonus", [](auto& a) { a.SendDailyBonusEvent(4); }, {"DailyBonusTaken{Day:long=4}"}},
      {"disconnection", [](auto& a) { a.SendDisconnectionEvent("ClientTimeout"); },
       {"Disconnection{DisconnectionCause:string=\"ClientTimeout\"}"}},
      {"fail-safe", [](auto& a) { a.SendDebugEvent("FailSafeMenuReturn", {"fail_safe_event"}, {std::string("fail_safe_menu_return")}); },
       {"UnspecifiedDebug{fail_safe_event:string=\"fail_safe_menu_return\"}"}},
      {"network status",
       [](auto& a) { a.SendDebugEvent("network_status", {"event", "disconnection_count"}, {std::string("disconnection"), 2}); },
       {"UnspecifiedDebug{event:string=\"disconnection\",disconnection_count:long=2}"}},
      {"debug value forms",
       [](auto& a) {
         // Five keys with only four values: the key left without one, "missing", is sent with an
         // empty string. The 64-bit value 1 << 40 arrives as the text "1099511627776", while the
         // plain int in the row above arrives as a long. The float and the double both go out as
         // double.
         a.SendDebugEvent("x", {"f", "d", "b", "wide", "missing"},
                          {1.5f, 0.25, true, std::int64_t{1} << 40});
       },
       {"UnspecifiedDebug{f:double=1.5,d:double=0.25,b:string=\"True\",wide:string=\"1099511627776\",missing:string=\"\"}"}},
      {"debug without keys", [](auto& a) { a.SendDebugEvent("ConnectivityOfflineBug", {}, {}); }, {"UnspecifiedDebugNoParams{}"}},
      {"rate", [](auto& a) { a.SendRateEvent(5); }, {"Rate{Rating:long=5}"}},
      {"invites", [](auto& a) { a.SendPrivateGameEvent(A::PrivateGameEventType::InvitenSent, 3); },
       {"PrivateGame{Action:string=\"InvitenSent\",Invitees:long=3}"}},
      {"invite unavailable", [](auto& a) { a.SendPrivateGameEvent(A::PrivateGameEventType::InviteAcceptUnavalible, 0); },
       {"PrivateGame{Action:string=\"InviteAcceptUnavalible\"}"}},
      {"force update", [](auto& a) { a.SendForceUpdateEvent(A::ForceUpdateEventType::OKPressed); },
       {"ForceUpdate{ForceUpdateAction:string=\"OKPressed\"}"}},
      {"chat", [](auto& a) { a.SendChatEvent("goodluck", true); },
       {"Chat{ChatMessage:string=\"goodluck\",IsAI:string=\"True\",Language:string=\"English\"}"}},
      {"delete user", [](auto& a) { a.SendDeleteUserEvent(); }, {"DeleteUserConfirmed{}"}},
      {"computer move",
       [&](auto& a) { a.SendAIMoveSwapEvent(A::AIMoveEventType::FoundShorterMove, (std::uint64_t{1} << 53) + 1, *multi); },
       {"AIMoveSwapEvent{EventType:string=\"FoundShorterMove\",MoveBinaryRepresentation:double=9007199254740992,"
        "PlayersType:string=\"Multiplayer\",TurnTimeIndex:long=2}"}},
      {"player info", [](auto& a) { a.SendPlayerInfoChangedEvent("Dana \"D\"", "https://pics.example/d.png"); },
       {"PlayerInfoChangedEvent{ImageURL:string=\"https://pics.example/d.png\",PlayerName:string=\"Dana \"D\"\"}"}},
      {"sync asked", [](auto& a) { a.SendSyncAccountEvent(true); }, {"SyncAccountEvent{}"}},
      {"sync not asked", [](auto& a) { a.SendSyncAccountEvent(false); }, {}},
      {"apple", [](auto& a) { a.SendAppleLoginEvent(A::AppleLoginEventType::AppleDisconnect, ""); },
       {"AppleLogin{EventType:string=\"AppleDisconnect\"}"}},
      {"apple error", [](auto& a) { a.SendAppleLoginEvent(A::AppleLoginEventType::AppleLoginFailed, "cancelled"); },
       {"AppleLogin{EventType:string=\"AppleLoginFailed\",Error:string=\"cancelled\"}"}},
      {"ad", [](auto& a) { a.SendAdEvent(AdNetwork::AdMob, A::AdAnalyticsEventType::RewardedFailedToLoad, "unit-1", "No fill"); },
       {"Advertisement{Provider:string=\"AdMob\",EventType:string=\"RewardedFailedToLoad\",AdUnitID:string=\"unit-1\","
        "ErrorMessage:string=\"No fill\"}"}},
      {"ad without unit",
       [](auto& a) { a.SendAdEvent(AdNetwork::AdMob, A::AdAnalyticsEventType::RewardedInterstitialStoppedMidshow, "", ""); },
       {"Advertisement{Provider:string=\"AdMob\",EventType:string=\"RewardedInterstitialStoppedMidshow\",ErrorMessage:string=\"\"}"}},
      {"ad settings", [](auto& a) { a.SendDynamicAdsSettingsEvent(A::DynamicAdsSettingsEventType::DynamicAdsSettingsFailSafe); },
       {"DynamicAdsSettingsEvent{EventType:string=\"DynamicAdsSettingsFailSafe\"}"}},
      {"one text parameter", [](auto& a) { a.LogEvent("Custom", "Key", "Value"); }, {"Custom{Key:string=\"Value\"}"}},
      {"user property", [](auto& a) { a.SetUserProperty(A::UserProperties::Enviroment, "Android"); }, {"property Enviroment=\"Android\""}},
      {"user property by name", [](auto& a) { a.SetUserProperty("GoldCoins", "120"); }, {"property GoldCoins=\"120\""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Only the recording is cleared between rows. What the facade remembers from earlier rows
    // stays.
    _sink->Lines.clear();
    c.call(*_analytics);
    // Comparing the whole list makes an extra, missing or reordered event fail, as well as a wrong
    // one.
    EXPECT_EQ(_sink->Lines, c.lines);
  }
}

// Every member name of every enumeration that reaches an event or a property, with its number.
TEST(AnalyticsEnumerations, EveryMemberIsSentUnderItsOwnName) {
  // The first argument serves only to deduce the enumeration type, so its value is ignored. The
  // helper casts 0 to count - 1 and collects the names, which ties each name to its number. A
  // member added at the end is covered only once the count passed for its enumeration is raised.
  auto names = [](auto first, int count) {
    using E = decltype(first);
    std::vector<std::string> out;
    // A number that belongs to no member yields an empty string, so a gap in the numbering shows
    // up as "" in the expected lists.
    for (int i = 0; i < count; ++i) out.emplace_back(EnumToName(static_cast<E>(i)));
    return out;
  };
  using V = std::vector<std::string>;
  // With 33 names starting at 0, "None" is page 0 and "GameStats" is page 32. Inserting a member
  // in the middle would shift all later names and fail here.
  EXPECT_EQ(names(A::PageViewType{}, 33),
            (V{"None", "Splash", "LoginMain", "LoginWait", "LoginEmailSignIn", "LoginEmailSignUp", "PasswordRecovery",
               "PasswordRecoverySent", "MainMenu", "Avatar", "Settings", "Shop", "Rules", "About", "RateUs", "Lobby",
               "CustomGame", "PrivateGame", "FriendsInvite", "WaitForGameMasterAlone", "WaitForGameMasterWithPlayers",
               "WaitForGameSlave", "WaitForGameInit", "InGame", "GuestPopupMenu", "GuestPopupStore", "NoMoneyPopup",
               "Tournament", "Highscores", "AITournament", "SinglePlayerSetup", "MoreGames", "GameStats"}));
  EXPECT_EQ(names(A::ScreenClass{}, 3), (V{"Menu", "Game", "Popup"}));
  EXPECT_EQ(names(A::SettingsScreenSettings{}, 5), (V{"Sound", "Vibrate", "MarkTiles", "Language", "ShowPlayerOnlineState"}));
  // The number 2 has no member, so WinGame is 1 and DailyBonus is 3.
  EXPECT_EQ(names(CurrencySourceType{}, 9),
            (V{"None", "WinGame", "", "DailyBonus", "RewardedVideoShop", "RewardedVideoDailyBonus", "LevelUpRewardedVideo",
               "LevelUpBonus", "CompetitionWin"}));
  EXPECT_EQ(names(CurrencySpendType{}, 3), (V{"None", "GameEntryFee", "CompetitionEntryFee"}));
  // The game type and the start press below share several names under different numbers: PlayNow
  // is 1 here and 0 there. A value of one must therefore be mapped to the other and never cast.
  EXPECT_EQ(names(A::GameType{}, 11),
            (V{"UnKnown", "PlayNow", "PrivateGame", "Practice", "CustomGame", "PlayAgainMultiplayer", "InvitationalGame",
               "GenericCompetition", "BestOf5Game", "ScoreRushGame", "PvPGame"}));
  EXPECT_EQ(names(A::UIGameStartEventType{}, 13),
            (V{"PlayNow", "SinglePlayer", "JoinExisting", "JoinEmpty", "StartCustomGame", "CreatePrivateGame",
               "PlayAgainCustomOrPlayNow", "CreateInvitationalGame", "JoinInvitational", "GenericCompetition",
               "BestOf5Game", "ScoreRushGame", "PvPGame"}));
  EXPECT_EQ(names(A::LoginEventType{}, 16),
            (V{"LoginStarted", "LoginSuccess", "FailedToGetUserData", "UserDataReceived", "LoginFailure", "LogoutInitiated",
               "FailFacebookNotConnected", "AppInitiated", "CollidingPrivateDatasFacebook", "CollidingPrivateDatasPlatform",
               "CollidingPrivateDatasApple", "LoginSyncOptionGuest", "LoginSyncOptionFacebook", "LoginSyncOptionPlatform",
               "LoginSyncOptionApple", "SyncOptionDontSync"}));
  EXPECT_EQ(names(A::UILoginEventType{}, 7),
            (V{"FacebookLoginAvatar", "FacebookLoginGuestPopup", "EmailLoginGuestPopup", "FacebookLoginInviteFriends",
               "FacebookLoginPrivateGame", "FacebookLoginTournament", "FacebookLoginSignUpBonusPopup"}));
  EXPECT_EQ(names(A::AppleLoginEventType{}, 7),
            (V{"AppleQuickLoginStart", "AppleQuickLoginSuccess", "AppleQuickLoginFailed", "AppleLoginStart",
               "AppleLoginSuccess", "AppleLoginFailed", "AppleDisconnect"}));
  EXPECT_EQ(names(A::GameAnalyticsMoment{}, 8),
            (V{"Master_Start", "Master_End", "Master_Human2AI", "Client_Start", "Client_Win", "Client_Loss",
               "Client_Leave", "Final_Round"}));
  // The strings are compared letter for letter, spelling included, because the member's name is
  // exactly what is sent. Renaming a member changes the event data.
  EXPECT_EQ(names(A::PrivateGameEventType{}, 4), (V{"InvitenSent", "InviteAccepted", "InviteAcceptUnavalible", "InviteRejected"}));
  EXPECT_EQ(names(A::ForceUpdateEventType{}, 2), (V{"CancelPressed", "OKPressed"}));
  EXPECT_EQ(names(A::INGameMenuUI{}, 5), (V{"MenuOpen", "Sound", "Vibrate", "Pause", "MarkTiles"}));
  EXPECT_EQ(names(A::AIMoveEventType{}, 2), (V{"NoShorterMoves", "FoundShorterMove"}));
  EXPECT_EQ(names(A::UserProperties{}, 6),
            (V{"Enviroment", "GameVersion", "BundleID", "HasFacebookLogin", "HasPlatformLogin", "GoldCoins"}));
  // These numbers are what SendRealtimeDatabaseSyncEvent receives as a plain integer: 2 is sent as
  // "RTDBSyncFail", while 9, which has no name, is sent as the text "9".
  EXPECT_EQ(names(A::RTBDSyncStatus{}, 4), (V{"RTDBSyncNotNeeded", "RTDBSyncSuccess", "RTDBSyncFail", "RTDBSyncNotFound"}));
  EXPECT_EQ(names(A::AdAnalyticsEventType{}, 19),
            (V{"InterstitialStartLoad", "InterstitialSuccessfullyLoaded", "InterstitialFailedToLoad", "InterstitialShow",
               "InterstitialLoadTimedOut", "RewardedStartLoad", "RewardedSuccessfullyLoaded", "RewardedFailedToLoad",
               "RewardedShow", "RewardedLoadTimedOut", "RewardedCompleted", "RewardedStoppedMidShow",
               "RewardedInterstitialStartLoad", "RewardedInterstitialSuccessfullyLoaded",
               "RewardedInterstitialFailedToLoad", "RewardedInterstitialShow", "RewardedInterstitialLoadTimedOut",
               "RewardedInterstitialCompleted", "RewardedInterstitialStoppedMidshow"}));
  EXPECT_EQ(names(A::DynamicAdsSettingsEventType{}, 2), (V{"DynamicAdsSettingsReceived", "DynamicAdsSettingsFailSafe"}));
  // The number 1 is unused, so Coin is 0 and the two video entries are 2 and 3.
  EXPECT_EQ(names(A::ShopProductClickedType{}, 4), (V{"Coin", "", "RewardedVideoAdShop", "RewardedVideoAdDailyBonus"}));
  EXPECT_EQ(names(DisconnectedAfter2UnplayedTurnsScenario{}, 3),
            (V{"TryReenteringSavedGame", "IsActiveAI", "InactiveInPrivateGame"}));
}

// LastAnalytic follows the name of the latest event actually sent, and LastDebugEvent keeps the
// action name of the latest debug call. Each step changes one thing and reads the keys back at
// once.
TEST_F(AnalyticsTest, CrashKeysNameTheLastEventAndTheLastDebugAction) {
  _analytics->SendLevelUpEvent(2);
  EXPECT_EQ(LastAnalytic(), "LevelUp");
  _analytics->SendPageView(A::PageViewType::Shop, A::ScreenClass::Menu);
  EXPECT_EQ(LastAnalytic(), "screen_view");
  _analytics->SetUserProperty(A::UserProperties::GoldCoins, "10");
  EXPECT_EQ(LastAnalytic(), "screen_view");  // properties leave no breadcrumb
  _analytics->SendSyncAccountEvent(false);
  EXPECT_EQ(LastAnalytic(), "screen_view");  // nothing sent, nothing changed

  // The action name goes to the crash key only. The event is called UnspecifiedDebug and carries
  // just the given keys and values.
  _analytics->SendDebugEvent("FailSafeLeaveGame", {"fail_safe_event"}, {std::string("fail_safe_leave_game")});
  EXPECT_EQ(LastAnalytic(), "UnspecifiedDebug");
  EXPECT_EQ(platform::CrashKeys::Get("LastDebugEvent"), "FailSafeLeaveGame");
  // Without keys the event name changes to UnspecifiedDebugNoParams, but the action is still
  // recorded.
  _analytics->SendDebugEvent("ConnectivityOfflineBug", {}, {});
  EXPECT_EQ(LastAnalytic(), "UnspecifiedDebugNoParams");
  EXPECT_EQ(platform::CrashKeys::Get("LastDebugEvent"), "ConnectivityOfflineBug");
  // The action name itself never reaches an event.
  for (const auto& line : _sink->Lines) EXPECT_EQ(line.find("FailSafeLeaveGame"), std::string::npos) << line;

  BaseCrashlyticsHelper::SetCrashlyticsKey("InitAll", "analyticsMaster");
  // A key set during this run does not show up among the keys of the previous run.
  EXPECT_EQ(platform::CrashKeys::PreviousRun().size(), 0u);
  // Reading the file directly proves the key was already on disk when the call returned, with the
  // first argument as key and the second as value.
  EXPECT_EQ(platform::CrashKeys::ReadFile(_dataDir / "crash_keys.json").at("InitAll"), "analyticsMaster");
}

// Nine calls produce six lines. The second MainMenu, the second Shop, the later two RateUs calls
// and the empty name add nothing. Each new popup adds two lines, a screen_view of class Popup and
// a PopupView.
TEST_F(AnalyticsTest, PagesAndPopupsAreReportedOnceEachWithSeparateMemories) {
  _analytics->SendPageView(A::PageViewType::MainMenu, A::ScreenClass::Menu);
  _analytics->SendPageView(A::PageViewType::MainMenu, A::ScreenClass::Menu);
  _analytics->SendPopupEvent(std::string("RateUs"));
  _analytics->SendPageView(A::PageViewType::Shop, A::ScreenClass::Menu);
  _analytics->SendPopupEvent(std::string("RateUs"));  // a page between does not clear the popup memory
  _analytics->SendPageView(A::PageViewType::Shop, A::ScreenClass::Menu);  // nor a popup the page memory
  _analytics->SendPopupEvent("");  // a missing name is an error: logged, memory unchanged
  // Still suppressed: had the empty name replaced the remembered "RateUs", this call would send
  // the popup again.
  _analytics->SendPopupEvent(std::string("RateUs"));
  _analytics->SendPopupEvent(std::string("Toast"));
  EXPECT_EQ(_sink->Lines, (std::vector<std::string>{
                              "screen_view{firebase_screen:string=\"MainMenu\",firebase_screen_class:string=\"Menu\"}",
                              "screen_view{firebase_screen:string=\"RateUs\",firebase_screen_class:string=\"Popup\"}",
                              "PopupView{PopupName:string=\"RateUs\"}",
                              "screen_view{firebase_screen:string=\"Shop\",firebase_screen_class:string=\"Menu\"}",
                              "screen_view{firebase_screen:string=\"Toast\",firebase_screen_class:string=\"Popup\"}",
                              "PopupView{PopupName:string=\"Toast\"}"}));
}

// The popup memory starts as an empty string, and the comparison with it comes before the check
// for a missing name. An empty name on a fresh facade thus counts as a repeat and is dropped
// without an error.
TEST_F(AnalyticsTest, AFirstMissingPopupNameEqualsTheEmptyMemory) {
  platform::LogCapture log;
  _analytics->SendPopupEvent("");
  EXPECT_TRUE(_sink->Lines.empty());
  EXPECT_FALSE(log.Contains(platform::LogLevel::Error, "SendPopupEvent"));
  // Puts "A" into the memory, so the next empty name differs from it, gets past the repeat check
  // and is logged as an error.
  _analytics->SendPopupEvent(std::string("A"));
  _analytics->SendPopupEvent("");
  EXPECT_TRUE(log.Contains(platform::LogLevel::Error, "SendPopupEvent"));
  // The single PopupView is the one for "A"; neither empty name produced an event.
  EXPECT_EQ(_sink->Count("PopupView"), 1);
}

// The game-start press sets the kind of game for the start event and the entry-fee spend.
TEST_F(AnalyticsTest, TheGameStartPressDecidesTheStartEventAndTheEntryFeeKind) {
  using U = A::UIGameStartEventType;
  // Links a press to the two things it decides later: the GameType text on an entry-fee spend, and
  // the name of the start event.
  struct Case {
    U press;
    const char* gameType;
    const char* startEvent;  // nullptr: no start event for this kind
  };
  // Several presses share one kind: joining an existing table, joining an empty one and starting a
  // custom game all become CustomGame. The last row casts 40, which has no member. It follows a
  // PvPGame press and still expects "UnKnown", so an unrecognized press replaces the earlier kind
  // instead of leaving it in place.
  const Case cases[] = {
      {U::PlayNow, "PlayNow", "StartGamePlayNow"},
      {U::SinglePlayer, "Practice", "StartGameSinglePlayer"},
      {U::JoinExisting, "CustomGame", "StartGameCustomGame"},
      {U::JoinEmpty, "CustomGame", "StartGameCustomGame"},
      {U::StartCustomGame, "CustomGame", "StartGameCustomGame"},
      {U::CreatePrivateGame, "PrivateGame", "StartGamePrivateGame"},
      {U::PlayAgainCustomOrPlayNow, "PlayAgainMultiplayer", "StartGamePlayAgain"},
      {U::CreateInvitationalGame, "InvitationalGame", "StartGameInvitational"},
      {U::JoinInvitational, "InvitationalGame", "StartGameInvitational"},
      {U::GenericCompetition, "GenericCompetition", nullptr},
      {U::BestOf5Game, "BestOf5Game", nullptr},
      {U::ScoreRushGame, "ScoreRushGame", nullptr},
      {U::PvPGame, "PvPGame", nullptr},
      {static_cast<U>(40), "UnKnown", nullptr},
  };
  _analytics->SendStartGameEvent();  // before any press: nothing
  EXPECT_TRUE(_sink->Lines.empty());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.gameType);
    // Moves the clock on before each press, so a facade that measured from an earlier press would
    // report a longer wait and fail.
    _runner.RunFor(1.0);
    const double pressedAt = _runner.GetEngine().GetClock().Time();
    _analytics->SendUIGameStartEvent(c.press, 100, 1, 0);
    _runner.RunFor(2.5);
    // Both times are rounded to float before they are subtracted, because the expected value has
    // to match the event's text exactly. Subtracting the doubles first could differ in the last
    // digits. The result is about 2.5 seconds.
    const float waited = static_cast<float>(_runner.GetEngine().GetClock().Time()) - static_cast<float>(pressedAt);
    // Drops the line recorded for the press itself, leaving only what the next two calls send.
    _sink->Lines.clear();
    _analytics->SendStartGameEvent();
    // Sent after the start event to show that the start event does not use up the game type.
    _analytics->SendSpendMoneyEvent(CurrencySpendType::GameEntryFee, -100);
    std::vector<std::string> expected;
    // For kinds without a start event the spend line is the only one expected, so an unwanted
    // start event fails the comparison.
    if (c.startEvent)
      expected.push_back(services_test::Describe(c.startEvent, {A::AllAnalyticsParam("TimeSincePressedPlay", double{waited})}));
    expected.push_back(std::string("spend_virtual_currency{CurrencySpendType:string=\"GameEntryFee\",CurrencyAmount:long=-100,"
                                   "GameType:string=\"") + c.gameType + "\"}");
    EXPECT_EQ(_sink->Lines, expected);
  }
}

TEST_F(AnalyticsTest, LoginEventsCarryTheGameTimeSinceThePreviousOne) {
  _runner.RunFor(3.0);
  // No login event came before, so the first one reports the whole game time so far, about 3
  // seconds. The value is taken as float to match the precision of the reported one.
  const float first = static_cast<float>(_runner.GetEngine().GetClock().Time());
  _analytics->SendLoginEvent(A::LoginEventType::AppInitiated, LoginStartSource::LoginScreen, LoginState::LoggedOut);
  _runner.RunFor(1.5);
  // The second event reports the difference from the first, about 1.5 seconds, and not the total
  // of about 4.5.
  const float second = static_cast<float>(_runner.GetEngine().GetClock().Time());
  _analytics->SendLoginEvent(A::LoginEventType::LoginSuccess, LoginStartSource::SyncScreen, LoginState::LoggedIn);
  // An ASSERT stops the test here if a line is missing, since the checks below index into the
  // list.
  ASSERT_EQ(_sink->Lines.size(), 2u);
  EXPECT_EQ(_sink->Lines[0], services_test::Describe("login", {{"EventType", "AppInitiated"}, {"LoginSource", "LoginScreen"},
                                                               {"LoginState", "LoggedOut"},
                                                               {"TimeSinceLastEvent", double{first}}}));
  EXPECT_EQ(_sink->Lines[1], services_test::Describe("login", {{"EventType", "LoginSuccess"}, {"LoginSource", "SyncScreen"},
                                                               {"LoginState", "LoggedIn"},
                                                               {"TimeSinceLastEvent", double{second - first}}}));
}

TEST_F(AnalyticsTest, TheGameEventCountsHumansAndTheHumanVictoryOnlyAtTheHostsEnd) {
  using P = BaseGameData::GamePlayersType;
  // The human count is expected at both moments tried below, the victory flag only at Master_End.
  struct Case {
    const char* what;
    P type;
    std::vector<Human> clients;
    int humans;
    int victoryAtEnd;
  };
  // Single-player tables report one human whatever the seats hold. Multiplayer tables count active
  // humans, so a human, a computer, a leaver and a human give 2. The private table counts all
  // three of its clients. A victory needs an active human at the top score: 40 against 40 counts
  // although the computer is listed first, while a leaver with 99 above a human with 40 does not.
  const Case cases[] = {
      {"single player won", P::Single, {{kHuman, 90}, {kAI, 10}, {kAI, 10}}, 1, 1},
      {"single player lost", P::Single, {{kHuman, 10}, {kAI, 90}}, 1, 0},
      {"single player counts one whatever the seats", P::Single, {{kAI, 10}, {kAI, 90}, {kGone, 0}, {kHuman, 0}}, 1, 0},
      {"multiplayer counts only active humans", P::Multiplayer, {{kHuman, 1}, {kAI, 9}, {kGone, 3}, {kHuman, 2}}, 2, 0},
      {"a tie with a human wins", P::Multiplayer, {{kAI, 40}, {kHuman, 40}}, 1, 1},
      {"a leaver on top is no human winner", P::Multiplayer, {{kGone, 99}, {kHuman, 40}}, 1, 0},
      {"private games count every client", P::Private, {{kHuman, 6}, {kGone, 5}, {kAI, 1}}, 3, 1},
      {"invitational games too", P::Invitational, {{kHuman, 5}, {kHuman, 7}}, 2, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto table = Table(c.type, c.clients);
    // The same table is sent at both moments, so a difference in the victory flag can come only
    // from the moment.
    for (A::GameAnalyticsMoment moment : {A::GameAnalyticsMoment::Master_End, A::GameAnalyticsMoment::Client_Win}) {
      _sink->Lines.clear();
      _analytics->SendGameEvent(table.get(), moment);
      ASSERT_EQ(_sink->Lines.size(), 1u);
      const std::string& line = _sink->Lines[0];
      // The trailing comma ends the number, so an expected 1 cannot match a longer value such as
      // 10.
      EXPECT_NE(line.find("Humans:long=" + std::to_string(c.humans) + ","), std::string::npos) << line;
      // Even a table the human won reports 0 at Client_Win.
      const int victory = moment == A::GameAnalyticsMoment::Master_End ? c.victoryAtEnd : 0;
      EXPECT_NE(line.find("IsHumanVictory:long=" + std::to_string(victory) + ","), std::string::npos) << line;
    }
  }
}

TEST_F(AnalyticsTest, TheGameEventNamesTheRoomTheDeviceIsIn) {
  MavoMultiplayerMaster* room = nullptr;
  _runner.GetScene().Build([&] { room = &_runner.GetScene().CreateObject("Room").AddComponent<MavoMultiplayerMaster>(); });
  auto client = platform::realtime::MakeOfflineClient();
  // Kept because the move below hands the client over to the room component. The pointer stays
  // usable only while that component holds the client.
  platform::realtime::RealtimeClient* raw = client.get();
  room->SetRealtimeClient(std::move(client));
  _analytics->MultiplayerMasterRef = room;
  auto table = Table(BaseGameData::GamePlayersType::Single, {{kHuman, 1}});

  // The client exists but has not entered a room, so the first line must carry a null room name
  // and not an empty string.
  _analytics->SendGameEvent(table.get(), A::GameAnalyticsMoment::Client_Start);
  // Offline mode is switched on before the room is created, so the test needs no server.
  raw->SetOfflineMode(true);
  ASSERT_TRUE(raw->CreateRoom("RO_offline_7", {}));
  raw->Service();
  _analytics->SendGameEvent(table.get(), A::GameAnalyticsMoment::Client_Start);
  ASSERT_EQ(_sink->Lines.size(), 2u);
  // RoomName is the last parameter, so the closing brace in the search text pins the entire value.
  EXPECT_NE(_sink->Lines[0].find("RoomName:string=null}"), std::string::npos) << _sink->Lines[0];
  EXPECT_NE(_sink->Lines[1].find("RoomName:string=\"RO_offline_7\"}"), std::string::npos) << _sink->Lines[1];
}

TEST_F(AnalyticsTest, InitRegistersTheFacadeAndSwitchesCollectionOn) {
  // Init already ran in SetUp, so the test begins with its results.
  EXPECT_EQ(BaseAnalyticsMaster::Instance, _analytics);
  EXPECT_EQ(_sink->Enabled, 1);
  // A layer below reaches it through the port.
  BaseAnalyticsMaster::Instance->SendBecameMasterEvent();
  EXPECT_EQ(_sink->Lines, std::vector<std::string>{"BecameMaster{}"});
  // Destroying the component must also clear the static pointer, or later callers would reach a
  // dead object. The fixture's own _analytics is left dangling from here on and is not used again.
  _runner.GetScene().Destroy(*_analytics);
  EXPECT_EQ(BaseAnalyticsMaster::Instance, nullptr);
}

// The file sink: one JSON object per line, whatever the texts hold, and bounded in size.
TEST(JsonLinesAnalyticsSink, WritesOneEscapedJsonObjectPerLineAndRotatesWhenLarge) {
  // The sink is given no path. It writes into the directory this object sets up, which must
  // therefore be created first.
  testing_support::TempDir dir;
  JsonLinesAnalyticsSink sink;
  // Holds a raw newline, quotes, a backslash, a control byte and two bytes that are never valid in
  // UTF-8. The space after \x01 matters: a hex escape takes in every hex digit that follows, so
  // "bad" would otherwise become part of it.
  const std::string hostile = std::string("line\nbreak \"quoted\" back\\slash \x01 bad utf8 \xff\xfe end");
  // One parameter of each form: text, whole number, fraction and a missing text.
  sink.LogEvent("Chat", {{"ChatMessage", hostile}, {"Count", std::int64_t{-7}}, {"Ratio", 0.5}, {"RoomName", std::nullopt}});
  sink.SetUserProperty("GoldCoins", "42");
  sink.LogEvent("ShareAppWithFriends", {});

  // The sink is still alive while the file is read, so each record must have reached the file by
  // the time its call returned.
  std::ifstream in(dir / "analytics.jsonl");
  std::vector<platform::Json> lines;
  // Splits on real newlines. If the newline inside the chat text were written unescaped, that
  // record would break into two pieces that do not parse as JSON.
  for (std::string text; std::getline(in, text);) lines.push_back(platform::Json::parse(text));
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0]["event"], "Chat");
  const auto& params = lines[0]["params"];
  // Parameters are stored as an array of objects, which keeps their order. Each object has the
  // name and one field called after the value's type.
  ASSERT_EQ(params.size(), 4u);
  EXPECT_EQ(params[0]["name"], "ChatMessage");
  // The first 33 bytes run through the newline, the quotes, the backslash and the control byte,
  // and must come back unchanged. The comparison stops before the invalid bytes, so their stored
  // form is left open.
  EXPECT_EQ(params[0]["string"].get<std::string>().substr(0, 33), hostile.substr(0, 33));
  EXPECT_EQ(params[1]["long"], -7);
  EXPECT_EQ(params[2]["double"], 0.5);
  // A missing text is written as an explicit null under "string", which keeps it apart from an
  // empty one.
  EXPECT_TRUE(params[3]["string"].is_null());
  EXPECT_EQ(lines[1]["userProperty"], "GoldCoins");
  EXPECT_EQ(lines[1]["value"], "42");
  EXPECT_TRUE(lines[2]["params"].empty());

  // A file at the cap is moved aside and a new one begins.
  std::filesystem::resize_file(dir / "analytics.jsonl", JsonLinesAnalyticsSink::MaxFileBytes);
  // The file was just stretched to exactly the cap, so this call shows that reaching the limit is
  // enough to trigger the move; it need not be exceeded.
  sink.LogEvent("Rate", {{"Rating", std::int64_t{5}}});
  // A size of exactly the cap means the old file was moved before the new event was written, with
  // nothing added to it.
  EXPECT_EQ(std::filesystem::file_size(dir / "analytics.jsonl.previous"), JsonLinesAnalyticsSink::MaxFileBytes);
  std::ifstream fresh(dir / "analytics.jsonl");
  std::string only;
  std::getline(fresh, only);
  EXPECT_EQ(platform::Json::parse(only)["event"], "Rate");
  // No second line exists, so the new file holds the latest event and nothing carried over from
  // the old one.
  EXPECT_FALSE(std::getline(fresh, only));
}
