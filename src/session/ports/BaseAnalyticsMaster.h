#pragma once
// The analytics facade as the game session reports to it. Session code reaches it through Instance; a
// null Instance means analytics are off and nothing is reported.
#include <cstdint>
#include <string>
#include <vector>

#include "core/EnumNames.h"
#include "session/ports/CurrencyTypes.h"
#include "session/ports/IDisconnectedAfter2UnplayedTurnsPopup.h"

class BaseGameData;

class BaseAnalyticsMaster {
public:
  enum class GameAnalyticsMoment : std::int32_t {
    Master_Start = 0,
    Master_End = 1,
    Master_Human2AI = 2,
    Client_Start = 3,
    Client_Win = 4,
    Client_Loss = 5,
    Client_Leave = 6,
    Final_Round = 7
  };
  enum class AIMoveEventType : std::int32_t { NoShorterMoves = 0, FoundShorterMove = 1 };
  enum class ForceUpdateEventType : std::int32_t { CancelPressed = 0, OKPressed = 1 };
  // The screens reported as screen views.
  enum class PageViewType : std::int32_t {
    None = 0, Splash = 1, LoginMain = 2, LoginWait = 3, LoginEmailSignIn = 4, LoginEmailSignUp = 5,
    PasswordRecovery = 6, PasswordRecoverySent = 7, MainMenu = 8, Avatar = 9, Settings = 10, Shop = 11, Rules = 12,
    About = 13, RateUs = 14, Lobby = 15, CustomGame = 16, PrivateGame = 17, FriendsInvite = 18,
    WaitForGameMasterAlone = 19, WaitForGameMasterWithPlayers = 20, WaitForGameSlave = 21, WaitForGameInit = 22,
    InGame = 23, GuestPopupMenu = 24, GuestPopupStore = 25, NoMoneyPopup = 26, Tournament = 27, Highscores = 28,
    AITournament = 29, SinglePlayerSetup = 30, MoreGames = 31, GameStats = 32
  };
  enum class ScreenClass : std::int32_t { Menu = 0, Game = 1, Popup = 2 };

  static inline BaseAnalyticsMaster* Instance = nullptr;

  virtual ~BaseAnalyticsMaster() = default;

  // An event with the state's players, "GameEventType" and "RoomName"; nothing for a null state.
  virtual void SendGameEvent(const BaseGameData* gameData, GameAnalyticsMoment moment) = 0;
  virtual void SendStartGameEvent() = 0;
  virtual void SendBecameMasterEvent() = 0;
  virtual void SendAIMoveSwapEvent(AIMoveEventType eventType, std::uint32_t bits, const BaseGameData& gameData) = 0;
  // "UnspecifiedDebug" with one text parameter per key ("UnspecifiedDebugNoParams" without keys).
  virtual void SendDebugEvent(const std::string& debugAction, const std::vector<std::string>& paramsKeys,
                              const std::vector<std::string>& paramsVals) = 0;
  virtual void SendDisconnectionEvent(const std::string& disconnectionCause) = 0;
  // "EndGameCurrencyHack": a reward asked for a second time.
  virtual void SendEndGameHackEvent(std::int32_t currencyAmount) = 0;
  virtual void SendEarnedMoneyEvent(CurrencySourceType currencySourceType, std::int32_t currencyAmount) = 0;
  virtual void SendChatEvent(const std::string& messageKey, bool isAI) = 0;

  // Reports of the popups; an implementation that does not report them may leave them as they are.
  // A popup view opened ("PopupView" with "PopupName"); a repeat of the last name is not reported.
  virtual void SendPopupEvent(const std::string& /*popupName*/) {}
  // "ForceUpdate" with "ForceUpdateAction" = the type's member name.
  virtual void SendForceUpdateEvent(ForceUpdateEventType /*type*/) {}
  // "DisconnectedAfter2UnplayedTurns" with "Scenario" = the scenario's member name.
  virtual void SendDisconnectedAfter2UnplayedTurnsScenario(DisconnectedAfter2UnplayedTurnsScenario /*scenario*/) {}

