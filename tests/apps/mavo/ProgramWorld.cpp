#include "ProgramWorld.h"

#include <SDL.h>

#include <cstdlib>

#include "core/flow/MavoFlowMaster.h"
#include "game/MavoGameData.h"
#include "platform/base/AppPaths.h"
#include "platform/base/Log.h"
#include "platform/toolkit/Fonts.h"
#include "session/MavoSlaveClient.h"
#include "table/view3d/MavoGameView3D.h"
#include "ui/screens/MenuPrefabs.h"

namespace program_testing {

ProgramWorld::ProgramWorld() : DataDir(true) {
  platform::Log::SetStderrEnabled(std::getenv("MAVO_TEST_LOG") != nullptr);
  platform::AppPaths::SetDataDir(DataDir.Path());
  platform::SetPreferenceStore(Store);
  AddMenuTextures(Textures);
  Restart();
}

void ProgramWorld::Restart() {
  Table.reset();
  Pointer.reset();
  Game.reset();
  AppOptions options;
  options.AssetsDir = testing_support::SourceDir() / "assets";
  Game = std::make_unique<GameScenes>(Runner.GetEngine(), options, platform::render::AddCardTextures(Textures, 128), Audio);
  Game->Start();
  Pointer = std::make_unique<platform::toolkit::HeadlessDriver>(Game->Stage);
}

ProgramWorld::~ProgramWorld() {
  Table.reset();
  Pointer.reset();
  Game.reset();
  platform::SetPreferenceStore(nullptr);
}

void ProgramWorld::Step(double seconds) {
  Runner.Step(seconds);
  Game->TableScene.Update(static_cast<float>(seconds));
  if (!Table && Game->Main.Table.View)
    Table = std::make_unique<HeadlessTableDriver>(*Game->Main.Table.View, Game->Stage, Game->TableScene,
                                                  [this](double s) { Step(s); });
}

bool ProgramWorld::RunUntil(const std::function<bool()>& done, double maxGameSeconds) {
  for (double t = 0; t < maxGameSeconds; t += platform::HeadlessRunner::kDefaultFrameStep) {
    if (done()) return true;
    Step();
  }
  return done();
}

const MavoGameData* ProgramWorld::Shown() const {
  if (!Game->Main.Client) return nullptr;
  return dynamic_cast<const MavoGameData*>(Game->Main.Client->GameData().get());
}

bool ProgramWorld::InGame() const {
  return Game->Main.Flow && Game->Main.Flow->State() == BaseFlowMaster::FlowState::Game;
}

platform::render::Pixmap ProgramWorld::Draw() {
  SDL_SetRenderDrawColor(Target.Renderer(), 0, 0, 0, 255);
  SDL_RenderClear(Target.Renderer());
  if (InGame()) TableRenderer.Draw(Target.Renderer(), Textures, Game->TableScene, Game->Camera);
  Ui.Draw(Game->Stage);
  return Target.Read();
}

}  // namespace program_testing
