// BM_HeadlessStartToMainMenu - the loading scene run into the main menu on the manual clock, as
//                              `mavo --headless` does (one fresh program per iteration);
// BM_GameFrame               - one frame of a 4-player game against computer players: the engine's frame
//                              (session, tweens, 2D layer) and the table scene, then the table and the
//                              stage drawn at 1080x1920 (frames 300 to 399 of the game);
// BM_GameFrameLogicOnly      - the same frame without drawing;
// BM_Floor_ClearPresent      - the same target's bare frame: clear and present;
// BM_Floor_SameQuads         - the fair floor of BM_GameFrame: the SDL calls of 100 frames of the same
//                              game (the same quads, sizes, textures and clips), recorded once and made
//                              again by a plain SDL loop with the same renderer, with no program around.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "../render/BenchTarget.h"
#include "GameScenes.h"
#include "core/MavoGameSettings.h"
#include "core/flow/MavoFlowMaster.h"
#include "game/BaseGlobalClassFactory.h"
#include "game/BasePreGameData.h"
#include "game/MavoGameData.h"
#include "platform/base/AppPaths.h"
#include "platform/base/Log.h"
#include "platform/crypto/RandomSource.h"
#include "platform/engine/HeadlessRunner.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/render/AudioPort.h"
#include "platform/render/DrawRecording.h"
#include "platform/render/Scene3DRenderer.h"
#include "platform/render/StageRenderer.h"
#include "platform/render/TextureStore.h"
#include "platform/toolkit/Fonts.h"
#include "session/MavoSlaveClient.h"
#include "ui/screens/MenuPrefabs.h"

namespace {

namespace rd = platform::render;
using bench_render::Backend;
using bench_render::Target;

// A fresh program on a manual clock with its own data folder and a memory preference store.
struct Program {
  std::filesystem::path DataDir;
  std::shared_ptr<platform::MemoryPreferenceStore> Store = std::make_shared<platform::MemoryPreferenceStore>();
  platform::ScopedRandom Random{std::make_shared<platform::SeededRandom>(7)};
  platform::HeadlessRunner Runner;
  rd::RecordingAudio Audio;
  std::unique_ptr<GameScenes> Game;

  explicit Program(rd::CardTextures cards) {
    DataDir = std::filesystem::temp_directory_path() / ("mavo-app-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(DataDir);
    platform::AppPaths::SetDataDir(DataDir);
    platform::SetPreferenceStore(Store);
    AppOptions options;
    options.AssetsDir = std::filesystem::path(MAVO_SOURCE_DIR) / "assets";
    Game = std::make_unique<GameScenes>(Runner.GetEngine(), options, std::move(cards), Audio);
    Game->Start();
  }
  ~Program() {
    Game.reset();
    platform::SetPreferenceStore(nullptr);
    std::error_code ignored;
    std::filesystem::remove_all(DataDir, ignored);
  }
  void Frame() {
    Runner.Step(platform::HeadlessRunner::kDefaultFrameStep);
    Game->TableScene.Update(static_cast<float>(platform::HeadlessRunner::kDefaultFrameStep));
  }
  bool ToMainMenu() { return Runner.RunUntil([this] { return Game->InMainMenu(); }, 60 * 60); }
  const MavoGameData* Shown() const {
    return Game->Main.Client ? dynamic_cast<const MavoGameData*>(Game->Main.Client->GameData().get()) : nullptr;
  }
  // Four seats: the local player and three computer players, dealt and playing.
  void StartGame() {
    std::shared_ptr<BasePreGameData> request = BaseGlobalClassFactory::Get().CreatePreGameData();
    request->PlayersType = BaseGameData::GamePlayersType::Single;
    request->PreGameDataType = BasePreGameData::PreGameDataTypes::CustomGame;
    request->TargetPlayersNum = 4;
    Game->Main.Flow->PlayNow(request);
  }
};

void BM_HeadlessStartToMainMenu(benchmark::State& state) {
  platform::Log::SetStderrEnabled(std::getenv("MAVO_BENCH_LOG") != nullptr);
  for (auto _ : state) {
    Program program(HeadlessCardTextures());
    if (!program.ToMainMenu()) {
      state.SkipWithError("the main menu was never reached");
      break;
    }
  }
}

// The game's frames from kWarmUpFrames on: the deal has flown and computer players are playing. Frames
// before that run without drawing, but for the last few, which fill the text cache as the window has.
constexpr int kWarmUpFrames = 300;
constexpr int kDrawnWarmUpFrames = 10;
constexpr int kTimedFrames = 100;  // fewer than a text texture outlives its last use (see the floor)

void DrawFrame(Target& target, rd::TextureStore& textures, rd::Scene3DRenderer& table, rd::StageRenderer& ui,
               Program& program, double* quads = nullptr) {
  SDL_SetRenderDrawColor(target.Renderer, 0, 0, 0, 255);
  SDL_RenderClear(target.Renderer);
  const int tableQuads = table.Draw(target.Renderer, textures, program.Game->TableScene, program.Game->Camera).Quads;
  const int uiQuads = ui.Draw(program.Game->Stage).Quads;
  if (quads) *quads += tableQuads + uiQuads;
}

// A 4-player game on the target, warmed up; null when it cannot run.
struct DrawnGame {
  Target target;
  std::unique_ptr<rd::TextureStore> textures;
  std::unique_ptr<Program> program;
  std::unique_ptr<rd::StageRenderer> ui;
  rd::Scene3DRenderer table;

