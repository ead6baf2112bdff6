// The 3D card table of a four-player game at 1080x1920: all 112 cards placed (a local hand of 20, three
// hands of 8, a pile of 10, the stack), cards in flight in every frame.
//   BM_TableFrame     - one frame of the program's table: the engine frame (the card tween engine moves
//                       the cards, the table reads the pointer), the draw list and the renderer. Every 24
//                       frames a new state is laid out (a card of the hand goes onto the pile, then back),
//                       so the fans, the played card and the pile are always tweening.
//   BM_TableFloor     - the same quads (one frame's draw list, taken with cards in flight) drawn by plain
//                       SDL calls, one SDL_RenderGeometry per quad, after a plain clear.
//   BM_TableLayout    - the layout routine for one state (two states alternating); the engine frames
//                       between states are not timed.
// On the accelerated renderer (OpenGL; Mesa's software GL here) and on the software renderer. Times are
// wall-clock (see BenchTarget.h).
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "BenchTarget.h"
#include "game/MavoGameClient.h"
#include "game/MavoGameData.h"
#include "game/MavoGameDataManipulator.h"
#include "game/MavoGameRulesProxy.h"
#include "game/MavoGlobalClassFactory.h"
#include "game/MavoHostRules.h"
#include "platform/base/Log.h"
#include "platform/crypto/RandomSource.h"
#include "platform/engine/HeadlessRunner.h"
#include "platform/render/Scene3DRenderer.h"
#include "platform/toolkit/Stage.h"
#include "session/MavoGameDataComparer.h"
#include "table/tween/PeltoTweener.h"
#include "table/view3d/MavoGameView3D.h"
#include "table/view3d/TableSceneBuilder.h"

namespace {

namespace rd = platform::render;
namespace sc = platform::scene3d;
using bench_render::Backend;
using bench_render::Skip;
using bench_render::Target;
using Location = Card::CardLocation;

constexpr int kFramesPerState = 24;

// Moves n stack cards to the player's hand or, with no player, onto the pile.
void MoveFromStack(MavoGameData& game, const std::string& playerID, int n) {
  for (Card& card : game.Cards) {
    if (n == 0) break;
    if (card.Location != Location::Stack) continue;
    card.Location = playerID.empty() ? Location::Board : Location::Player;
    card.OwnerPlayerID = playerID;
    card.PositionInSeq = 1000 + n;
    --n;
  }
  game.FinalizeAction();
}

std::shared_ptr<MavoGameData> Copy(const MavoGameData& game) {
  return std::dynamic_pointer_cast<MavoGameData>(std::shared_ptr<BaseGameData>(game.Clone()));
}

class TableBenchWorld {
public:
  MavoGameRulesProxy Rules;
  MavoGlobalClassFactory Factory;
  sc::Scene3D Scene;  // outlives the engine's components
  platform::toolkit::Stage Stage;
  sc::OrthoCamera Camera;
  platform::SeededRandom Random{3};
  platform::HeadlessRunner Runner;
  MavoGameView3D* View = nullptr;
  std::shared_ptr<MavoGameData> States[2];
  std::shared_ptr<MavoGameDataComparer> Flags = std::make_shared<MavoGameDataComparer>();
  int Shown = 1;

  explicit TableBenchWorld(const rd::CardTextures& textures) {
    Rules.Init();
    Factory.GameRulesProxyRef = &Rules;
    BaseGlobalClassFactory::Instance = &Factory;
    View = BuildTableScene(Runner.GetScene(), Stage, Scene, Camera, textures).View;
    View->RandomSourceRef = &Random;
    View->Activate();
    Runner.Step();

    auto game = std::make_shared<MavoGameData>();
    game->State = BaseGameData::GameState::Ongoing;
    game->TargetPlayersNum = 4;
    for (int i = 0; i < 4; ++i) {
      auto client = std::make_unique<MavoGameClient>();
      client->ID = "p" + std::to_string(i);
      client->Seat = i;
      game->Clients.push_back(std::move(client));
    }
    game->FinalizeAction();
    MavoGameDataManipulator rules;
    rules.RandomSourceRef = &Random;
    MavoHostRules::Deal(*game, rules, true);
    game->CurrentTurnNum = 3;
    MoveFromStack(*game, "p0", 12);
    MoveFromStack(*game, "", 9);
    for (Card& card : game->Cards) card.MoveType = Card::MovmentType::Auto;
    for (std::size_t i = 0; i < game->BoardCards.size(); ++i) game->BoardCards[i]->PositionInSeq = static_cast<int>(i);
    MavoGameDataManipulator::SortPlayersHandAndAssignIndexes(game->CardsByPlayerID.at("p0"));
    States[0] = game;

    // The same table with the tenth card of the hand played onto the pile.
    States[1] = Copy(*game);
    for (Card* card : States[1]->CardsByPlayerID.at("p0"))
      if (card->PositionInSeq == 10) {
        card->Location = Location::Board;
        card->OwnerPlayerID.clear();
        card->PositionInSeq = static_cast<int>(States[1]->BoardCards.size());
      }
    States[1]->FinalizeAction();
    MavoGameDataManipulator::SortPlayersHandAndAssignIndexes(States[1]->CardsByPlayerID.at("p0"));
    ShowNext();
  }
  ~TableBenchWorld() {
    PeltoTweener::ForgetAll();
    BaseGlobalClassFactory::Instance = nullptr;
  }

