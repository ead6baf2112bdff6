#pragma once
// Online games end to end: a room service (the in-process loopback server with its manual clock, or
// mavo-realtime's server library on a free loopback port) and headless game stations, each a whole
// session stack on its own engine and manual clock: room session, connectivity switch, host,
// computer player, rules and player client, with recording stand-ins for the views and a small
// stand-in for the flow controller (play now, leave, network errors, re-entry at start-up).
// Humans play their own turns with the first move the rules accept.
//
// The in-game id, the settings instance and the preference store are process-wide; each station
// installs its own before it runs (Station::Use).
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/MavoGameSettings.h"
#include "core/MavoLocalStorage.h"
#include "core/NonHumanPlayerInfoGenerator.h"
#include "game/GameTestSupport.h"
#include "game/MavoGameData.h"
#include "game/MavoGameDataManipulator.h"
#include "game/tutorial/MavoAIWrapper.h"
#include "platform/crypto/RandomSource.h"
#include "platform/engine/HeadlessRunner.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/realtime/LoopbackServer.h"
#include "platform/realtime/NetworkClient.h"
#include "servers/realtime/RealtimeServer.h"
#include "session/ConnectivityMaster.h"
#include "session/MavoMasterClient.h"
#include "session/MavoMultiplayerMaster.h"
#include "session/MavoSlaveClient.h"
#include "session/ports/BaseAnalyticsMaster.h"
#include "session/ports/IPopupManager.h"
#include "session/ports/IProfileStripView.h"
#include "session/ports/DatabaseMaster.h"
#include "session/ports/IDisconnectedAfter2UnplayedTurnsPopup.h"
#include "session/ports/IMavoGameView2D.h"
#include "session/ports/IMavoGameView3D.h"
#include "session/ports/INoInternetInGamePopupView.h"
#include "session/ports/PlayerData.h"
#include "session/ports/IRateUsView.h"
#include "support/TempDir.h"

namespace e2e {

enum class ServiceKind { Loopback, Network };
const char* ToString(ServiceKind kind);

// ---- stand-ins of the views and services a station's player client talks to --------------------------

class View2D : public IMavoGameView2D {
public:
  void SetLastKnownGameData(std::shared_ptr<const BaseGameData>, const std::string&) override {}
  platform::Routine ArrangeFromGameData(std::shared_ptr<const BaseGameData>, std::shared_ptr<const BaseGameData>,
                                        std::shared_ptr<const BaseGameDataComparer>, std::string) override;
  void SetTimer(float, bool) override {}
  void PauseTimer() override {}
  void ShowScreen(GameScreenName, std::int32_t) override {}
  bool SetPreGameScreen(const BaseGameData&, const BaseGameDataComparer&) override { return false; }
  void SetGameScreen(const BaseGameData&, const BaseGameDataComparer&, const std::string&) override {}
  void SetPlayers(const BaseGameData&, const BaseGameData&, const BaseGameDataComparer&, const std::string&) override {}
  void SetRoundOver(const BaseGameData&, const BaseGameDataComparer&, const std::string&, const PlayerData*, bool,
                    const std::optional<std::vector<std::string>>&) override {}
  void SetRoundOverControls(const BaseGameData&, const BaseGameData&, const BaseGameDataComparer&, const std::string&,
                            const PlayerData*, bool) override {}
  void SetPauseEnabled(bool) override {}
  void SetGameValue(std::int32_t) override {}
  void PlayAgainPressedByClient(const BaseGameClient&) override {}
  void ResetGameView2D(bool) override {}
  void LeaveGameConfirmed() override {}
  void IllegalMove() override { ++IllegalMoves; }
  void PrivateGameCreated(const PrivateSingleGameData&) override {}
  int IllegalMoves = 0;
};

class View3D : public IMavoGameView3D {
public:
  void SetLastKnownGameData(std::shared_ptr<const BaseGameData>, const std::string&) override {}
  platform::Routine ArrangeFromGameData(std::shared_ptr<const BaseGameData>, std::shared_ptr<const BaseGameData>,
                                        std::shared_ptr<const BaseGameDataComparer>, std::string) override;
  void SetGameScreen(const BaseGameData&, const BaseGameDataComparer&, const std::string&) override {}
  void HideColorSelector(std::int32_t) override {}
  void ColorSelectorPopped() override {}
};

class Database : public DatabaseMaster {
public:
  PlayerData Record;
  int Charges = 0;
  int Rewards = 0;
  const PlayerData* Player() const override { return &Record; }
  void ModifyCoins(std::int32_t offset, CurrencySpendType, CurrencySourceType) override;
  void ModifyXPScoreAndCoins(std::int32_t, std::int32_t, std::int32_t) override { ++Rewards; }
  void IncreasePlayedGamesCount(bool) override {}
};

class QuietPopups : public IPopupManager {
public:
  void ShowPopup(std::shared_ptr<PopupData>, bool) override {}
  void ShowPopup(IPopupView&, bool) override {}
  void ClosePopup(IPopupView&) override {}
  void ClosePopup(const PopupData&) override {}
};

class QuietAnalytics : public BaseAnalyticsMaster {
public:
  int Human2AI = 0;
  void SendGameEvent(const BaseGameData*, GameAnalyticsMoment moment) override {
    if (moment == GameAnalyticsMoment::Master_Human2AI) ++Human2AI;
  }
  void SendStartGameEvent() override {}
  void SendBecameMasterEvent() override {}
  void SendAIMoveSwapEvent(AIMoveEventType, std::uint32_t, const BaseGameData&) override {}
  void SendDebugEvent(const std::string&, const std::vector<std::string>&, const std::vector<std::string>&) override {}
  void SendDisconnectionEvent(const std::string&) override {}
  void SendEndGameHackEvent(std::int32_t) override {}
  void SendEarnedMoneyEvent(CurrencySourceType, std::int32_t) override {}
  void SendChatEvent(const std::string&, bool) override {}
};

class RateUs : public IRateUsView {
public:
  int Value = 10;
  std::int32_t FinishedGamesNeededUntilRateUs() const override { return Value; }
  void SetFinishedGamesNeededUntilRateUs(std::int32_t value) override { Value = value; }
};

class ProfileStrip : public IProfileStripView {
public:
  void HardSetPlayerData() override {}
};

class NoInternetPopup : public INoInternetInGamePopupView {
public:
  void Fill(std::int16_t) override {}
  void Fill(const PopupData&) override {}
  bool ShowPopup() override { return true; }
};

class DisconnectedPopup : public IDisconnectedAfter2UnplayedTurnsPopup {
public:
  void Fill(const PopupData&) override {}
  bool ShowPopup() override { return true; }
  void SendDisconnectedAfter2UnplayedTurnsPopupAnalytics(DisconnectedAfter2UnplayedTurnsScenario) override {}
};

class ReconnectingPopup : public IPopupView {
public:
  void Fill(const PopupData&) override {}
  bool ShowPopup() override { return true; }
};

// ---- a station --------------------------------------------------------------------------------------

class World;

class Station {
public:
  Station(World& world, std::string id, int index, std::shared_ptr<platform::MemoryPreferenceStore> store);
  ~Station();

