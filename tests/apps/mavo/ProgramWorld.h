#pragma once
// The game program as `mavo --headless` builds it, on a manual clock, drawn on demand by SDL's software
// renderer at half size: a fresh data folder and a memory preference store, the loading scene run into
// the main menu, the toolkit's pointer driver on the stage and the table driver on the 3D table.
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "GameScenes.h"
#include "platform/crypto/RandomSource.h"
#include "platform/engine/HeadlessRunner.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/render/OffscreenTarget.h"
#include "platform/render/Pixmap.h"
#include "platform/render/StageRenderer.h"
#include "platform/render/Scene3DRenderer.h"
#include "platform/toolkit/Fonts.h"
#include "platform/toolkit/HeadlessDriver.h"
#include "support/TempDir.h"
#include "table/view3d/HeadlessTableDriver.h"

class MavoGameData;

namespace program_testing {

class ProgramWorld {
public:
  ProgramWorld();
  // Programs on one backend service, one running at a time: each world's backend client comes from
  // makeBackendClient; the seed of its random source tells the devices (and their accounts) apart.
  ProgramWorld(std::function<std::unique_ptr<platform::cloud::CloudClient>()> makeBackendClient, std::uint64_t seed);
  ~ProgramWorld();

  // The program quits (Resume starts it again on this world's data folder and preference store), so
  // that another world's program may run.
  void Stop();
  void Resume();

  // The program quits and starts again on the same data folder and preference store.
  void Restart();
  // One frame of the program: the engine, then the table scene.
  void Step(double seconds = platform::HeadlessRunner::kDefaultFrameStep);
  bool RunUntil(const std::function<bool()>& done, double maxGameSeconds);
  platform::render::Pixmap Draw();

  const MavoGameData* Shown() const;
  bool InGame() const;
  // The device account signed in and the record merged and uploaded.
  bool LoggedIn() const;
  // The player-data master is built without its sign-up popup (it may be absent), so a new player is
  // not asked for a name and nothing covers the menu, unless a test sets this before the first Step.
  bool SkipSignUp = true;
  // A second device in this process (which keeps its first device id): its own raw device id, from which
  // its device account is made; empty: the platform's. Set before the first Step.
  std::string DeviceId;
  bool SignUpOpen() const;

  // The embedded backend's clock: noon UTC of a fixed day, moved on by the frames' game time and by what
  // the test moves it by. Its days never turn by themselves during a test.
  static constexpr std::int64_t kBackendStartMs = 1767268800000;  // 2026-01-01 12:00 UTC
  void MoveBackendClock(std::int64_t milliseconds) { _backendOffsetMs += milliseconds; PublishBackendClock(); }

  std::function<std::unique_ptr<platform::cloud::CloudClient>()> MakeBackendClient;
  testing_support::TempDir DataDir;
  std::shared_ptr<platform::SeededRandom> Random = std::make_shared<platform::SeededRandom>(7);
  platform::ScopedRandom ScopedRandomSource{Random};
  std::shared_ptr<platform::MemoryPreferenceStore> Store = std::make_shared<platform::MemoryPreferenceStore>();
  platform::HeadlessRunner Runner;
  platform::render::OffscreenTarget Target{540, 960};
  platform::render::TextureStore Textures{Target.Renderer()};
  platform::render::RecordingAudio Audio;
  std::unique_ptr<GameScenes> Game;
  std::unique_ptr<platform::toolkit::HeadlessDriver> Pointer;
  std::unique_ptr<HeadlessTableDriver> Table;
  platform::render::StageRenderer Ui{Target.Renderer(), Textures, platform::toolkit::FontRegistry::Default()};
  platform::render::Scene3DRenderer TableRenderer;

private:
  void PublishBackendClock();
  double _gameSeconds = 0;
  std::int64_t _backendOffsetMs = 0;
  // Read by the service's thread.
  std::shared_ptr<std::atomic<std::int64_t>> _backendNowMs = std::make_shared<std::atomic<std::int64_t>>(kBackendStartMs);
};

}  // namespace program_testing
