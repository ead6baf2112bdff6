#pragma once
// The game's analytics facade: the one door through which every subsystem reports to the app-analytics
// facility (named events with typed parameters, screen views, user properties). Every event also leaves
// a breadcrumb in the crash reports (the key "LastAnalytic"). Lower layers reach it through
// BaseAnalyticsMaster::Instance, which Init sets; the event names, parameter keys and value forms of
// each operation are fixed in the .cpp, letter for letter.
//
// The memories (last page, last popup, last game kind started from the user interface, the two times)
// live for the whole run and are never reset; they use the engine's game clock in 32-bit seconds.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "services/analytics/AnalyticsSink.h"
#include "session/ports/BaseAnalyticsMaster.h"

namespace InfrMultiplayer {
class BaseMultiplayerMaster;
}

class MavoAnalyticsMaster : public platform::Component, public BaseAnalyticsMaster {
public:
  // Scene references: the room session (asked for the room name) and where events go (none: the
  // JSON-lines file in the data folder, made at Init).
  InfrMultiplayer::BaseMultiplayerMaster* MultiplayerMasterRef = nullptr;
  std::shared_ptr<AnalyticsSink> SinkRef;

  ~MavoAnalyticsMaster() override;

  void Init() override;
  // True when a client of rank 0 (the highest total, as the game ranks them) is an active human.
  bool IsHumanVictoryLocal(const BaseGameData& gameData) override;

  void LogEvent(const std::string& eventName, const std::vector<AllAnalyticsParam>& params) override;
  void LogEvent(const std::string& eventName, const std::string& parameterName, const std::string& parameterValue) override;
  void SetUserProperty(UserProperties property, const std::string& value) override;
  void SetUserProperty(const std::string& name, const std::string& value) override;
  void SetCurrentScreen(const std::string& screenName, const std::string& screenClass) override;

  void SendSettingChangedEvent(SettingsScreenSettings setting, const std::string& value) override;
  void SendLevelUpEvent(std::int32_t newLevel) override;
  void SendPopupEvent(const std::string& popupName) override;
  void SendPageView(PageViewType page, ScreenClass screenClass) override;
  void SendDisconnectedAfter2UnplayedTurnsScenario(DisconnectedAfter2UnplayedTurnsScenario scenario) override;
  void SendShopFailedLoadingEvent() override;
  void SendShopSuccessLoadingEvent() override;
  void SendEarnedMoneyEvent(CurrencySourceType currencySourceType, std::int32_t currencyAmount) override;
  void SendEndGameHackEvent(std::int32_t currencyAmount) override;
  void SendShareAppEvent() override;
  void SendSpendMoneyEvent(CurrencySpendType spendType, std::int32_t currencyAmount) override;
  void SendStartGameEvent() override;
  using BaseAnalyticsMaster::SendLoginEvent;
  void SendLoginEvent(LoginEventType type, const std::string& sourceName, const std::string& stateName) override;
  void SendRealtimeDatabaseSyncEvent(std::int32_t status) override;
  void SendUILoginEvent(UILoginEventType type) override;
  void SendBecameMasterEvent() override;
  void SendUIGameStartEvent(UIGameStartEventType type, std::int32_t gameValue, std::int32_t gameTime,
                            std::int32_t matchmakingLevel) override;
  void SendJoinInvitationalEvent() override;
  void SendUIMenuEvent(INGameMenuUI menuUI, bool isOn) override;
  void SendGameEvent(const BaseGameData* gameData, GameAnalyticsMoment moment) override;
  void SendMaximizeGameOverPopupEvent() override;
  void SendMinimizeGameOverPopupEvent() override;
  void SendDailyBonusEvent(std::int32_t day) override;
  void SendDisconnectionEvent(const std::string& disconnectionCause) override;
  void SendDebugEvent(const std::string& debugAction, const std::vector<std::string>& paramsKeys,
                      const std::vector<DebugValue>& paramsVals) override;
  void SendRateEvent(std::int32_t rating) override;
  void SendPrivateGameEvent(PrivateGameEventType type, std::int32_t invitees) override;
  void SendForceUpdateEvent(ForceUpdateEventType type) override;
  void SendChatEvent(const std::string& messageKey, bool isAI) override;
  void SendDeleteUserEvent() override;
  void SendAIMoveSwapEvent(AIMoveEventType eventType, std::uint64_t bits, const BaseGameData& gameData) override;
  void SendPlayerInfoChangedEvent(const std::string& fullName, const std::string& imageURL) override;
  void SendSyncAccountEvent(bool requested) override;
  void SendAppleLoginEvent(AppleLoginEventType type, const std::string& error) override;
  using BaseAnalyticsMaster::SendAdEvent;
  void SendAdEvent(const std::string& providerName, AdAnalyticsEventType event, const std::string& adUnitID,
                   const std::string& errorMessage) override;
  void SendDynamicAdsSettingsEvent(DynamicAdsSettingsEventType type) override;

  // The five game parameters of the "Game" event: "PlayersType", "TotalPlayers", "TurnTimeIndex",
  // "GameValueIndex", "Humans".
  static std::vector<AllAnalyticsParam> PlayersFromGameData(const BaseGameData& gameData);

  // What the memories hold (for the start-up checks and tests).
  GameType LastKnownGameType() const { return _lastKnownGameType; }

protected:
  void Update() override;  // lets a batching sink send what is due
  void OnDestroy() override;

private:
  AnalyticsSink& Sink();
  float Now() const;  // game-clock seconds, 0 off an engine

  GameType _lastKnownGameType = GameType::UnKnown;
  PageViewType _lastScreen = PageViewType::None;
  std::string _lastPopupScreen;  // empty: none
  float _lastLoginEventTime = 0;
  float _timePressedPlayButton = 0;
};