  // The other state, as the player client hands it over.
  void ShowNext() {
    const int next = 1 - Shown;
    View->SetLastKnownGameData(States[next], "p0");
    View->LayOut(States[Shown], States[next], Flags, "p0");
    Shown = next;
  }
  void Frame(int frame) {
    if (frame % kFramesPerState == 0) ShowNext();
    Runner.Step(1.0 / 60);
  }
};

void BM_TableFrame(benchmark::State& state, Backend backend) {
  Target target(backend);
  if (!target.Renderer) return Skip(state, "no renderer of this kind");
  rd::TextureStore textures(target.Renderer);
  TableBenchWorld world(rd::AddCardTextures(textures));
  rd::Scene3DRenderer renderer;
  rd::Scene3DFrameStats stats;
  int frame = 0;
  double tweens = 0;
  for (auto _ : state) {
    world.Frame(++frame);
    tweens += static_cast<double>(PeltoTweener::QueuedCount());
    stats = renderer.Draw(target.Renderer, textures, world.Scene, world.Camera);
    target.EndFrame();
  }
  state.counters["quads"] = stats.Quads;
  state.counters["batches"] = stats.Batches;
  state.counters["hidden_cards"] = stats.List.Occluded;
  state.counters["tweens"] = tweens / static_cast<double>(frame);
}

void BM_TableFloor(benchmark::State& state, Backend backend) {
  Target target(backend);
  if (!target.Renderer) return Skip(state, "no renderer of this kind");
  rd::TextureStore textures(target.Renderer);
  TableBenchWorld world(rd::AddCardTextures(textures));
  for (int frame = 1; frame <= kFramesPerState + 4; ++frame) world.Frame(frame);  // cards in flight
  struct Quad {
    SDL_Texture* Texture;
    SDL_Vertex Vertices[4];
  };
  std::vector<Quad> quads;
  for (const sc::DrawQuad& q : world.Scene.BuildDrawList(world.Camera)) {
    Quad quad{textures.Get(q.Texture), {}};
    const SDL_Color c = rd::ToSdlColor(q.Tint);
    for (int i = 0; i < 4; ++i) quad.Vertices[i] = {{q.Screen[i].x, q.Screen[i].y}, c, {q.Uv[i].x, q.Uv[i].y}};
    quads.push_back(quad);
  }
  const SDL_Color background = rd::ToSdlColor(world.Scene.GetBackground().Tint);
  static const int indices[6] = {0, 1, 2, 0, 2, 3};
  for (auto _ : state) {
    SDL_SetRenderDrawColor(target.Renderer, background.r, background.g, background.b, 255);
    SDL_RenderClear(target.Renderer);
    for (const Quad& q : quads) SDL_RenderGeometry(target.Renderer, q.Texture, q.Vertices, 4, indices, 6);
    target.EndFrame();
  }
  state.counters["quads"] = static_cast<double>(quads.size());
}

void BM_TableLayout(benchmark::State& state) {
  TableBenchWorld world(HeadlessCardTextures());
  std::size_t tweens = 0;
  std::int64_t layouts = 0;
  for (auto _ : state) {
    world.ShowNext();
    state.PauseTiming();
    tweens += PeltoTweener::QueuedCount();
    ++layouts;
    // The frames until the next state, as in play.
    for (int i = 0; i < 3; ++i) world.Runner.Step(1.0 / 60);
    state.ResumeTiming();
  }
  state.counters["tweens_queued"] = static_cast<double>(tweens) / static_cast<double>(layouts);
}

struct Quiet {
  Quiet() { platform::Log::SetMinimumLevel(platform::LogLevel::Warning); }
} quiet;

BENCHMARK_CAPTURE(BM_TableFloor, opengl, Backend::OpenGl)->Unit(benchmark::kMillisecond)->MinTime(1.0)->UseRealTime();
BENCHMARK_CAPTURE(BM_TableFrame, opengl, Backend::OpenGl)->Unit(benchmark::kMillisecond)->MinTime(1.0)->UseRealTime();
BENCHMARK_CAPTURE(BM_TableFloor, software, Backend::Software)->Unit(benchmark::kMillisecond)->MinTime(1.0)->UseRealTime();
BENCHMARK_CAPTURE(BM_TableFrame, software, Backend::Software)->Unit(benchmark::kMillisecond)->MinTime(1.0)->UseRealTime();
BENCHMARK(BM_TableLayout)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

}  // namespace