  void Use();
  void Step(double seconds);

  // Play now, as the menu's button does.
  void PlayNow(int targetPlayers);
  // The start-up road with a saved game: re-enter it.
  void ReenterOnStart();

  // The player client's current state; null before the first.
  const MavoGameData* Shown() const;
  const BaseGameClient* Me() const;
  bool GameEnded() const;

  World& Owner;
  std::string Id;
  int Index;
  std::shared_ptr<platform::MemoryPreferenceStore> Store;
  std::shared_ptr<platform::IRandomSource> Random;
  MavoGameDataManipulator Rules;
  // The stand-ins outlive the engine, whose components point at them.
  View2D Table2D;
  View3D Table3D;
  Database Records;
  QuietPopups Popups;
  QuietAnalytics Analytics;
  RateUs Rate;
  ProfileStrip Profile;
  NoInternetPopup NoInternet;
  DisconnectedPopup Disconnected;
  ReconnectingPopup Reconnecting;

  platform::HeadlessRunner Runner;
  MavoGameSettings* Settings = nullptr;
  MavoLocalStorage* Storage = nullptr;
  NonHumanPlayerInfoGenerator* Names = nullptr;
  InfrMultiplayer::ConnectivityMaster* Connectivity = nullptr;
  MavoMultiplayerMaster* Room = nullptr;
  MavoMasterClient* Host = nullptr;
  MavoAIWrapper* AI = nullptr;
  MavoSlaveClient* Client = nullptr;
  platform::realtime::RealtimeClient* Service = nullptr;

  bool AutoPlay = true;
  bool Frozen = false;
  double ThinkSec = 0.2;
  int MovesMade = 0;
  int Leaves = 0;
  int Aborts = 0;
  int NetworkErrors = 0;
  // The last state seen at the end of a game.
  std::shared_ptr<const BaseGameData> FinalState;

private:
  void PlayIfMyTurn();
  void RunFlow();

  double _lastMoveTime = -1;
  bool _pendingLeave = false;
};

// ---- the world ---------------------------------------------------------------------------------------

class World {
public:
  World(ServiceKind kind, std::uint64_t seed, platform::realtime::LoopbackSettings loopback = {});
  ~World();

  Station& AddStation(const std::string& id);
  // The app's process ends (its socket closes); later the same storage starts it again.
  void Kill(Station& station);
  Station& Restart(const std::string& id);

  void Step(double seconds = 0.05);
  void RunFor(double seconds, double step = 0.05);
  // Steps until done() holds; false after maxSeconds of game time.
  bool RunUntil(const std::function<bool()>& done, double maxSeconds, double step = 0.05);

  std::unique_ptr<platform::realtime::RealtimeClient> MakeClient();
  std::vector<Station*> Live() const;

  ServiceKind Kind;
  std::uint64_t Seed;
  testing_support::TempDir DataDir;
  game_test::Registries Registries;
  std::unique_ptr<platform::realtime::LoopbackServer> Loopback;
  std::unique_ptr<servers::realtime::RealtimeServer> Network;
  std::shared_ptr<platform::realtime::WakeSignal> Wake = std::make_shared<platform::realtime::WakeSignal>();
  std::vector<std::unique_ptr<Station>> Stations;
  std::vector<std::pair<std::string, std::shared_ptr<platform::MemoryPreferenceStore>>> Killed;

private:
  std::uint64_t _seen = 0;
};

// Checks every live station ended the same game: the same final scores, each human listed.
::testing::AssertionResult SameFinishedGame(const std::vector<Station*>& stations);

}  // namespace e2e
