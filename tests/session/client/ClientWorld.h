#pragma once
// Whole games on the loopback server: any number of headless devices, each with its own engine on a
// manual clock, settings, local storage (kept apart by preference store and prefix), room session, host,
// computer player and player client, plus recording fakes of the views, popups, player data and analytics.
// A device can play its own turns (AutoPlay): it picks the first move its local copy's rules accept and
// raises it on the 3D table, as a touch would.
//
// The in-game id and the settings, popup and analytics instances are process-wide; World::Step installs
// each device's own before that device runs its frame.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "../../game/GameTestSupport.h"
#include "core/MavoGameSettings.h"
#include "core/MavoLocalStorage.h"
#include "core/NonHumanPlayerInfoGenerator.h"
#include "game/MavoGameData.h"
#include "game/MavoGameDataManipulator.h"
#include "game/tutorial/MavoAIWrapper.h"
#include "platform/crypto/RandomSource.h"
#include "platform/engine/HeadlessRunner.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/realtime/LoopbackServer.h"
#include "session/ConnectivityMaster.h"
#include "session/MavoMasterClient.h"
#include "session/MavoMultiplayerMaster.h"
#include "session/MavoSlaveClient.h"
#include "session/ports/BaseAnalyticsMaster.h"
#include "session/ports/BaseCompetitionMaster.h"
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

namespace client_test {

class RecordingView2D : public IMavoGameView2D {
public:
  std::vector<GameScreenName> Screens;
  int Arrangements = 0;
  int SetPlayersCalls = 0;
  int RoundOvers = 0;
  int IllegalMoves = 0;
  std::vector<std::string> PlayAgainNotices;  // ids
  // The local player's move counter in each state the table was arranged to; it must never go back.
  std::vector<int> ArrangedMyMoves;
  std::string MyID;
  bool StartAtOnce = false;  // SetPreGameScreen's answer

  void SetLastKnownGameData(std::shared_ptr<const BaseGameData> gameData, const std::string& playerID) override;
  platform::Routine ArrangeFromGameData(std::shared_ptr<const BaseGameData>, std::shared_ptr<const BaseGameData>,
                                        std::shared_ptr<const BaseGameDataComparer>, std::string) override;
  void SetTimer(float, bool) override {}
  void PauseTimer() override {}
  void ShowScreen(GameScreenName screen, std::int32_t) override { Screens.push_back(screen); }
  bool SetPreGameScreen(const BaseGameData&, const BaseGameDataComparer&) override { return StartAtOnce; }
  void SetGameScreen(const BaseGameData&, const BaseGameDataComparer&, const std::string&) override {}
  void SetPlayers(const BaseGameData&, const BaseGameData&, const BaseGameDataComparer&, const std::string&) override {
    ++SetPlayersCalls;
  }
  void SetRoundOver(const BaseGameData&, const BaseGameDataComparer&, const std::string&, const PlayerData*, bool,
                    const std::optional<std::vector<std::string>>&) override {
    ++RoundOvers;
  }
  void SetRoundOverControls(const BaseGameData&, const BaseGameData&, const BaseGameDataComparer&, const std::string&,
                            const PlayerData*, bool) override {}
  void SetPauseEnabled(bool) override {}
  void SetGameValue(std::int32_t) override {}
  void PlayAgainPressedByClient(const BaseGameClient& client) override { PlayAgainNotices.push_back(client.ID); }
  void ResetGameView2D(bool) override {}
  void LeaveGameConfirmed() override {}
  void IllegalMove() override { ++IllegalMoves; }
  void PrivateGameCreated(const PrivateSingleGameData&) override {}
};

class RecordingView3D : public IMavoGameView3D {
public:
  int Arrangements = 0;
  int ColorSelectors = 0;
  void SetLastKnownGameData(std::shared_ptr<const BaseGameData>, const std::string&) override {}
  platform::Routine ArrangeFromGameData(std::shared_ptr<const BaseGameData>, std::shared_ptr<const BaseGameData>,
                                        std::shared_ptr<const BaseGameDataComparer>, std::string) override;
  void SetGameScreen(const BaseGameData&, const BaseGameDataComparer&, const std::string&) override {}
  void HideColorSelector(std::int32_t) override {}
  void ColorSelectorPopped() override { ++ColorSelectors; }
};

// The player record, with every fee and reward written down.
class CountingDatabase : public DatabaseMaster {
public:
  PlayerData Record;
  std::vector<int> Fees;                          // positive amounts charged
  std::vector<std::tuple<int, int, int>> Rewards;  // xp, score, coins
  int PlayedGames = 0;

