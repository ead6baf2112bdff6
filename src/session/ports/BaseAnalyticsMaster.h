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
template <> struct EnumNames<BaseAnalyticsMaster::AIMoveEventType> {
  using E = BaseAnalyticsMaster::AIMoveEventType;
  static constexpr EnumMember<E> Members[] = {{E::NoShorterMoves, "NoShorterMoves"}, {E::FoundShorterMove, "FoundShorterMove"}};
};
