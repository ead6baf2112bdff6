// Frame cost of a full game screen (about 300 widgets over the table with the whole deck) at
// 1080x1920, on the accelerated renderer (OpenGL; Mesa's software GL without a GPU) and on the
// software renderer of the snapshots, beside two floors measured in the same run:
//   Floor_ClearPresent  - a bare SDL frame: clear and present;
//   Floor_PlainSdl      - the same quads and pre-rendered texts drawn with plain SDL calls.
// Times are wall-clock (UseRealTime): the GL work is not all on this thread (see BenchTarget.h).
#include <SDL.h>
#include <SDL_ttf.h>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "BenchTarget.h"
#include "DemoScreen.h"
#include "platform/base/Log.h"
#include "platform/bidi/Bidi.h"
#include "platform/render/OffscreenTarget.h"
#include "platform/render/Window.h"
#include "platform/toolkit/Fonts.h"
#include "platform/toolkit/Image.h"
#include "platform/toolkit/Label.h"
#include "platform/toolkit/Node.h"

namespace {

namespace rd = platform::render;
namespace sc = platform::scene3d;
namespace tk = platform::toolkit;

using bench_render::Backend;
using bench_render::Skip;
using bench_render::Target;

// The screen, ready to draw on one target.
struct Screen {
  rd::TextureStore Textures;
  rd::CardTextures Cards;
  tk::Stage Stage;
  sc::Scene3D Table;
  sc::OrthoCamera Camera;
  rd::StageRenderer Ui;
  demo::FrameDrawer Drawer;
  int Nodes = 0;

  explicit Screen(SDL_Renderer* renderer)
      : Textures(renderer), Cards(demo::AddDemoTextures(Textures)), Ui(renderer, Textures, tk::FontRegistry::Default()) {
    Nodes = demo::BuildGameScreen(Stage);
    demo::BuildGameTable(Table, Cards);
  }
};

void BM_Floor_ClearPresent(benchmark::State& state, Backend backend) {
  Target target(backend);
  if (!target.Renderer) return Skip(state, "no renderer of this kind");
  for (auto _ : state) {
    SDL_SetRenderDrawColor(target.Renderer, 0, 0, 0, 255);
    SDL_RenderClear(target.Renderer);
    target.EndFrame();
  }
}

// What the screen draws, as plain SDL calls: each table quad through SDL_RenderGeometry, each
// picture through SDL_RenderCopy, each text run from a texture made before the loop.
struct PlainFrame {
  struct Geometry {
    SDL_Texture* Texture;
    SDL_Vertex Vertices[4];
  };
  struct Copy {
    SDL_Texture* Texture;  // nullptr: a filled rectangle
    SDL_FRect Dst;
    SDL_Color Color;
    bool HasClip;
    SDL_Rect Clip;
  };
  std::vector<Geometry> Quads;
  std::vector<Copy> Copies;
  std::vector<SDL_Texture*> Owned;

  ~PlainFrame() {
    for (SDL_Texture* t : Owned) SDL_DestroyTexture(t);
  }

  PlainFrame(Screen& screen, SDL_Renderer* renderer) {
    for (const sc::DrawQuad& q : screen.Table.BuildDrawList(screen.Camera)) {
      Geometry g{screen.Textures.Get(q.Texture), {}};
      SDL_Color c = rd::ToSdlColor(q.Tint);
      for (int i = 0; i < 4; ++i) g.Vertices[i] = {{q.Screen[i].x, q.Screen[i].y}, c, {q.Uv[i].x, q.Uv[i].y}};
      Quads.push_back(g);
    }
    for (const tk::DrawItem& item : screen.Stage.DrawList()) {
      SDL_Rect clip{static_cast<int>(item.Clip.x), static_cast<int>(item.Clip.y), static_cast<int>(item.Clip.width),
                    static_cast<int>(item.Clip.height)};
      if (item.What == tk::DrawItem::Kind::Image) {
        tk::Rect r = item.Source->ScreenBounds();
        const tk::Sprite* sprite = item.AsImage->ActiveSprite();
        Copies.push_back({sprite ? screen.Textures.Get(sprite->Texture) : nullptr, {r.x, r.y, r.width, r.height},
                          rd::ToSdlColor(item.AsImage->DrawColor(), item.Alpha), item.HasClip, clip});
      } else if (item.What == tk::DrawItem::Kind::Label) {
        const tk::Label& label = *item.AsLabel;
        for (const tk::TextRun& run : label.Layout().Runs) {
          TTF_Font* font = run.Face >= 0 ? tk::FontRegistry::Default().Font(run.Face, run.Size, run.Bold, run.Italic) : nullptr;
          if (!font || run.Text.empty()) continue;
          std::string text = platform::ContainsRightToLeft(run.Text) ? platform::BidiReorderLine(run.Text) : run.Text;
          SDL_Surface* s = TTF_RenderUTF8_Blended(font, text.c_str(), SDL_Color{255, 255, 255, 255});
          if (!s) continue;
          SDL_Texture* t = SDL_CreateTextureFromSurface(renderer, s);
          tk::Vec2 topLeft = label.BoxToScreen({run.Position.x, run.Position.y - TTF_FontAscent(font)});
          Copies.push_back({t, {topLeft.x, topLeft.y, static_cast<float>(s->w), static_cast<float>(s->h)},
                            rd::ToSdlColor(label.RunColor(run), item.Alpha), item.HasClip, clip});
          Owned.push_back(t);
          SDL_FreeSurface(s);
        }
      }
    }
  }

