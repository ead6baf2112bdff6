// mavo-toolkit-demo: the fixture screen in a window, to look at by eye.
//   mavo-toolkit-demo                      a window (mouse = touch, Escape = back), 60 frames a second
//   mavo-toolkit-demo --software           the same with SDL's software renderer
//   mavo-toolkit-demo --snapshot out.png   draws one frame into a PNG, no display needed
// OK and the cancel button close the popup, Escape brings it back; a tap on the table plays a
// sound and bursts the colour effect.
#include <SDL.h>

#include <iostream>
#include <string>

#include "DemoScreen.h"
#include "platform/base/Log.h"
#include "platform/render/InputRouter.h"
#include "platform/render/MixerAudio.h"
#include "platform/render/OffscreenTarget.h"
#include "platform/render/PngFile.h"
#include "platform/render/Window.h"
#include "platform/toolkit/Button.h"
#include "platform/toolkit/Fonts.h"

namespace rd = platform::render;
namespace sc = platform::scene3d;
namespace tk = platform::toolkit;

namespace {

int Snapshot(const std::string& path) {
  rd::OffscreenTarget target(1080, 1920);
  if (!target.Ok()) return 1;
  rd::TextureStore textures(target.Renderer());
  rd::CardTextures cards = demo::AddDemoTextures(textures);
  tk::Stage stage;
  demo::BuildFixtureScreen(stage);
  sc::Scene3D table;
  demo::BuildTableFixture(table, cards);
  rd::StageRenderer ui(target.Renderer(), textures, tk::FontRegistry::Default());
  demo::FrameDrawer drawer;
  drawer.Draw(target.Renderer(), textures, ui, table, sc::OrthoCamera{}, stage);
  if (!rd::SavePng(target.Read(), path)) return 1;
  std::cout << "wrote " << path << "\n";
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  bool software = false;
  constexpr const char* kUsage = "usage: mavo-toolkit-demo [--software] [--snapshot out.png]\n";
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--snapshot") {
      if (i + 1 >= argc) {
        std::cerr << "mavo-toolkit-demo: --snapshot needs a file\n" << kUsage;
        return 2;
      }
      return Snapshot(argv[i + 1]);
    }
    if (arg == "--software") {
      software = true;
    } else if (arg == "--help") {
      std::cout << kUsage;
      return 0;
    } else {
      std::cerr << "mavo-toolkit-demo: unknown option " << arg << "\n" << kUsage;
      return 2;
    }
  }

  rd::WindowOptions options;
  options.Title = "Mavo toolkit demo";
  options.Accelerated = !software;
  rd::Window window(options);
  if (!window.Ok()) return 1;
  platform::Log::Info("drawing with ", window.RendererName());

  rd::TextureStore textures(window.Renderer());
  rd::CardTextures cards = demo::AddDemoTextures(textures);
  rd::MixerAudio audio;
  audio.AddStandardClips();

  tk::Stage stage;
  demo::BuildFixtureScreen(stage);
  sc::Scene3D table;
  sc::OrthoCamera camera;
  demo::BuildTableFixture(table, cards);

  tk::Node* popup = stage.Find("Popups");
  for (const char* button : {"Popups/Simple/OkButton", "Popups/Simple/CancelButton"})
    stage.Find(button)->Get<tk::Button>()->OnClick().Add([&] {
      audio.PlayOneShot(rd::AudioSource::Clicks, audio.FindClip("Click.Positive"));
      popup->SetActive(false);
    });
  stage.Input().OnBack().Add([&] {
    audio.PlayOneShot(rd::AudioSource::Clicks, audio.FindClip("Click.Pop"));
    popup->SetActive(true);
  });

  // The whole table is one touch area, below the toolkit: it only gets presses no widget took.
  sc::Object3D& board = table.CreateObject("BoardCollider");
  board.Touch = sc::TouchArea{};
  board.Touch->Size = {10.8f, 19.2f};
  board.Touch->OnTouchBegan = [&](const sc::TouchEvent& e) {
    platform::Log::Info("table touched at ", e.World.x, ", ", e.World.y);
    audio.PlayOneShot(rd::AudioSource::Sounds, audio.FindClip("Mavo.SwitchColor"));
    if (sc::Object3D* effect = table.FindByName("SwitchColorParticles")) {
      effect->Local.Position = {e.World.x, e.World.y, -1.5f};
      effect->Particles->Play();
    }
  };

  rd::StageRenderer ui(window.Renderer(), textures, tk::FontRegistry::Default());
  demo::FrameDrawer drawer;
  Uint64 last = SDL_GetPerformanceCounter();
  for (bool running = true; running;) {
    for (const rd::InputEvent& e : window.PollEvents()) running = rd::RouteInput(e, stage, &table, &camera) && running;
    Uint64 now = SDL_GetPerformanceCounter();
    float dt = static_cast<float>(now - last) / static_cast<float>(SDL_GetPerformanceFrequency());
    last = now;
    stage.Update(dt);
    table.Update(dt);
    drawer.Draw(window.Renderer(), textures, ui, table, camera, stage);
    window.Present();
  }
  return 0;
}
