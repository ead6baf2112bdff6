/*
 * Turns game happenings into named events with typed parameters and passes them to one sink,
 * created on first use when none is set. The Send methods go through LogEvent, which also records
 * the event name as a crash key. Some calls leave state for later ones: the last page and popup
 * suppress repeats, and the game-start UI event stores the press time and game type that the
 * start-game and entry-fee events read. Update flushes the sink, and Init publishes this object as
 * Instance.
 */
#include "services/analytics/MavoAnalyticsMaster.h"

#include <algorithm>
#include <stdexcept>
#include <type_traits>
#include <variant>

#include "core/BaseGameSettings.h"
#include "core/TranslateUtil.h"
#include "game/BaseGameClient.h"
#include "game/BaseGameData.h"
#include "game/MavoGameClient.h"
#include "platform/base/Log.h"
#include "platform/engine/Engine.h"
#include "services/analytics/BaseCrashlyticsHelper.h"
#include "session/BaseMultiplayerMaster.h"

using Param = BaseAnalyticsMaster::AllAnalyticsParam;

namespace {

template <NamedEnum E> std::string Name(E value) { return EnumToText(value); }

// Text form for flags sent as string parameters; IsHumanVictory in SendGameEvent is a long of 1 or
// 0 instead.
std::string TrueFalse(bool value) { return value ? "True" : "False"; }

// The parameter type widens 32-bit arguments to 64 bits before a Param constructor is chosen, so
// callers need no casts.
Param Long(std::string name, std::int64_t value) { return Param(std::move(name), value); }

Param Double(std::string name, double value) { return Param(std::move(name), value); }

}  // namespace

MavoAnalyticsMaster::~MavoAnalyticsMaster() {
  // Another master may have become Instance since Init; the comparison keeps this one from
  // clearing the other's pointer.
  if (Instance == this) Instance = nullptr;
}

void MavoAnalyticsMaster::OnDestroy() {
  if (Instance == this) Instance = nullptr;
}

void MavoAnalyticsMaster::Update() {
  // Tests SinkRef rather than calling Sink(), so a frame update does not create the default sink.
  if (SinkRef) SinkRef->Flush();
}

void MavoAnalyticsMaster::Init() {
  Instance = this;
  Sink().EnableCollection();
}

AnalyticsSink& MavoAnalyticsMaster::Sink() {
  // Creating the sink on demand lets events be logged before Init has run; without an assigned
  // sink they go to the local JSON lines file.
  if (!SinkRef) SinkRef = std::make_shared<JsonLinesAnalyticsSink>();
  return *SinkRef;
}

float MavoAnalyticsMaster::Now() const {
  const platform::Engine* engine = platform::Engine::Current();
  // Without a current engine the time reads 0, so an interval between two such readings is 0 as
  // well.
  return engine ? static_cast<float>(engine->GetClock().Time()) : 0.0f;
}

bool MavoAnalyticsMaster::IsHumanVictoryLocal(const BaseGameData& gameData) {
  // The host's state right after the ending move: each client's sheet already holds the last round.
  // Rank 0 is every client with the highest total, as the game ranks them for the rewards.
  auto total = [](const BaseGameClient& client) {
    const auto* mavo = dynamic_cast<const MavoGameClient*>(&client);
    // A client of another type counts as 0 points and still takes part in the comparison.
    return mavo ? mavo->TotalScore() : 0;
  };
  // Calling front() on an empty list would be undefined behaviour, so this test has to come first.
  if (gameData.Clients.empty()) return false;
  // Starting from a real total rather than 0 keeps the maximum right even for negative totals: -5
  // and -2 would give -2.
  int best = total(*gameData.Clients.front());
  for (const auto& client : gameData.Clients) best = std::max(best, total(*client));
  // A tie for the top counts as a human victory if one of the tied clients is an active human.
  // Totals of 120, 120 and 90 with only the second client human give true; with only the third
  // human they give false.
  return std::any_of(gameData.Clients.begin(), gameData.Clients.end(), [&](const auto& client) {
    return total(*client) == best && client->ActivityState == BaseGameClient::ClientState::ActiveHuman;
  });
}

// --- The sink ------------------------------------------------------------------------------------------

void MavoAnalyticsMaster::LogEvent(const std::string& eventName, const std::vector<AllAnalyticsParam>& params) {
  Sink().LogEvent(eventName, params);
  // Set after the sink call, so the key names the last event whose sink call returned.
  BaseCrashlyticsHelper::SetCrashlyticsKey("LastAnalytic", eventName);
}