  void Draw(SDL_Renderer* renderer) const {
    static const int indices[6] = {0, 1, 2, 0, 2, 3};
    for (const Geometry& g : Quads) SDL_RenderGeometry(renderer, g.Texture, g.Vertices, 4, indices, 6);
    for (const Copy& c : Copies) {
      SDL_RenderSetClipRect(renderer, c.HasClip ? &c.Clip : nullptr);
      if (c.Texture) {
        SDL_SetTextureColorMod(c.Texture, c.Color.r, c.Color.g, c.Color.b);
        SDL_SetTextureAlphaMod(c.Texture, c.Color.a);
        SDL_RenderCopyF(renderer, c.Texture, nullptr, &c.Dst);
      } else {
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(renderer, c.Color.r, c.Color.g, c.Color.b, c.Color.a);
        SDL_RenderFillRectF(renderer, &c.Dst);
      }
    }
    SDL_RenderSetClipRect(renderer, nullptr);
  }
};

void BM_Floor_PlainSdl(benchmark::State& state, Backend backend) {
  Target target(backend);
  if (!target.Renderer) return Skip(state, "no renderer of this kind");
  Screen screen(target.Renderer);
  PlainFrame frame(screen, target.Renderer);
  for (auto _ : state) {
    SDL_SetRenderDrawColor(target.Renderer, 20, 90, 60, 255);
    SDL_RenderClear(target.Renderer);
    frame.Draw(target.Renderer);
    target.EndFrame();
  }
  state.counters["quads"] = static_cast<double>(frame.Quads.size());
  state.counters["copies"] = static_cast<double>(frame.Copies.size());
}

// The real path: toolkit update and layout, particles, draw lists, both renderers, each frame.
// Something changes every frame, as in a game: the turn ring sweeps and the timer ticks each second.
void BM_GameScreen(benchmark::State& state, Backend backend) {
  Target target(backend);
  if (!target.Renderer) return Skip(state, "no renderer of this kind");
  Screen screen(target.Renderer);
  tk::Image* ring = screen.Stage.Find("GameHud/Seat0/Ring")->Get<tk::Image>();
  tk::Label* timer = screen.Stage.Find("GameHud/Timer")->Get<tk::Label>();
  int frame = 0;
  for (auto _ : state) {
    ++frame;
    ring->SetFillAmount(static_cast<float>(frame % 600) / 600);
    if (frame % 60 == 0) timer->SetText("0:" + std::to_string(10 + (frame / 60) % 50));
    screen.Stage.Update(1.0f / 60);
    screen.Table.Update(1.0f / 60);
    screen.Drawer.Draw(target.Renderer, screen.Textures, screen.Ui, screen.Table, screen.Camera, screen.Stage);
    target.EndFrame();
  }
  state.counters["widgets"] = screen.Nodes;
  state.counters["ui_quads"] = screen.Drawer.UiStats.Quads;
  state.counters["ui_batches"] = screen.Drawer.UiStats.Batches;
  state.counters["table_quads"] = screen.Drawer.TableStats.Quads;
  state.counters["hidden_cards"] = screen.Drawer.TableStats.List.Occluded;
}

struct Quiet {
  Quiet() { platform::Log::SetMinimumLevel(platform::LogLevel::Warning); }
} quiet;

BENCHMARK_CAPTURE(BM_Floor_ClearPresent, opengl, Backend::OpenGl)->Unit(benchmark::kMillisecond)->MinTime(1.0)->UseRealTime();
BENCHMARK_CAPTURE(BM_Floor_PlainSdl, opengl, Backend::OpenGl)->Unit(benchmark::kMillisecond)->MinTime(1.0)->UseRealTime();
BENCHMARK_CAPTURE(BM_GameScreen, opengl, Backend::OpenGl)->Unit(benchmark::kMillisecond)->MinTime(1.0)->UseRealTime();
BENCHMARK_CAPTURE(BM_Floor_ClearPresent, software, Backend::Software)->Unit(benchmark::kMillisecond)->MinTime(1.0)->UseRealTime();
BENCHMARK_CAPTURE(BM_Floor_PlainSdl, software, Backend::Software)->Unit(benchmark::kMillisecond)->MinTime(1.0)->UseRealTime();
BENCHMARK_CAPTURE(BM_GameScreen, software, Backend::Software)->Unit(benchmark::kMillisecond)->MinTime(1.0)->UseRealTime();

}  // namespace