  const PlayerData* Player() const override { return &Record; }
  void ModifyCoins(std::int32_t offset, CurrencySpendType, CurrencySourceType) override;
  void ModifyXPScoreAndCoins(std::int32_t xp, std::int32_t score, std::int32_t coins) override;
  void IncreasePlayedGamesCount(bool) override { ++PlayedGames; }
};

class RecordingPopups : public IPopupManager {
public:
  std::vector<std::string> Lines;  // "toast <key>", "popup <title>", "show <view>", "close <view>"
  std::shared_ptr<PopupData> LastPopup;
  void ShowPopup(std::shared_ptr<PopupData> popupData, bool) override;
  void ShowPopup(IPopupView& view, bool) override { Lines.push_back("show " + view.popupName); }
  void ClosePopup(IPopupView& view) override { Lines.push_back("close " + view.popupName); }
  void ClosePopup(const PopupData& data) override { Lines.push_back("close " + data.TitleKey); }
  int Count(const std::string& line) const;
};

class RecordingAnalytics : public BaseAnalyticsMaster {
public:
  std::vector<std::string> Lines;
  void SendGameEvent(const BaseGameData*, GameAnalyticsMoment moment) override;
  void SendStartGameEvent() override {}
  void SendBecameMasterEvent() override {}
  void SendAIMoveSwapEvent(AIMoveEventType, std::uint32_t, const BaseGameData&) override {}
  void SendDebugEvent(const std::string& action, const std::vector<std::string>&, const std::vector<std::string>&) override {
    Lines.push_back("Debug " + action);
  }
  void SendDisconnectionEvent(const std::string&) override {}
  void SendEndGameHackEvent(std::int32_t amount) override { Lines.push_back("EndGameHack " + std::to_string(amount)); }
  void SendEarnedMoneyEvent(CurrencySourceType, std::int32_t) override {}
  void SendChatEvent(const std::string&, bool) override {}
  int Count(const std::string& line) const;
  int CountStartingWith(const std::string& prefix) const;
};

class FakeRateUs : public IRateUsView {
public:
  int Value = 10;
  std::int32_t FinishedGamesNeededUntilRateUs() const override { return Value; }
  void SetFinishedGamesNeededUntilRateUs(std::int32_t value) override { Value = value; }
};

class FakeProfileStrip : public IProfileStripView {
public:
  int HardSets = 0;
  void HardSetPlayerData() override { ++HardSets; }
};

class FakeNoInternetPopup : public INoInternetInGamePopupView {
public:
  void Fill(std::int16_t) override {}
  void Fill(const PopupData&) override {}
  bool ShowPopup() override { return true; }
};

class FakeDisconnectedPopup : public IDisconnectedAfter2UnplayedTurnsPopup {
public:
  void Fill(const PopupData&) override {}
  bool ShowPopup() override { return true; }
  int Reports = 0;
  void SendDisconnectedAfter2UnplayedTurnsPopupAnalytics(DisconnectedAfter2UnplayedTurnsScenario) override { ++Reports; }
};

class World;

class Device {
public:
  // beforeInit runs once every component exists and before the start-up's Init calls (a test puts a real
  // view in place there).
  Device(World& world, std::string id, int index, const std::function<void(Device&)>& beforeInit = {});
  ~Device();

  void Use();  // installs this device's in-game id, store and process-wide instances
  void Step(double seconds);

  // The local player's view of the game (the player client's last handled state).
  const MavoGameData* Shown() const;
  // The player's own client in the shown state.
  const BaseGameClient* Me() const;
  bool InRoom() const;

  World& Owner;
  std::string Id;
  std::shared_ptr<platform::MemoryPreferenceStore> Store = std::make_shared<platform::MemoryPreferenceStore>();
  platform::HeadlessRunner Runner;
  MavoGameDataManipulator Rules;
  MavoGameSettings* Settings = nullptr;
  MavoLocalStorage* Storage = nullptr;
  NonHumanPlayerInfoGenerator* Names = nullptr;
  InfrMultiplayer::ConnectivityMaster* Connectivity = nullptr;
  MavoMultiplayerMaster* Room = nullptr;
  MavoMasterClient* Host = nullptr;
  MavoAIWrapper* AI = nullptr;
  MavoSlaveClient* Client = nullptr;

  RecordingView2D View2D;
  RecordingView3D View3D;
  CountingDatabase Database;
  RecordingPopups Popups;
  RecordingAnalytics Analytics;
  FakeRateUs RateUs;
  FakeProfileStrip Profile;
  FakeNoInternetPopup NoInternet;
  FakeDisconnectedPopup Disconnected;

  // What the flow controller would be told, and how this stand-in answers.
  std::vector<std::tuple<bool, bool, bool>> Leaves;  // ELeaveGame
  int PlayAgainInSameRoomRequests = 0;
  bool ConfirmPlayAgainInSameRoom = true;

  bool AutoPlay = true;
  double ThinkSec = 0.15;
  int MovesMade = 0;
  bool Frozen = false;

private:
  void PlayIfMyTurn();
  void RunFlow();

  double _lastMoveTime = -1;
  bool _pendingLeave = false;
  bool _pendingPlayAgainConfirm = false;
};

class World {
public:
  World();
  ~World();

  Device& AddDevice(const std::string& id, const std::function<void(Device&)>& beforeInit = {});
  // The first device creates the room, the others join it; the host adds computer players for the seats
  // left. Waits until every device shows the running game.
  void StartGame(int targetPlayers, int turnTimeIndex = 1);
  void Step(double seconds = 0.02);
  bool RunUntil(const std::function<bool()>& done, double maxSeconds, double step = 0.02);
  bool AllShow(BaseGameData::GameState state) const;

  static constexpr const char* kRoomName = "RO_clienttests";

  testing_support::TempDir DataDir;
  game_test::Registries Registries;
  std::shared_ptr<platform::SeededRandom> Random = std::make_shared<platform::SeededRandom>(11);
  platform::ScopedRandom ScopedRandomSource{Random};
  platform::realtime::LoopbackServer Server;
  std::vector<std::unique_ptr<Device>> Devices;
};

}  // namespace client_test
