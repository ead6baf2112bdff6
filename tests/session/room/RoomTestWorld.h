#pragma once
// A loopback room server and any number of headless devices, each with its own engine on a manual
// clock, its own settings and local storage (kept apart by their storage prefixes) and its own room
// session, connectivity switch and chat. World::Step moves the server and every device by one frame.
//
// The in-game id is process-wide (a static of the room session); Device::Use() installs the device's
// own id and settings before anything runs on that device, and Step does it for every device.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/FactorySavedGameCodec.h"
#include "core/MavoGameSettings.h"
#include "core/MavoLocalStorage.h"
#include "game/GameTestSupport.h"
#include "platform/engine/HeadlessRunner.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/realtime/LoopbackServer.h"
#include "session/BaseChatMaster.h"
#include "session/ConnectivityMaster.h"
#include "session/MavoMultiplayerMaster.h"
#include "session/ports/BaseAnalyticsMaster.h"
#include "session/ports/IPopupManager.h"
#include "session/ports/IDisconnectedAfter2UnplayedTurnsPopup.h"
#include "session/ports/FacebookMaster.h"
#include "session/ports/INoInternetInGamePopupView.h"
#include "session/ports/PlayerData.h"
#include "support/TempDir.h"

namespace room_test {

// Records what the session reports, one line per call.
class RecordingAnalytics : public BaseAnalyticsMaster {
public:
  std::vector<std::string> Lines;
  void SendGameEvent(const BaseGameData*, GameAnalyticsMoment moment) override;
  void SendStartGameEvent() override {}
  void SendBecameMasterEvent() override {}
  void SendAIMoveSwapEvent(AIMoveEventType, std::uint32_t, const BaseGameData&) override {}
  void SendDebugEvent(const std::string& debugAction, const std::vector<std::string>& paramsKeys,
                      const std::vector<std::string>& paramsVals) override;
  void SendDisconnectionEvent(const std::string& cause) override { Lines.push_back("Disconnection " + cause); }
  void SendEndGameHackEvent(std::int32_t) override {}
  void SendEarnedMoneyEvent(CurrencySourceType, std::int32_t) override {}
  void SendChatEvent(const std::string& key, bool isAI) override {
    Lines.push_back("Chat " + key + (isAI ? " ai" : " human"));
  }
  bool Has(const std::string& prefix) const;
  int Count(const std::string& prefix) const;
};

class RecordingPopups : public IPopupManager {
public:
  std::vector<std::string> Lines;
  void ShowPopup(std::shared_ptr<PopupData>, bool) override { Lines.push_back("show data"); }
  void ShowPopup(IPopupView& view, bool) override { Lines.push_back("show " + view.popupName); }
  void ClosePopup(IPopupView& view) override { Lines.push_back("close " + view.popupName); }
  void ClosePopup(const PopupData&) override { Lines.push_back("close data"); }
  bool Has(const std::string& line) const;
};

class FakeNoInternetPopup : public INoInternetInGamePopupView {
public:
  std::vector<int> Fills;
  void Fill(std::int16_t stageBits) override { Fills.push_back(stageBits); }
  void Fill(const PopupData&) override {}
  bool ShowPopup() override { return true; }
};

class FakeReconnectingPopup : public IPopupView {
public:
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

class FakeFacebook : public FacebookMaster {
public:
  std::string Id;
  std::string UserID() const override { return Id; }
};

// The card game's room session with a counter on its invalid-re-entry hook.
class TestMultiplayerMaster : public MavoMultiplayerMaster {
public:
  int InvalidReenters = 0;
  using BaseMultiplayerMaster::ApplyGameDataFromClient;

protected:
  void IsInvalidReenter() override { ++InvalidReenters; }
};

// Forwards every call to the real client and records the random-join requests (matchmaking tries).
class RecordingClient : public platform::realtime::RealtimeClient {
public:
  explicit RecordingClient(std::unique_ptr<platform::realtime::ProtocolClient> inner) : Inner(std::move(inner)) {}
  std::unique_ptr<platform::realtime::ProtocolClient> Inner;
  std::vector<platform::realtime::PropertyTable> RandomJoins;
  std::vector<std::string> Creates;