void MavoAnalyticsMaster::LogEvent(const std::string& eventName, const std::string& parameterName,
                                   const std::string& parameterValue) {
  LogEvent(eventName, {Param(parameterName, parameterValue)});
}

void MavoAnalyticsMaster::SetUserProperty(UserProperties property, const std::string& value) {
  SetUserProperty(Name(property), value);
}

void MavoAnalyticsMaster::SetUserProperty(const std::string& name, const std::string& value) {
  Sink().SetUserProperty(name, value);
}

void MavoAnalyticsMaster::SetCurrentScreen(const std::string& screenName, const std::string& screenClass) {
  LogEvent("screen_view", {Param("firebase_screen", screenName), Param("firebase_screen_class", screenClass)});
}

// --- Screens -------------------------------------------------------------------------------------------

void MavoAnalyticsMaster::SendPageView(PageViewType page, ScreenClass screenClass) {
  try {
    // Only a change of page is sent: the pages A, A, B, A give three events. The screen class is
    // not compared, so the same page with another class is also skipped.
    if (page == _lastScreen) return;
    const std::string_view pageName = EnumToName(page);
    const std::string_view className = EnumToName(screenClass);
    // An empty name marks a value outside its enum. The throw lands in the catch below, so nothing
    // is sent and _lastScreen keeps its value.
    if (pageName.empty() || className.empty()) throw std::invalid_argument("a page or screen class that is no member");
    SetCurrentScreen(std::string(pageName), std::string(className));
    // Stored only after the send, so a page whose send threw is not taken for a repeat next time.
    _lastScreen = page;
  } catch (const std::exception& error) {
    platform::Log::Error("SendPageView error: ", error.what());
  }
}

void MavoAnalyticsMaster::SendPopupEvent(const std::string& popupName) {
  try {
    // SendPageView does not reset _lastPopupScreen, so the same popup opened twice in a row is
    // reported once even when a page view lies between.
    if (popupName == _lastPopupScreen) return;
    if (popupName.empty()) throw std::invalid_argument("the popup has no name");
    SetCurrentScreen(popupName, Name(ScreenClass::Popup));
    // One popup gives two events, the general screen view and then this one, which is the name
    // left in the "LastAnalytic" crash key.
    LogEvent("PopupView", {Param("PopupName", popupName)});
    _lastPopupScreen = popupName;
  } catch (const std::exception& error) {
    platform::Log::Error("SendPopupEvent error: ", error.what());
  }
}

// --- The event catalogue -------------------------------------------------------------------------------

void MavoAnalyticsMaster::SendSettingChangedEvent(SettingsScreenSettings setting, const std::string& value) {
  // The setting's name serves as the parameter name, so different settings arrive as different
  // parameters of one event.
  LogEvent("SettingPressed", {Param(Name(setting), value)});
}

void MavoAnalyticsMaster::SendLevelUpEvent(std::int32_t newLevel) { LogEvent("LevelUp", {Long("Level", newLevel)}); }

void MavoAnalyticsMaster::SendDisconnectedAfter2UnplayedTurnsScenario(DisconnectedAfter2UnplayedTurnsScenario scenario) {
  LogEvent("DisconnectedAfter2UnplayedTurns", {Param("Scenario", Name(scenario))});
}

void MavoAnalyticsMaster::SendShopFailedLoadingEvent() { LogEvent("ShopLoadFailed", {}); }

void MavoAnalyticsMaster::SendShopSuccessLoadingEvent() { LogEvent("ShopLoadSuccess", {}); }

void MavoAnalyticsMaster::SendEarnedMoneyEvent(CurrencySourceType currencySourceType, std::int32_t currencyAmount) {
  LogEvent("earn_virtual_currency",
           {Param("CurrencySourceType", Name(currencySourceType)), Long("CurrencyAmount", currencyAmount)});
}

void MavoAnalyticsMaster::SendEndGameHackEvent(std::int32_t currencyAmount) {
  LogEvent("EndGameCurrencyHack", {Long("CurrencyAmount", currencyAmount)});
}

void MavoAnalyticsMaster::SendShareAppEvent() { LogEvent("ShareAppWithFriends", {}); }

