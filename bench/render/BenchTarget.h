#pragma once
// A 1080x1920 drawing target for the render benchmarks: a hidden window on the accelerated renderer
// (OpenGL; Mesa's software GL without a GPU) or SDL's software renderer drawing into memory. Every frame
// ends with a one-pixel read-back, so the GL pipeline cannot run ahead of the clock.
// No display is needed: SDL_VIDEODRIVER defaults to "offscreen" (EGL) here.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

#include "platform/render/OffscreenTarget.h"
#include "platform/render/Window.h"

namespace bench_render {

enum class Backend { OpenGl, Software };

struct Target {
  std::unique_ptr<platform::render::Window> Window;
  std::unique_ptr<platform::render::OffscreenTarget> Offscreen;
  SDL_Renderer* Renderer = nullptr;

  explicit Target(Backend backend) {
    if (backend == Backend::Software) {
      Offscreen = std::make_unique<platform::render::OffscreenTarget>(1080, 1920);
      Renderer = Offscreen->Renderer();
      return;
    }
    if (!std::getenv("SDL_VIDEODRIVER") && !std::getenv("DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 1);
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengl");
    platform::render::WindowOptions options;
    options.Width = 1080;
    options.Height = 1920;
    options.VSync = false;
    options.Hidden = true;
    Window = std::make_unique<platform::render::Window>(options);
    if (Window->Ok() && Window->RendererName() == "opengl") Renderer = Window->Renderer();
  }
  void EndFrame() {
    Uint32 pixel = 0;
    SDL_Rect one{0, 0, 1, 1};
    SDL_RenderReadPixels(Renderer, &one, SDL_PIXELFORMAT_RGBA32, &pixel, 4);
    benchmark::DoNotOptimize(pixel);
    SDL_RenderPresent(Renderer);
  }
};

inline void Skip(benchmark::State& state, const char* why) {
  state.SkipWithError(why);
  for (auto _ : state) {
  }
}

}  // namespace bench_render