  void AddCallbackTarget(platform::realtime::RealtimeCallbacks* t) override { Inner->AddCallbackTarget(t); }
  void RemoveCallbackTarget(platform::realtime::RealtimeCallbacks* t) override { Inner->RemoveCallbackTarget(t); }
  void SetAuthUserId(const std::string& id) override { Inner->SetAuthUserId(id); }
  void SetAppVersion(const std::string& v) override { Inner->SetAppVersion(v); }
  bool Connect() override { return Inner->Connect(); }
  void Disconnect() override { Inner->Disconnect(); }
  bool OfflineMode() const override { return Inner->OfflineMode(); }
  void SetOfflineMode(bool offline) override { Inner->SetOfflineMode(offline); }
  bool IsConnectedAndReady() const override { return Inner->IsConnectedAndReady(); }
  platform::realtime::ServerStage CurrentServer() const override { return Inner->CurrentServer(); }
  platform::realtime::ClientState State() const override { return Inner->State(); }
  bool InRoom() const override { return Inner->InRoom(); }
  void Flush() override { Inner->Flush(); }
  void Service() override { Inner->Service(); }
  bool CreateRoom(const std::string& name, const platform::realtime::RoomOptions& options) override {
    Creates.push_back(name);
    return Inner->CreateRoom(name, options);
  }
  bool JoinRoom(const std::string& name) override { return Inner->JoinRoom(name); }
  bool JoinRandomRoom(const platform::realtime::PropertyTable& expected, int maxPlayers) override {
    RandomJoins.push_back(expected);
    return Inner->JoinRandomRoom(expected, maxPlayers);
  }
  bool LeaveRoom(bool mayComeBack) override { return Inner->LeaveRoom(mayComeBack); }
  platform::realtime::Room* CurrentRoom() override { return Inner->CurrentRoom(); }
  const platform::realtime::Room* CurrentRoom() const override { return Inner->CurrentRoom(); }
  platform::realtime::Player& LocalPlayer() override { return Inner->LocalPlayer(); }
  bool SetRoomProperties(const platform::realtime::PropertyChanges& c) override { return Inner->SetRoomProperties(c); }
  bool SetRoomMaxPlayers(int n) override { return Inner->SetRoomMaxPlayers(n); }
  bool SetRoomIsVisible(bool v) override { return Inner->SetRoomIsVisible(v); }
  bool SetLocalPlayerProperties(const platform::realtime::PropertyChanges& c) override { return Inner->SetLocalPlayerProperties(c); }
  bool SetMasterClient(const platform::realtime::Player& p) override { return Inner->SetMasterClient(p); }
  bool Rpc(const std::string& channel, const std::string& method, platform::realtime::RpcTarget target,
           const platform::realtime::RpcArgs& args) override {
    return Inner->Rpc(channel, method, target, args);
  }
  double NetworkTime() const override { return Inner->NetworkTime(); }
};

// Records every room-properties notification: the changed keys, sorted, deletions marked "-".
class PropertyRecorder : public platform::realtime::RealtimeCallbacks {
public:
  std::vector<std::string> Writes;
  void OnRoomPropertiesUpdate(const platform::realtime::PropertyChanges& changed) override;
};

class World;

class Device {
public:
  // store: the device's preference store (its local storage), kept when a device is restarted.
  Device(World& world, std::string id, int index, std::shared_ptr<platform::MemoryPreferenceStore> store = nullptr);
  ~Device();

  // Makes this device the one the process-wide in-game id and settings belong to.
  void Use();
  void Step(double seconds);

  // Event lines ("EBecameMaster true", "EGameDataChanged", ...) in the order raised.
  bool Saw(const std::string& line) const;
  int CountOf(const std::string& line) const;
  void ClearEvents() { Events.clear(); }

  // Shortcuts.
  platform::realtime::ProtocolClient& Client() { return *_client; }
  RecordingClient& Recorder() { return *_recording; }
  platform::RoutineHandle GoOnline();
  std::shared_ptr<BasePreGameData> Request(BaseGameData::GamePlayersType type = BaseGameData::GamePlayersType::Multiplayer,
                                           int targetPlayers = 2) const;
  // Publishes a fresh waiting state holding this device (as the host does when it becomes master).
  std::unique_ptr<BaseGameData> WaitingState(const std::vector<std::string>& extraIds = {}, int targetPlayers = 2);
  std::unique_ptr<BaseGameData> PublishWaitingState(const std::vector<std::string>& extraIds = {}, int targetPlayers = 2);

  World& Owner;
  std::string Id;
  std::shared_ptr<platform::MemoryPreferenceStore> Store;
  platform::HeadlessRunner Runner;
  MavoGameSettings* Settings = nullptr;
  MavoLocalStorage* Storage = nullptr;
  InfrMultiplayer::ConnectivityMaster* Connectivity = nullptr;
  TestMultiplayerMaster* Room = nullptr;
  BaseChatMaster* Chat = nullptr;
  std::shared_ptr<PlayerData> Player;
  FakeNoInternetPopup NoInternet;
  FakeReconnectingPopup Reconnecting;
  FakeDisconnectedPopup Disconnected;
  FakeFacebook Facebook;
  std::vector<std::string> Events;
  bool Frozen = false;       // a frozen device runs no frames (an app in the background)
  bool NetworkDown = false;  // nothing the device sends reaches the server (every new connection too)

  PropertyRecorder Properties;

private:
  platform::realtime::ProtocolClient* _client = nullptr;
  RecordingClient* _recording = nullptr;
};

class World {
public:
  explicit World(platform::realtime::LoopbackSettings settings = {});
  ~World();

  Device& AddDevice(const std::string& id, std::shared_ptr<platform::MemoryPreferenceStore> store = nullptr);
  // Kills a device (its app process ends and its socket closes) and starts it again on the same storage.
  Device& Restart(Device& device);
  // One frame everywhere: the server's clock and pump, then every device that is not frozen.
  void Step(double seconds = 0.05);
  void RunFor(double seconds, double step = 0.05);
  // Steps until done() holds; false after maxSeconds.
  bool RunUntil(const std::function<bool()>& done, double maxSeconds, double step = 0.05);

  testing_support::TempDir DataDir;
  game_test::Registries Registries;
  platform::realtime::LoopbackServer Server;
  RecordingAnalytics Analytics;
  RecordingPopups Popups;
  std::shared_ptr<FactorySavedGameCodec> Codec = std::make_shared<FactorySavedGameCodec>();
  std::vector<std::unique_ptr<Device>> Devices;
};

}  // namespace room_test