void MavoAnalyticsMaster::SendSpendMoneyEvent(CurrencySpendType spendType, std::int32_t currencyAmount) {
  std::vector<Param> params{Param("CurrencySpendType", Name(spendType)), Long("CurrencyAmount", currencyAmount)};
  // The game type comes from the latest SendUIGameStartEvent, so that call has to precede the
  // entry fee for the label to match the game.
  if (spendType == CurrencySpendType::GameEntryFee) params.emplace_back("GameType", Name(_lastKnownGameType));
  LogEvent("spend_virtual_currency", params);
}

void MavoAnalyticsMaster::SendStartGameEvent() {
  const char* eventName = nullptr;
  switch (_lastKnownGameType) {
    case GameType::PlayNow: eventName = "StartGamePlayNow"; break;
    case GameType::PrivateGame: eventName = "StartGamePrivateGame"; break;
    case GameType::Practice: eventName = "StartGameSinglePlayer"; break;
    case GameType::CustomGame: eventName = "StartGameCustomGame"; break;
    case GameType::PlayAgainMultiplayer: eventName = "StartGamePlayAgain"; break;
    case GameType::InvitationalGame: eventName = "StartGameInvitational"; break;
    // Types without a start event of their own, such as BestOf5Game, PvPGame and UnKnown, send
    // nothing.
    default: return;
  }
  // Seconds since the latest SendUIGameStartEvent: a press at 100.0 and a start at 103.5 give 3.5.
  // The press time is not cleared, so another start without a new press measures from the same
  // moment.
  LogEvent(eventName, {Double("TimeSincePressedPlay", static_cast<double>(Now() - _timePressedPlayButton))});
}

void MavoAnalyticsMaster::SendLoginEvent(LoginEventType type, const std::string& sourceName, const std::string& stateName) {
  // Read once, so the reported gap ends exactly where the next one begins: login events at 10, 12
  // and 15 seconds report 2 for the second and 3 for the third.
  const float now = Now();
  LogEvent("login", {Param("EventType", Name(type)), Param("LoginSource", sourceName), Param("LoginState", stateName),
                     Double("TimeSinceLastEvent", static_cast<double>(now - _lastLoginEventTime))});
  _lastLoginEventTime = now;
}

void MavoAnalyticsMaster::SendRealtimeDatabaseSyncEvent(std::int32_t status) {
  LogEvent("NewUserEvent", {Param("RTDBSyncStatus", Name(static_cast<RTBDSyncStatus>(status)))});
}

void MavoAnalyticsMaster::SendUILoginEvent(UILoginEventType type) { LogEvent("LoginUI", {Param("LoginSource", Name(type))}); }

void MavoAnalyticsMaster::SendBecameMasterEvent() { LogEvent("BecameMaster", {}); }

void MavoAnalyticsMaster::SendUIGameStartEvent(UIGameStartEventType type, std::int32_t gameValue, std::int32_t gameTime,
                                               std::int32_t matchmakingLevel) {
  LogEvent("GameStartUI", {Param("GameStartType", Name(type)), Long("GameValue", gameValue), Long("GameTime", gameTime),
                           Long("MatchmakingLevel", matchmakingLevel)});
  // Begins the interval that SendStartGameEvent reports; a further press overwrites it.
  _timePressedPlayButton = Now();
  using U = UIGameStartEventType;
  // Folds the finer start types into game types: joining an existing game, joining an empty one
  // and starting a custom game all become CustomGame. A start type added to the enum needs a case
  // here, and its game type needs one in SendStartGameEvent if its start is to be reported.
  switch (type) {
    case U::PlayNow: _lastKnownGameType = GameType::PlayNow; break;
    case U::SinglePlayer: _lastKnownGameType = GameType::Practice; break;
    case U::JoinExisting:
    case U::JoinEmpty:
    case U::StartCustomGame: _lastKnownGameType = GameType::CustomGame; break;
    case U::CreatePrivateGame: _lastKnownGameType = GameType::PrivateGame; break;
    case U::PlayAgainCustomOrPlayNow: _lastKnownGameType = GameType::PlayAgainMultiplayer; break;
    case U::CreateInvitationalGame:
    case U::JoinInvitational: _lastKnownGameType = GameType::InvitationalGame; break;
    case U::GenericCompetition: _lastKnownGameType = GameType::GenericCompetition; break;
    case U::BestOf5Game: _lastKnownGameType = GameType::BestOf5Game; break;
    case U::ScoreRushGame: _lastKnownGameType = GameType::ScoreRushGame; break;
    case U::PvPGame: _lastKnownGameType = GameType::PvPGame; break;
    // Overwrites the previous type, so an unlisted start is not reported under the game before it.
    default: _lastKnownGameType = GameType::UnKnown; break;
  }
}

