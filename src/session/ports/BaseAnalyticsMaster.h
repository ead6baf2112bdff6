#pragma once
// The analytics facade, as every layer reports to it: one operation per kind of fact (a level-up, a coin
// spend, a game moment, a login step, an ad step); the facade turns it into the event names, parameter
// keys and value forms that the analytics service knows. Callers never build events themselves.
//
// Reach it through Instance, which the facade's Init sets; a null Instance means analytics are off and
// nothing is reported. Every operation here reports nothing: the game's facade (MavoAnalyticsMaster in
// src/services) implements them all, so a test double overrides only what it records.
//
// Every enumeration value that reaches an event or a property is sent as its member name, letter for
// letter as listed below (misspellings included: they are what the analytics data is keyed by).
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "core/EnumNames.h"
#include "session/ports/CurrencyTypes.h"
#include "session/ports/IDisconnectedAfter2UnplayedTurnsPopup.h"

class BaseGameData;

// The member lists of the enumerations, each written once and expanded into the enumeration and its
// name table, so the two cannot drift apart.
#define MAVO_ANALYTICS_PAGE_VIEW_TYPES(X)                                                                     \
  X(None) X(Splash) X(LoginMain) X(LoginWait) X(LoginEmailSignIn) X(LoginEmailSignUp) X(PasswordRecovery)      \
  X(PasswordRecoverySent) X(MainMenu) X(Avatar) X(Settings) X(Shop) X(Rules) X(About) X(RateUs) X(Lobby)       \
  X(CustomGame) X(PrivateGame) X(FriendsInvite) X(WaitForGameMasterAlone) X(WaitForGameMasterWithPlayers)      \
  X(WaitForGameSlave) X(WaitForGameInit) X(InGame) X(GuestPopupMenu) X(GuestPopupStore) X(NoMoneyPopup)        \
  X(Tournament) X(Highscores) X(AITournament) X(SinglePlayerSetup) X(MoreGames) X(GameStats)
#define MAVO_ANALYTICS_SCREEN_CLASSES(X) X(Menu) X(Game) X(Popup)
#define MAVO_ANALYTICS_SETTINGS(X) X(Sound) X(Vibrate) X(MarkTiles) X(Language) X(ShowPlayerOnlineState)
#define MAVO_ANALYTICS_GAME_TYPES(X)                                                                          \
  X(UnKnown) X(PlayNow) X(PrivateGame) X(Practice) X(CustomGame) X(PlayAgainMultiplayer) X(InvitationalGame)   \
  X(GenericCompetition) X(BestOf5Game) X(ScoreRushGame) X(PvPGame)
#define MAVO_ANALYTICS_UI_GAME_START_TYPES(X)                                                                 \
  X(PlayNow) X(SinglePlayer) X(JoinExisting) X(JoinEmpty) X(StartCustomGame) X(CreatePrivateGame)              \
  X(PlayAgainCustomOrPlayNow) X(CreateInvitationalGame) X(JoinInvitational) X(GenericCompetition)              \
  X(BestOf5Game) X(ScoreRushGame) X(PvPGame)
#define MAVO_ANALYTICS_LOGIN_EVENT_TYPES(X)                                                                   \
  X(LoginStarted) X(LoginSuccess) X(FailedToGetUserData) X(UserDataReceived) X(LoginFailure)                   \
  X(LogoutInitiated) X(FailFacebookNotConnected) X(AppInitiated) X(CollidingPrivateDatasFacebook)              \
  X(CollidingPrivateDatasPlatform) X(CollidingPrivateDatasApple) X(LoginSyncOptionGuest)                       \
  X(LoginSyncOptionFacebook) X(LoginSyncOptionPlatform) X(LoginSyncOptionApple) X(SyncOptionDontSync)
#define MAVO_ANALYTICS_UI_LOGIN_EVENT_TYPES(X)                                                                \
  X(FacebookLoginAvatar) X(FacebookLoginGuestPopup) X(EmailLoginGuestPopup) X(FacebookLoginInviteFriends)      \
  X(FacebookLoginPrivateGame) X(FacebookLoginTournament) X(FacebookLoginSignUpBonusPopup)
#define MAVO_ANALYTICS_APPLE_LOGIN_EVENT_TYPES(X)                                                             \
  X(AppleQuickLoginStart) X(AppleQuickLoginSuccess) X(AppleQuickLoginFailed) X(AppleLoginStart)                \
  X(AppleLoginSuccess) X(AppleLoginFailed) X(AppleDisconnect)