  explicit DrawnGame(Backend backend) : target(backend) {
    if (!target.Renderer) return;
    textures = std::make_unique<rd::TextureStore>(target.Renderer);
    AddMenuTextures(*textures);
    program = std::make_unique<Program>(rd::AddCardTextures(*textures));
    if (!program->ToMainMenu()) {
      program.reset();
      return;
    }
    ui = std::make_unique<rd::StageRenderer>(target.Renderer, *textures, platform::toolkit::FontRegistry::Default());
    program->StartGame();
    for (int i = 0; i < kWarmUpFrames; ++i) {
      program->Frame();
      if (i < kWarmUpFrames - kDrawnWarmUpFrames) continue;
      DrawFrame(target, *textures, table, *ui, *program);
      target.EndFrame();
    }
  }
  bool Ok() const { return program != nullptr; }
};

// The frames kWarmUpFrames to kWarmUpFrames + kTimedFrames of the game, each a whole frame of the program.
void BM_GameFrame(benchmark::State& state, Backend backend) {
  platform::Log::SetStderrEnabled(false);
  DrawnGame game(backend);
  if (!game.target.Renderer) return bench_render::Skip(state, "no renderer of this kind");
  if (!game.Ok()) return bench_render::Skip(state, "the main menu was never reached");
  double quads = 0, frames = 0;
  for (auto _ : state) {
    game.program->Frame();
    DrawFrame(game.target, *game.textures, game.table, *game.ui, *game.program, &quads);
    game.target.EndFrame();
    ++frames;
  }
  const MavoGameData* shown = game.program->Shown();
  if (!shown || shown->State != BaseGameData::GameState::Ongoing) state.SkipWithError("the game was not in play throughout");
  state.counters["quads"] = frames ? quads / frames : 0;
}

// The fair floor of BM_GameFrame: the very SDL calls of the same frames (recorded from the same game at
// the same frames), made again by a plain SDL loop with the same renderer and textures, round and round.
void BM_Floor_SameQuads(benchmark::State& state, Backend backend) {
  platform::Log::SetStderrEnabled(false);
  DrawnGame game(backend);
  if (!game.target.Renderer) return bench_render::Skip(state, "no renderer of this kind");
  if (!game.Ok()) return bench_render::Skip(state, "the main menu was never reached");
  static_assert(kTimedFrames < rd::StageRenderer::kTextKeepFrames);
  std::vector<rd::DrawRecording> frames(kTimedFrames);
  double quads = 0;
  for (rd::DrawRecording& frame : frames) {
    game.program->Frame();
    game.table.Recording = game.ui->Recording = &frame;
    DrawFrame(game.target, *game.textures, game.table, *game.ui, *game.program, &quads);
    game.table.Recording = game.ui->Recording = nullptr;
    game.target.EndFrame();
  }
  std::size_t next = 0;
  for (auto _ : state) {
    SDL_SetRenderDrawColor(game.target.Renderer, 0, 0, 0, 255);
    SDL_RenderClear(game.target.Renderer);
    rd::Replay(game.target.Renderer, frames[next]);
    next = (next + 1) % frames.size();
    game.target.EndFrame();
  }
  state.counters["quads"] = quads / kTimedFrames;
}

// The same game's frame without drawing: what the frame's logic costs.
void BM_GameFrameLogicOnly(benchmark::State& state) {
  platform::Log::SetStderrEnabled(false);
  Program program(HeadlessCardTextures());
  if (!program.ToMainMenu()) return bench_render::Skip(state, "the main menu was never reached");
  program.StartGame();
  for (auto _ : state) {
    const MavoGameData* shown = program.Shown();
    if (shown && shown->State == BaseGameData::GameState::Ended) {
      program.Game->Main.Flow->ResetFlow(true, true, true);
      program.StartGame();
    }
    program.Frame();
  }
}

void BM_Floor_ClearPresent(benchmark::State& state, Backend backend) {
  Target target(backend);
  if (!target.Renderer) return bench_render::Skip(state, "no renderer of this kind");
  for (auto _ : state) {
    SDL_SetRenderDrawColor(target.Renderer, 0, 0, 0, 255);
    SDL_RenderClear(target.Renderer);
    target.EndFrame();
  }
}

}  // namespace

BENCHMARK(BM_HeadlessStartToMainMenu)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_GameFrameLogicOnly)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK_CAPTURE(BM_Floor_ClearPresent, software, Backend::Software)->Unit(benchmark::kMillisecond)->MinTime(1.0)->UseRealTime();
BENCHMARK_CAPTURE(BM_GameFrame, software, Backend::Software)->Unit(benchmark::kMillisecond)->Iterations(kTimedFrames)->Repetitions(3)->UseRealTime();
BENCHMARK_CAPTURE(BM_Floor_SameQuads, software, Backend::Software)->Unit(benchmark::kMillisecond)->Iterations(3 * kTimedFrames)->Repetitions(3)->UseRealTime();
BENCHMARK_CAPTURE(BM_Floor_ClearPresent, opengl, Backend::OpenGl)->Unit(benchmark::kMillisecond)->MinTime(1.0)->UseRealTime();
BENCHMARK_CAPTURE(BM_GameFrame, opengl, Backend::OpenGl)->Unit(benchmark::kMillisecond)->Iterations(kTimedFrames)->Repetitions(3)->UseRealTime();
BENCHMARK_CAPTURE(BM_Floor_SameQuads, opengl, Backend::OpenGl)->Unit(benchmark::kMillisecond)->Iterations(3 * kTimedFrames)->Repetitions(3)->UseRealTime();