void MavoAnalyticsMaster::SendJoinInvitationalEvent() { LogEvent("JoinInvitational", {}); }

void MavoAnalyticsMaster::SendUIMenuEvent(INGameMenuUI menuUI, bool isOn) {
  LogEvent("InGameMenu", {Param("MenuEvent", Name(menuUI)), Param("IsOn", TrueFalse(isOn))});
}

std::vector<Param> MavoAnalyticsMaster::PlayersFromGameData(const BaseGameData& gameData) {
  using Players = BaseGameData::GamePlayersType;
  std::int64_t humans = 0;
  // Private and invitational games count every client as human, whatever its activity state.
  // Multiplayer counts active humans only, so four clients with one in another state give 3.
  // Single gives 1 regardless of the client count, and a value outside these cases leaves 0.
  switch (gameData.PlayersType) {
    case Players::Private:
    case Players::Invitational: humans = static_cast<std::int64_t>(gameData.Clients.size()); break;
    case Players::Multiplayer:
      humans = std::count_if(gameData.Clients.begin(), gameData.Clients.end(), [](const auto& client) {
        return client->ActivityState == BaseGameClient::ClientState::ActiveHuman;
      });
      break;
    case Players::Single: humans = 1; break;
  }
  return {Param("PlayersType", Name(gameData.PlayersType)),
          Long("TotalPlayers", static_cast<std::int64_t>(gameData.Clients.size())),
          Long("TurnTimeIndex", gameData.TurnTimeIndex), Long("GameValueIndex", gameData.GameValueIndex),
          Long("Humans", humans)};
}

void MavoAnalyticsMaster::SendGameEvent(const BaseGameData* gameData, GameAnalyticsMoment moment) {
  if (!gameData) return;
  // The totals are compared only at Master_End. At other moments IsHumanVictory goes out as 0,
  // which then does not mean that the humans lost.
  const bool humanVictory = moment == GameAnalyticsMoment::Master_End && IsHumanVictoryLocal(*gameData);
  std::optional<std::string> roomName;
  // Without a multiplayer master the name stays unset, but the RoomName parameter is still added
  // below, without a value.
  if (MultiplayerMasterRef) roomName = MultiplayerMasterRef->GetRoomName();
  std::vector<Param> params = PlayersFromGameData(*gameData);
  params.emplace_back("GameEventType", Name(moment));
  params.push_back(Long("IsHumanVictory", humanVictory ? 1 : 0));
  params.emplace_back("RoomName", roomName);
  LogEvent("Game", params);
}

void MavoAnalyticsMaster::SendMaximizeGameOverPopupEvent() {
  // Minimising and maximising share one event name; the value tells them apart, 0 here and 1 for
  // minimising.
  LogEvent("GameOverPopupMinimize", {Long("SetMinimizeState", 0)});
}

void MavoAnalyticsMaster::SendMinimizeGameOverPopupEvent() {
  LogEvent("GameOverPopupMinimize", {Long("SetMinimizeState", 1)});
}

void MavoAnalyticsMaster::SendDailyBonusEvent(std::int32_t day) { LogEvent("DailyBonusTaken", {Long("Day", day)}); }

void MavoAnalyticsMaster::SendDisconnectionEvent(const std::string& disconnectionCause) {
  LogEvent("Disconnection", {Param("DisconnectionCause", disconnectionCause)});
}

void MavoAnalyticsMaster::SendDebugEvent(const std::string& debugAction, const std::vector<std::string>& paramsKeys,
                                         const std::vector<DebugValue>& paramsVals) {
  // Without keys the values are ignored. Neither event carries debugAction, which goes to the
  // crash key at the end.
  if (paramsKeys.empty()) {
    LogEvent("UnspecifiedDebugNoParams", {});
  } else {
    if (paramsVals.size() < paramsKeys.size())
      platform::Log::Warning("SendDebugEvent ", debugAction, ": ", paramsKeys.size(), " keys but ", paramsVals.size(),
                             " values; the missing ones are sent empty");
    std::vector<Param> params;
    // The keys set the length: three keys with two values give two real parameters and an empty
    // text, while two keys with three values ignore the third value.
    for (std::size_t i = 0; i < paramsKeys.size(); ++i) {
      const std::string& key = paramsKeys[i];
      if (i >= paramsVals.size()) {
        params.emplace_back(key, std::string());
        continue;
      }
      params.push_back(std::visit(
          [&](const auto& value) -> Param {
            using V = std::decay_t<decltype(value)>;
            // The value's static type picks the parameter type: an int32 5 is sent as a long, but
            // an int64 5 as the text "5". An alternative added to the variant falls to the last
            // branch, where Param must accept it directly.
            if constexpr (std::is_same_v<V, float> || std::is_same_v<V, double>) return Double(key, value);
            else if constexpr (std::is_same_v<V, std::int32_t>) return Long(key, value);
            else if constexpr (std::is_same_v<V, bool>) return Param(key, TrueFalse(value));
            else if constexpr (std::is_same_v<V, std::int64_t>) return Param(key, std::to_string(value));
            else return Param(key, value);
          },
          paramsVals[i]));
    }
    LogEvent("UnspecifiedDebug", params);
  }
  // LogEvent has just set "LastAnalytic" to one of the two general debug names; this separate key
  // keeps the specific action.
  BaseCrashlyticsHelper::SetCrashlyticsKey("LastDebugEvent", debugAction);
}