#define MAVO_ANALYTICS_GAME_MOMENTS(X)                                                                        \
  X(Master_Start) X(Master_End) X(Master_Human2AI) X(Client_Start) X(Client_Win) X(Client_Loss)                \
  X(Client_Leave) X(Final_Round)
#define MAVO_ANALYTICS_PRIVATE_GAME_EVENT_TYPES(X) X(InvitenSent) X(InviteAccepted) X(InviteAcceptUnavalible) X(InviteRejected)
#define MAVO_ANALYTICS_FORCE_UPDATE_EVENT_TYPES(X) X(CancelPressed) X(OKPressed)
#define MAVO_ANALYTICS_IN_GAME_MENU(X) X(MenuOpen) X(Sound) X(Vibrate) X(Pause) X(MarkTiles)
#define MAVO_ANALYTICS_AI_MOVE_EVENT_TYPES(X) X(NoShorterMoves) X(FoundShorterMove)
#define MAVO_ANALYTICS_USER_PROPERTIES(X) \
  X(Enviroment) X(GameVersion) X(BundleID) X(HasFacebookLogin) X(HasPlatformLogin) X(GoldCoins)
#define MAVO_ANALYTICS_RTDB_SYNC_STATUSES(X) X(RTDBSyncNotNeeded) X(RTDBSyncSuccess) X(RTDBSyncFail) X(RTDBSyncNotFound)
#define MAVO_ANALYTICS_AD_EVENT_TYPES(X)                                                                      \
  X(InterstitialStartLoad) X(InterstitialSuccessfullyLoaded) X(InterstitialFailedToLoad) X(InterstitialShow)   \
  X(InterstitialLoadTimedOut) X(RewardedStartLoad) X(RewardedSuccessfullyLoaded) X(RewardedFailedToLoad)       \
  X(RewardedShow) X(RewardedLoadTimedOut) X(RewardedCompleted) X(RewardedStoppedMidShow)                       \
  X(RewardedInterstitialStartLoad) X(RewardedInterstitialSuccessfullyLoaded)                                    \
  X(RewardedInterstitialFailedToLoad) X(RewardedInterstitialShow) X(RewardedInterstitialLoadTimedOut)          \
  X(RewardedInterstitialCompleted) X(RewardedInterstitialStoppedMidshow)
#define MAVO_ANALYTICS_DYNAMIC_ADS_SETTINGS_EVENT_TYPES(X) X(DynamicAdsSettingsReceived) X(DynamicAdsSettingsFailSafe)

#define MAVO_ANALYTICS_MEMBER(name) name,
#define MAVO_ANALYTICS_NAME(name) {E::name, #name},

class BaseAnalyticsMaster {
public:
  enum class PageViewType : std::int32_t { MAVO_ANALYTICS_PAGE_VIEW_TYPES(MAVO_ANALYTICS_MEMBER) };
  enum class ScreenClass : std::int32_t { MAVO_ANALYTICS_SCREEN_CLASSES(MAVO_ANALYTICS_MEMBER) };
  enum class SettingsScreenSettings : std::int32_t { MAVO_ANALYTICS_SETTINGS(MAVO_ANALYTICS_MEMBER) };
  enum class GameType : std::int32_t { MAVO_ANALYTICS_GAME_TYPES(MAVO_ANALYTICS_MEMBER) };
  enum class UIGameStartEventType : std::int32_t { MAVO_ANALYTICS_UI_GAME_START_TYPES(MAVO_ANALYTICS_MEMBER) };
  enum class LoginEventType : std::int32_t { MAVO_ANALYTICS_LOGIN_EVENT_TYPES(MAVO_ANALYTICS_MEMBER) };
  enum class UILoginEventType : std::int32_t { MAVO_ANALYTICS_UI_LOGIN_EVENT_TYPES(MAVO_ANALYTICS_MEMBER) };
  enum class AppleLoginEventType : std::int32_t { MAVO_ANALYTICS_APPLE_LOGIN_EVENT_TYPES(MAVO_ANALYTICS_MEMBER) };
  enum class GameAnalyticsMoment : std::int32_t { MAVO_ANALYTICS_GAME_MOMENTS(MAVO_ANALYTICS_MEMBER) };
  enum class PrivateGameEventType : std::int32_t { MAVO_ANALYTICS_PRIVATE_GAME_EVENT_TYPES(MAVO_ANALYTICS_MEMBER) };
  enum class ForceUpdateEventType : std::int32_t { MAVO_ANALYTICS_FORCE_UPDATE_EVENT_TYPES(MAVO_ANALYTICS_MEMBER) };
  enum class INGameMenuUI : std::int32_t { MAVO_ANALYTICS_IN_GAME_MENU(MAVO_ANALYTICS_MEMBER) };
  enum class AIMoveEventType : std::int32_t { MAVO_ANALYTICS_AI_MOVE_EVENT_TYPES(MAVO_ANALYTICS_MEMBER) };
  enum class UserProperties : std::int32_t { MAVO_ANALYTICS_USER_PROPERTIES(MAVO_ANALYTICS_MEMBER) };
  enum class RTBDSyncStatus : std::int32_t { MAVO_ANALYTICS_RTDB_SYNC_STATUSES(MAVO_ANALYTICS_MEMBER) };
  enum class AdAnalyticsEventType : std::int32_t { MAVO_ANALYTICS_AD_EVENT_TYPES(MAVO_ANALYTICS_MEMBER) };
  enum class DynamicAdsSettingsEventType : std::int32_t {
    MAVO_ANALYTICS_DYNAMIC_ADS_SETTINGS_EVENT_TYPES(MAVO_ANALYTICS_MEMBER)
  };
  // Kept by each shop product tile; no event reads it.
  enum class ShopProductClickedType : std::int32_t { Coin = 0, RewardedVideoAdShop = 2, RewardedVideoAdDailyBonus = 3 };
  // The source and spend kinds of coin changes (shared with the session and the player-data master).
  using CurrencySourceType = ::CurrencySourceType;
  using CurrencySpendType = ::CurrencySpendType;

