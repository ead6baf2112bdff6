/*
 * Runs the whole program inside a test, one frame at a time on a clock the test controls. Restart
 * builds the scenes and the pointer driver, Step advances the backend clock and then the engine
 * and table, and RunUntil repeats Step until a condition holds. The data folder and preference
 * store belong to the world and outlast each program, but are installed process-wide, so worlds
 * must take turns.
 */
#include "ProgramWorld.h"

#include <SDL.h>

#include <chrono>
#include <cmath>
#include <cstdlib>

#include "backend/account/DatabaseMaster.h"
#include "backend/account/LoginMaster.h"
#include "core/Hasher.h"
#include "backend/layer/FirebaseAsyncOperationsLayer.h"
#include "core/flow/MavoFlowMaster.h"
#include "game/MavoGameData.h"
#include "platform/base/AppPaths.h"
#include "platform/base/Log.h"
#include "platform/toolkit/Fonts.h"
#include "session/MavoSlaveClient.h"
#include "table/view3d/MavoGameView3D.h"
#include "ui/popups/rewards/SignUpBonusPopupView.h"
#include "ui/screens/MenuPrefabs.h"
#include "ui/settings/MoreMenuScreens.h"

namespace program_testing {

ProgramWorld::ProgramWorld() : DataDir(true) {
  platform::Log::SetStderrEnabled(std::getenv("MAVO_TEST_LOG") != nullptr);
  platform::AppPaths::SetDataDir(DataDir.Path());
  platform::SetPreferenceStore(Store);
  AddMenuTextures(Textures);
  Restart();
}

// The seeded source replaces the header's default before ScopedRandomSource is initialised from
// it, because Random is declared first.
ProgramWorld::ProgramWorld(std::function<std::unique_ptr<platform::cloud::CloudClient>()> makeBackendClient,
                           std::uint64_t seed)
    : MakeBackendClient(std::move(makeBackendClient)), DataDir(true), Random(std::make_shared<platform::SeededRandom>(seed)) {
  platform::Log::SetStderrEnabled(std::getenv("MAVO_TEST_LOG") != nullptr);
  platform::AppPaths::SetDataDir(DataDir.Path());
  platform::SetPreferenceStore(Store);
  AddMenuTextures(Textures);
  Restart();
}

void ProgramWorld::Stop() {
  Table.reset();
  Pointer.reset();
  Game.reset();
}

// Another world may have installed its own folder and store meanwhile, so both are set again
// before the program starts.
void ProgramWorld::Resume() {
  platform::AppPaths::SetDataDir(DataDir.Path());
  platform::SetPreferenceStore(Store);
  Restart();
}

void ProgramWorld::Restart() {
  Table.reset();
  Pointer.reset();
  // The old program goes before the new one is built; assigning over it would have both alive for
  // a moment. The two drivers refer to its parts, so they go earlier still.
  Game.reset();
  AppOptions options;
  options.AssetsDir = testing_support::SourceDir() / "assets";
  options.MakeBackendClient = MakeBackendClient;
  Game = std::make_unique<GameScenes>(Runner.GetEngine(), options, platform::render::AddCardTextures(Textures, 128), Audio);
  // The lambda holds its own share of the atomic, so the clock stays valid for whoever keeps the
  // function.
  Game->EmbeddedBackendClock = [now = _backendNowMs] { return now->load(); };

  Game->Start();
  Pointer = std::make_unique<platform::toolkit::HeadlessDriver>(Game->Stage);
}

ProgramWorld::~ProgramWorld() {
  Table.reset();
  Pointer.reset();
  Game.reset();
  // Detached only once the program is destroyed, so the store stays installed during its teardown.
  platform::SetPreferenceStore(nullptr);
}

void ProgramWorld::PublishBackendClock() {
  // Rounds the running total, so frame fractions don't add up to drift. With 1.5 game seconds and
  // one day of offset this gives 1767268800000 + 1500 + 86400000 = 1767355201500.
  _backendNowMs->store(kBackendStartMs + static_cast<std::int64_t>(std::llround(_gameSeconds * 1000)) + _backendOffsetMs);
}

void ProgramWorld::Step(double seconds) {
  _gameSeconds += seconds;
  PublishBackendClock();
  Runner.Step(seconds);
  // Repeated on each frame because a restart builds a new database master.
  if (SkipSignUp && Game->Main.Backend.Database) Game->Main.Backend.Database->SignUpPopup = nullptr;
  // Installed once per login master: the unset raw source marks one that has not been given this
  // device's ids yet.
  if (backend::LoginMaster* login = Game->Main.Backend.Login; login && !DeviceId.empty() && !login->RawDeviceIdSource) {
    const std::string raw = DeviceId;
    const std::string unique = Hasher::Hash(raw);
    login->UniqueIdentifierSource = [unique] { return unique; };
    login->RawDeviceIdSource = [raw] { return raw; };
  }
  Game->TableScene.Update(static_cast<float>(seconds));
  // The view may not exist in the first frames, so the driver is made on the first frame that has
  // one. Its callback steps this same world.
  if (!Table && Game->Main.Table.View)
    Table = std::make_unique<HeadlessTableDriver>(*Game->Main.Table.View, Game->Stage, Game->TableScene,
                                                  [this](double s) { Step(s); });
}

// Game time stands still while backend requests are in flight (the embedded service hashes passwords
// slowly), so no time limit of the login runs out because the machine is busy; the wall-clock bound only
// ends a run whose request never answers.
bool ProgramWorld::RunUntil(const std::function<bool()>& done, double maxGameSeconds) {
  // One deadline covers the whole call. Once it passes, pending requests no longer hold game time
  // back, so the loop still reaches its limit.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
  double t = 0;
  while (t < maxGameSeconds) {
    if (done()) return true;
    FirebaseAsyncOperationsLayer* layer = Game->Main.Backend.Layer;
    if (layer && layer->PendingOperationCount() > 0 && std::chrono::steady_clock::now() < deadline) {
      layer->WaitForRequestsForTests(std::chrono::milliseconds(20));
      // A zero-length frame lets the program handle answers that arrived, without using up any of
      // maxGameSeconds.
      Step(0.0);
      continue;
    }
    Step();
    t += platform::HeadlessRunner::kDefaultFrameStep;
  }
  // The last frame may have fulfilled the condition after the loop's final check.
  return done();
}

const MavoGameData* ProgramWorld::Shown() const {
  if (!Game->Main.Client) return nullptr;
  // Null also when the client has no game data yet.
  return dynamic_cast<const MavoGameData*>(Game->Main.Client->GameData().get());
}

bool ProgramWorld::LoggedIn() const {
  const backend::DatabaseMaster* db = Game->Main.Backend.Database;
  return db && db->DatabaseConnected() && !db->IsSyncingPrivateData();
}

bool ProgramWorld::SignUpOpen() const {
  const MenuLayer& menu = Game->Main.Menu;
  return menu.More && menu.More->Rewards.SignUp && menu.More->Rewards.SignUp->IsOpen;
}

bool ProgramWorld::InGame() const {
  return Game->Main.Flow && Game->Main.Flow->State() == BaseFlowMaster::FlowState::Game;
}

platform::render::Pixmap ProgramWorld::Draw() {
  SDL_SetRenderDrawColor(Target.Renderer(), 0, 0, 0, 255);
  SDL_RenderClear(Target.Renderer());
  // The table is drawn first so that the interface lies over it.
  if (InGame()) TableRenderer.Draw(Target.Renderer(), Textures, Game->TableScene, Game->Camera);
  Ui.Draw(Game->Stage);
  return Target.Read();
}

}  // namespace program_testing