void MavoAnalyticsMaster::SendRateEvent(std::int32_t rating) { LogEvent("Rate", {Long("Rating", rating)}); }

void MavoAnalyticsMaster::SendPrivateGameEvent(PrivateGameEventType type, std::int32_t invitees) {
  std::vector<Param> params{Param("Action", Name(type))};
  // Zero or a negative count means no number to report, and the parameter is left out.
  if (invitees > 0) params.push_back(Long("Invitees", invitees));
  LogEvent("PrivateGame", params);
}

void MavoAnalyticsMaster::SendForceUpdateEvent(ForceUpdateEventType type) {
  LogEvent("ForceUpdate", {Param("ForceUpdateAction", Name(type))});
}

void MavoAnalyticsMaster::SendChatEvent(const std::string& messageKey, bool isAI) {
  std::string language;
  // Without a settings instance the Language parameter is still sent, as an empty text.
  if (BaseGameSettings::Instance) language = Name(BaseGameSettings::Instance->Language());
  LogEvent("Chat", {Param("ChatMessage", messageKey), Param("IsAI", TrueFalse(isAI)), Param("Language", language)});
}

void MavoAnalyticsMaster::SendDeleteUserEvent() { LogEvent("DeleteUserConfirmed", {}); }

void MavoAnalyticsMaster::SendAIMoveSwapEvent(AIMoveEventType eventType, std::uint64_t bits, const BaseGameData& gameData) {
  // The bits are converted to their numeric value, so binary 101 goes out as 5.0. A double holds
  // every integer exactly only up to 2^53.
  LogEvent("AIMoveSwapEvent", {Param("EventType", Name(eventType)), Double("MoveBinaryRepresentation", static_cast<double>(bits)),
                               Param("PlayersType", Name(gameData.PlayersType)), Long("TurnTimeIndex", gameData.TurnTimeIndex)});
}

void MavoAnalyticsMaster::SendPlayerInfoChangedEvent(const std::string& fullName, const std::string& imageURL) {
  LogEvent("PlayerInfoChangedEvent", {Param("ImageURL", imageURL), Param("PlayerName", fullName)});
}

void MavoAnalyticsMaster::SendSyncAccountEvent(bool requested) {
  // False sends nothing at all, so the event needs no parameter to tell the two cases apart.
  if (requested) LogEvent("SyncAccountEvent", {});
}

void MavoAnalyticsMaster::SendAppleLoginEvent(AppleLoginEventType type, const std::string& error) {
  std::vector<Param> params{Param("EventType", Name(type))};
  // An empty error leaves the parameter out, so its presence marks a failure text.
  if (!error.empty()) params.emplace_back("Error", error);
  LogEvent("AppleLogin", params);
}

void MavoAnalyticsMaster::SendAdEvent(const std::string& providerName, AdAnalyticsEventType event,
                                      const std::string& adUnitID, const std::string& errorMessage) {
  std::vector<Param> params{Param("Provider", providerName), Param("EventType", Name(event))};
  // Only AdUnitID depends on having a value; ErrorMessage follows in every ad event, even when
  // empty.
  if (!adUnitID.empty()) params.emplace_back("AdUnitID", adUnitID);
  params.emplace_back("ErrorMessage", errorMessage);
  LogEvent("Advertisement", params);
}

void MavoAnalyticsMaster::SendDynamicAdsSettingsEvent(DynamicAdsSettingsEventType type) {
  LogEvent("DynamicAdsSettingsEvent", {Param("EventType", Name(type))});
}