  // One event parameter. Only the field that matches ParamType is sent.
  enum class ParamTypes : std::int32_t { String = 0, Long = 1, Double = 2 };
  struct AllAnalyticsParam {
    std::string ParamName;
    std::optional<std::string> ParamValStr;  // none: a text parameter without a value
    std::int64_t ParamValLong = 0;
    double ParamValDbl = 0;
    ParamTypes ParamType = ParamTypes::String;

    AllAnalyticsParam(std::string name, std::int64_t value)
        : ParamName(std::move(name)), ParamValLong(value), ParamType(ParamTypes::Long) {}
    AllAnalyticsParam(std::string name, std::string value)
        : ParamName(std::move(name)), ParamValStr(std::move(value)), ParamType(ParamTypes::String) {}
    AllAnalyticsParam(std::string name, const char* value) : AllAnalyticsParam(std::move(name), std::string(value)) {}
    AllAnalyticsParam(std::string name, std::optional<std::string> value)
        : ParamName(std::move(name)), ParamValStr(std::move(value)), ParamType(ParamTypes::String) {}
    AllAnalyticsParam(std::string name, double value)
        : ParamName(std::move(name)), ParamValDbl(value), ParamType(ParamTypes::Double) {}
  };

  // A debug event's value: a 32-bit float or a double goes out as a double, a 32-bit integer as a long,
  // anything else as its text ("True"/"False" for a truth value, decimal digits for a 64-bit integer).
  using DebugValue = std::variant<std::string, std::int32_t, std::int64_t, float, double, bool>;

  static inline BaseAnalyticsMaster* Instance = nullptr;

  virtual ~BaseAnalyticsMaster() = default;

  // Registers the facade as Instance and switches collection on. Called once by the start-up sequence.
  virtual void Init() {}
  // Whether a human won the game that has just ended (the host's state right after the ending move).
  virtual bool IsHumanVictoryLocal(const BaseGameData& /*gameData*/) { return false; }

  // The one sink: the event with its parameters in order (none: by name alone); then the crash-report
  // key "LastAnalytic" names it.
  virtual void LogEvent(const std::string& /*eventName*/, const std::vector<AllAnalyticsParam>& /*params*/) {}
  virtual void LogEvent(const std::string& /*eventName*/, const std::string& /*parameterName*/,
                        const std::string& /*parameterValue*/) {}
  virtual void SetUserProperty(UserProperties /*property*/, const std::string& /*value*/) {}
  virtual void SetUserProperty(const std::string& /*name*/, const std::string& /*value*/) {}
  // "screen_view" with "firebase_screen" and "firebase_screen_class".
  virtual void SetCurrentScreen(const std::string& /*screenName*/, const std::string& /*screenClass*/) {}