  // Reports of the menu screens, in the same way.
  // A screen view named after the page, with the screen class; a repeat of the last page is not reported.
  virtual void SendPageView(PageViewType /*page*/, ScreenClass /*screenClass*/) {}
  // "ShareAppWithFriends".
  virtual void SendShareAppEvent() {}
  // "Rate" with "Rating" = the number of stars.
  virtual void SendRateEvent(std::int32_t /*rating*/) {}

  // Reports of the flow controller, in the same way.
  // "LevelUp" with the level reached.
  virtual void SendLevelUpEvent(std::int32_t /*level*/) {}
};

template <> struct EnumNames<BaseAnalyticsMaster::GameAnalyticsMoment> {
  using E = BaseAnalyticsMaster::GameAnalyticsMoment;
  static constexpr EnumMember<E> Members[] = {{E::Master_Start, "Master_Start"},   {E::Master_End, "Master_End"},
                                              {E::Master_Human2AI, "Master_Human2AI"}, {E::Client_Start, "Client_Start"},
                                              {E::Client_Win, "Client_Win"},       {E::Client_Loss, "Client_Loss"},
                                              {E::Client_Leave, "Client_Leave"},   {E::Final_Round, "Final_Round"}};
};
template <> struct EnumNames<BaseAnalyticsMaster::ForceUpdateEventType> {
  using E = BaseAnalyticsMaster::ForceUpdateEventType;
  static constexpr EnumMember<E> Members[] = {{E::CancelPressed, "CancelPressed"}, {E::OKPressed, "OKPressed"}};
};
template <> struct EnumNames<BaseAnalyticsMaster::PageViewType> {
  using E = BaseAnalyticsMaster::PageViewType;
  static constexpr EnumMember<E> Members[] = {
      {E::None, "None"}, {E::Splash, "Splash"}, {E::LoginMain, "LoginMain"}, {E::LoginWait, "LoginWait"},
      {E::LoginEmailSignIn, "LoginEmailSignIn"}, {E::LoginEmailSignUp, "LoginEmailSignUp"},
      {E::PasswordRecovery, "PasswordRecovery"}, {E::PasswordRecoverySent, "PasswordRecoverySent"},
      {E::MainMenu, "MainMenu"}, {E::Avatar, "Avatar"}, {E::Settings, "Settings"}, {E::Shop, "Shop"},
      {E::Rules, "Rules"}, {E::About, "About"}, {E::RateUs, "RateUs"}, {E::Lobby, "Lobby"},
      {E::CustomGame, "CustomGame"}, {E::PrivateGame, "PrivateGame"}, {E::FriendsInvite, "FriendsInvite"},
      {E::WaitForGameMasterAlone, "WaitForGameMasterAlone"},
      {E::WaitForGameMasterWithPlayers, "WaitForGameMasterWithPlayers"}, {E::WaitForGameSlave, "WaitForGameSlave"},
      {E::WaitForGameInit, "WaitForGameInit"}, {E::InGame, "InGame"}, {E::GuestPopupMenu, "GuestPopupMenu"},
      {E::GuestPopupStore, "GuestPopupStore"}, {E::NoMoneyPopup, "NoMoneyPopup"}, {E::Tournament, "Tournament"},
      {E::Highscores, "Highscores"}, {E::AITournament, "AITournament"}, {E::SinglePlayerSetup, "SinglePlayerSetup"},
      {E::MoreGames, "MoreGames"}, {E::GameStats, "GameStats"}};
};
template <> struct EnumNames<BaseAnalyticsMaster::ScreenClass> {
  using E = BaseAnalyticsMaster::ScreenClass;
  static constexpr EnumMember<E> Members[] = {{E::Menu, "Menu"}, {E::Game, "Game"}, {E::Popup, "Popup"}};
};
template <> struct EnumNames<BaseAnalyticsMaster::AIMoveEventType> {
  using E = BaseAnalyticsMaster::AIMoveEventType;
  static constexpr EnumMember<E> Members[] = {{E::NoShorterMoves, "NoShorterMoves"}, {E::FoundShorterMove, "FoundShorterMove"}};
};
