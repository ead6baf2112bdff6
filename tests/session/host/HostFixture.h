#pragma once
// One host device (settings, connectivity, room session, host, computer player, rules) on a headless
// engine, in a room of the loopback server, with bare service clients as the other members: they set
// their own player properties and send whatever remote calls a test wants, so forged messages arrive
// with the sender the service stamps. Engine and server clocks advance together, 20 ms a frame.
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "../../game/GameTestSupport.h"
#include "core/GameSettingsDefaults.h"
#include "core/MavoGameSettings.h"
#include "core/MavoLocalStorage.h"
#include "platform/prefs/PreferenceStore.h"
#include "core/NonHumanPlayerInfoGenerator.h"
#include "core/PlayerData.h"
#include "game/MavoGameDataManipulator.h"
#include "game/MavoMovesData.h"
#include "game/MavoPreGameData.h"
#include "game/tutorial/IMavoTutorialMainView.h"
#include "game/tutorial/MavoAIWrapper.h"
#include "game/tutorial/MavoTutorialMaster.h"
#include "platform/crypto/RandomSource.h"
#include "platform/base/Log.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/HeadlessRunner.h"
#include "platform/engine/Scene.h"
#include "platform/realtime/LoopbackServer.h"
#include "session/BaseMultiplayerMaster.h"
#include "session/ConnectivityMaster.h"
#include "session/MavoMasterClient.h"
#include "session/MavoMultiplayerMaster.h"
#include "support/TempDir.h"

namespace host_test {

namespace rt = platform::realtime;

inline constexpr const char* kHostID = "PL_host";
inline constexpr const char* kAppVersion = "host-test";
inline constexpr std::int64_t kFrameMs = 20;

// A member of the room that is not a host device: a bare service client.
struct Peer {
  std::string id;
  std::unique_ptr<rt::ProtocolClient> client;

  // The player properties a player client writes (its short-key client form).
  void SetClientProperties(int seat, const std::string& name = "Peer");
  void Send(const std::string& method, rt::RpcArgs args) const;
  void SendMove(const MavoMovesData& move) const { Send("MakeMove", {move.ToJsonText()}); }
};

struct HostOptions {
  BaseGameData::GamePlayersType playersType = BaseGameData::GamePlayersType::Multiplayer;
  int targetPlayers = 4;
  int turnTimeIndex = 1;  // 12 s turns
  int roundLimit = 0;
  std::uint64_t seed = 7;
  bool settleTweens = false;  // PeltoTweener reports running tweens while set
};

class TestTweener;

// The room session with one seam: the state the room properties would hold, for the re-entry cases
// (a room that already holds a game when this device becomes its host).
class TestMultiplayerMaster : public MavoMultiplayerMaster {
public:
  std::function<std::unique_ptr<BaseGameData>()> RoomStateOverride;
  std::unique_ptr<BaseGameData> GetRoomGameData() const override {
    return RoomStateOverride ? RoomStateOverride() : MavoMultiplayerMaster::GetRoomGameData();
  }
};

// The card game's host with one fault switch: a time-out move the rules refuse.
class TestMasterClient : public MavoMasterClient {
public:
  bool ForceInvalidTimeoutMove = false;
  std::unique_ptr<BaseMovesData> CreateLocalTimeoutMoveData() override {
    if (!ForceInvalidTimeoutMove) return MavoMasterClient::CreateLocalTimeoutMoveData();
    auto move = std::make_unique<MavoMovesData>();
    move->TypeOfMove = BaseMovesData::MoveType::UndoMove;
    move->MoveMakingSeat = GameData()->CurrentSeat;
    return move;
  }
};

// The tutorial overlay: records the steps shown; tests press its buttons.
class RecordingTutorialOverlay : public IMavoTutorialMainView {
public:
  void Init() override {}
  void ShowTutorialStep(MavoTutorialMain::StepTypes step) override { Shown.push_back(static_cast<int>(step)); }
  std::vector<int> Shown;
};

class HostFixture : public ::testing::Test {
public:
  // withTutorial: the scene also holds the tutorial master, wired to the host and the computer player
  // as the start-up does.
  explicit HostFixture(bool withTutorial = false);
  ~HostFixture() override;

  // Creates the room (or the offline single-player room) and waits until the host holds its state.
  void OpenRoom(const HostOptions& options);
  Peer& JoinPeer(const std::string& id, int seat);
  // One frame of everything.
  void Step();
  void RunFor(double seconds);
  // Steps until done holds; false after maxSeconds of game time.
  bool RunUntil(const std::function<bool()>& done, double maxSeconds);

  MavoGameData& Game() const;
  // A dealt game of the host and computer players, as a saved or published state would hold it.
  std::unique_ptr<MavoGameData> DealtGame(BaseGameData::GamePlayersType type, int players, int turnTimeIndex);
  // What the host has published: the room's properties on the server (the offline room's own cache).
  rt::PropertyTable RoomProperties();
  double Now() { return runner.GetEngine().GetClock().Time(); }
  std::string Snapshot() const;  // the host state, every field
  void SetTweensRunning(bool running);

  testing_support::TempDir temp;
  game_test::Registries registries;
  std::shared_ptr<platform::SeededRandom> random = std::make_shared<platform::SeededRandom>(7);
  platform::ScopedRandom scopedRandom{random};
  rt::LoopbackServer server;
  platform::HeadlessRunner runner;
  MavoGameDataManipulator rules;
  MavoGameSettings* settings = nullptr;
  InfrMultiplayer::ConnectivityMaster* connectivity = nullptr;
  TestMultiplayerMaster* room = nullptr;
  MavoLocalStorage* storage = nullptr;
  std::shared_ptr<platform::MemoryPreferenceStore> store = std::make_shared<platform::MemoryPreferenceStore>();
  TestMasterClient* host = nullptr;
  MavoAIWrapper* ai = nullptr;
  NonHumanPlayerInfoGenerator* names = nullptr;
  RecordingTutorialOverlay overlay;
  MavoTutorialMaster* tutorial = nullptr;
  std::deque<Peer> peers;

private:
  std::unique_ptr<TestTweener> _tweener;
};

// The host's move for seat in the current state: the first card the rules accept, else taking cards.
MavoMovesData LegalMoveFor(const MavoGameData& gameData, int seat);

// Call every frame: the host's own turns are played by the computer, through an AI-kind request from this
// device (once per turn; lastTurn remembers the turn asked for).
void PlayHostTurnsByComputer(HostFixture& f, std::int64_t& lastTurn);

}  // namespace host_test