  // The event catalogue; each operation's event and parameters are in MavoAnalyticsMaster.cpp.
  virtual void SendSettingChangedEvent(SettingsScreenSettings /*setting*/, const std::string& /*value*/) {}
  virtual void SendLevelUpEvent(std::int32_t /*newLevel*/) {}
  // Nothing when the name equals the popup reported last; an empty name is a missing one (two missing
  // names count as equal).
  virtual void SendPopupEvent(const std::string& /*popupName*/) {}
  // Nothing when the page equals the page reported last; pages and popups are remembered apart.
  virtual void SendPageView(PageViewType /*page*/, ScreenClass /*screenClass*/) {}
  virtual void SendDisconnectedAfter2UnplayedTurnsScenario(DisconnectedAfter2UnplayedTurnsScenario /*scenario*/) {}
  virtual void SendShopFailedLoadingEvent() {}
  virtual void SendShopSuccessLoadingEvent() {}
  virtual void SendEarnedMoneyEvent(CurrencySourceType /*currencySourceType*/, std::int32_t /*currencyAmount*/) {}
  // "EndGameCurrencyHack": a reward asked for a second time.
  virtual void SendEndGameHackEvent(std::int32_t /*currencyAmount*/) {}
  virtual void SendShareAppEvent() {}
  virtual void SendSpendMoneyEvent(CurrencySpendType /*spendType*/, std::int32_t /*currencyAmount*/) {}
  // The game-start event of the kind last started from the user interface (nothing for other kinds).
  virtual void SendStartGameEvent() {}
  // The login event; the source and state are the member names of the login master's enumerations.
  virtual void SendLoginEvent(LoginEventType /*type*/, const std::string& /*sourceName*/,
                              const std::string& /*stateName*/) {}
  template <NamedEnum Source, NamedEnum State> void SendLoginEvent(LoginEventType type, Source source, State state) {
    SendLoginEvent(type, EnumToText(source), EnumToText(state));
  }
  virtual void SendRealtimeDatabaseSyncEvent(std::int32_t /*status*/) {}
  virtual void SendUILoginEvent(UILoginEventType /*type*/) {}
  virtual void SendBecameMasterEvent() {}
  // Also remembers the press time and the kind of game for the later game-start and entry-fee events.
  virtual void SendUIGameStartEvent(UIGameStartEventType /*type*/, std::int32_t /*gameValue*/, std::int32_t /*gameTime*/,
                                    std::int32_t /*matchmakingLevel*/) {}
  virtual void SendJoinInvitationalEvent() {}
  virtual void SendUIMenuEvent(INGameMenuUI /*menuUI*/, bool /*isOn*/) {}
  // An event with the state's players, "GameEventType" and "RoomName"; nothing for a null state.
  virtual void SendGameEvent(const BaseGameData* /*gameData*/, GameAnalyticsMoment /*moment*/) {}
  virtual void SendMaximizeGameOverPopupEvent() {}
  virtual void SendMinimizeGameOverPopupEvent() {}
  virtual void SendDailyBonusEvent(std::int32_t /*day*/) {}
  virtual void SendDisconnectionEvent(const std::string& /*disconnectionCause*/) {}
  // "UnspecifiedDebug" with one parameter per key ("UnspecifiedDebugNoParams" without keys); the action
  // itself goes only to the crash-report key "LastDebugEvent".
  virtual void SendDebugEvent(const std::string& /*debugAction*/, const std::vector<std::string>& /*paramsKeys*/,
                              const std::vector<DebugValue>& /*paramsVals*/) {}
  virtual void SendRateEvent(std::int32_t /*rating*/) {}
  virtual void SendPrivateGameEvent(PrivateGameEventType /*type*/, std::int32_t /*invitees*/) {}
  virtual void SendForceUpdateEvent(ForceUpdateEventType /*type*/) {}
  virtual void SendChatEvent(const std::string& /*messageKey*/, bool /*isAI*/) {}
  virtual void SendDeleteUserEvent() {}
  virtual void SendAIMoveSwapEvent(AIMoveEventType /*eventType*/, std::uint64_t /*bits*/, const BaseGameData& /*gameData*/) {}
  virtual void SendPlayerInfoChangedEvent(const std::string& /*fullName*/, const std::string& /*imageURL*/) {}
  virtual void SendSyncAccountEvent(bool /*requested*/) {}
  virtual void SendAppleLoginEvent(AppleLoginEventType /*type*/, const std::string& /*error*/) {}
  // "Advertisement"; the provider is the member name of the ad scheduler's network enumeration.
  virtual void SendAdEvent(const std::string& /*providerName*/, AdAnalyticsEventType /*event*/,
                           const std::string& /*adUnitID*/, const std::string& /*errorMessage*/) {}
  template <NamedEnum Provider>
  void SendAdEvent(Provider provider, AdAnalyticsEventType event, const std::string& adUnitID, const std::string& errorMessage) {
    SendAdEvent(EnumToText(provider), event, adUnitID, errorMessage);
  }
  virtual void SendDynamicAdsSettingsEvent(DynamicAdsSettingsEventType /*type*/) {}
};

#define MAVO_ANALYTICS_NAMES(Type, LIST)                                        \
  template <> struct EnumNames<BaseAnalyticsMaster::Type> {                     \
    using E = BaseAnalyticsMaster::Type;                                        \
    static constexpr EnumMember<E> Members[] = {LIST(MAVO_ANALYTICS_NAME)};     \
  };
MAVO_ANALYTICS_NAMES(PageViewType, MAVO_ANALYTICS_PAGE_VIEW_TYPES)
MAVO_ANALYTICS_NAMES(ScreenClass, MAVO_ANALYTICS_SCREEN_CLASSES)
MAVO_ANALYTICS_NAMES(SettingsScreenSettings, MAVO_ANALYTICS_SETTINGS)
MAVO_ANALYTICS_NAMES(GameType, MAVO_ANALYTICS_GAME_TYPES)
MAVO_ANALYTICS_NAMES(UIGameStartEventType, MAVO_ANALYTICS_UI_GAME_START_TYPES)
MAVO_ANALYTICS_NAMES(LoginEventType, MAVO_ANALYTICS_LOGIN_EVENT_TYPES)
MAVO_ANALYTICS_NAMES(UILoginEventType, MAVO_ANALYTICS_UI_LOGIN_EVENT_TYPES)
MAVO_ANALYTICS_NAMES(AppleLoginEventType, MAVO_ANALYTICS_APPLE_LOGIN_EVENT_TYPES)
MAVO_ANALYTICS_NAMES(GameAnalyticsMoment, MAVO_ANALYTICS_GAME_MOMENTS)
MAVO_ANALYTICS_NAMES(PrivateGameEventType, MAVO_ANALYTICS_PRIVATE_GAME_EVENT_TYPES)
MAVO_ANALYTICS_NAMES(ForceUpdateEventType, MAVO_ANALYTICS_FORCE_UPDATE_EVENT_TYPES)
MAVO_ANALYTICS_NAMES(INGameMenuUI, MAVO_ANALYTICS_IN_GAME_MENU)
MAVO_ANALYTICS_NAMES(AIMoveEventType, MAVO_ANALYTICS_AI_MOVE_EVENT_TYPES)
MAVO_ANALYTICS_NAMES(UserProperties, MAVO_ANALYTICS_USER_PROPERTIES)
MAVO_ANALYTICS_NAMES(RTBDSyncStatus, MAVO_ANALYTICS_RTDB_SYNC_STATUSES)
MAVO_ANALYTICS_NAMES(AdAnalyticsEventType, MAVO_ANALYTICS_AD_EVENT_TYPES)
MAVO_ANALYTICS_NAMES(DynamicAdsSettingsEventType, MAVO_ANALYTICS_DYNAMIC_ADS_SETTINGS_EVENT_TYPES)
#undef MAVO_ANALYTICS_NAMES

template <> struct EnumNames<BaseAnalyticsMaster::ShopProductClickedType> {
  using E = BaseAnalyticsMaster::ShopProductClickedType;
  static constexpr EnumMember<E> Members[] = {
      {E::Coin, "Coin"}, {E::RewardedVideoAdShop, "RewardedVideoAdShop"}, {E::RewardedVideoAdDailyBonus, "RewardedVideoAdDailyBonus"}};
};

#undef MAVO_ANALYTICS_MEMBER
#undef MAVO_ANALYTICS_NAME
#undef MAVO_ANALYTICS_PAGE_VIEW_TYPES
#undef MAVO_ANALYTICS_SCREEN_CLASSES
#undef MAVO_ANALYTICS_SETTINGS
#undef MAVO_ANALYTICS_GAME_TYPES
#undef MAVO_ANALYTICS_UI_GAME_START_TYPES
#undef MAVO_ANALYTICS_LOGIN_EVENT_TYPES
#undef MAVO_ANALYTICS_UI_LOGIN_EVENT_TYPES
#undef MAVO_ANALYTICS_APPLE_LOGIN_EVENT_TYPES
#undef MAVO_ANALYTICS_GAME_MOMENTS
#undef MAVO_ANALYTICS_PRIVATE_GAME_EVENT_TYPES
#undef MAVO_ANALYTICS_FORCE_UPDATE_EVENT_TYPES
#undef MAVO_ANALYTICS_IN_GAME_MENU
#undef MAVO_ANALYTICS_AI_MOVE_EVENT_TYPES
#undef MAVO_ANALYTICS_USER_PROPERTIES
#undef MAVO_ANALYTICS_RTDB_SYNC_STATUSES
#undef MAVO_ANALYTICS_AD_EVENT_TYPES
#undef MAVO_ANALYTICS_DYNAMIC_ADS_SETTINGS_EVENT_TYPES
