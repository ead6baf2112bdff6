// The game: the loading scene into the main menu, played in a portrait window (mouse = touch, Escape =
// back). --headless runs the same scenes on a manual clock without a window, up to the main menu.
#include <SDL.h>

#include <chrono>
#include <cstring>
#include <iostream>
#include <string>

#include "GameScenes.h"
#include "core/flow/MavoFlowMaster.h"
#include "platform/base/AppPaths.h"
#include "platform/base/Log.h"
#include "platform/engine/Engine.h"
#include "platform/engine/HeadlessRunner.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/render/InputRouter.h"
#include "platform/render/MixerAudio.h"
#include "platform/render/Scene3DRenderer.h"
#include "platform/render/StageRenderer.h"
#include "platform/render/Window.h"
#include "platform/toolkit/Fonts.h"
#include "table/view3d/TableSceneBuilder.h"
#include "ui/screens/MenuPrefabs.h"

namespace rd = platform::render;

namespace {

constexpr const char* kUsage =
    "usage: mavo [--headless] [--data-dir DIR] [--realtime ws://HOST:PORT]\n"
    "  --realtime   the room service for online games (default: $MAVO_REALTIME; none: offline only)\n";

int RunHeadless(const AppOptions& options) {
  const auto started = std::chrono::steady_clock::now();
  platform::HeadlessRunner runner;
  rd::RecordingAudio audio;
  GameScenes game(runner.GetEngine(), options, HeadlessCardTextures(), audio);
  game.Start();
  if (!runner.RunUntil([&] { return game.InMainMenu(); }, 60 * 60)) {
    platform::Log::Error("the main menu was never reached");
    return 1;
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  platform::Log::Info("main menu shown after ", seconds, " s");
  std::cout << "main menu shown\n";
  return 0;
}

int RunWindow(const AppOptions& options) {
  rd::WindowOptions windowOptions;
  windowOptions.Title = "Mavo";
  rd::Window window(windowOptions);
  if (!window.Ok()) return 1;
  platform::Log::Info("drawing with ", window.RendererName());
  rd::TextureStore textures(window.Renderer());
  AddMenuTextures(textures);
  rd::CardTextures cards = rd::AddCardTextures(textures);
  rd::MixerAudio audio;
  audio.AddStandardClips();

  platform::Engine engine;
  GameScenes game(engine, options, cards, audio);
  game.UploadTexture = [&textures](const std::string& name, const platform::RgbaImage& pixels) {
    rd::Pixmap pixmap(pixels.width, pixels.height);
    std::memcpy(pixmap.Data(), pixels.pixels.data(), pixels.pixels.size());
    textures.Add(name, pixmap);
  };
  game.Start();
  rd::StageRenderer ui(window.Renderer(), textures, platform::toolkit::FontRegistry::Default());
  rd::Scene3DRenderer table;
  bool running = true;
  while (running && !engine.App().QuitRequested()) {
    const bool inGame = game.Main.Flow && game.Main.Flow->State() == BaseFlowMaster::FlowState::Game;
    for (const rd::InputEvent& event : window.PollEvents()) {
      if (event.Kind == rd::InputKind::Quit) {
        engine.App().DispatchQuit();
        running = false;
        break;
      }
      rd::RouteInput(event, game.Stage, inGame ? &game.TableScene : nullptr, inGame ? &game.Camera : nullptr);
    }
    engine.Frame();
    game.TableScene.Update(static_cast<float>(engine.GetClock().DeltaTime()));
    SDL_SetRenderDrawColor(window.Renderer(), 0, 0, 0, 255);
    SDL_RenderClear(window.Renderer());
    if (inGame) table.Draw(window.Renderer(), textures, game.TableScene, game.Camera);
    ui.Draw(game.Stage);
    window.Present();
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  AppOptions options;
  options.RealtimeUrl = AppOptions::RealtimeFromEnvironment();
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--data-dir" && i + 1 < argc) {
      platform::AppPaths::SetDataDir(argv[++i]);
    } else if (arg == "--headless") {
      options.Headless = true;
    } else if (arg == "--realtime" && i + 1 < argc) {
      options.RealtimeUrl = argv[++i];
    } else if (arg == "--help") {
      std::cout << kUsage;
      return 0;
    } else {
      std::cerr << "mavo: unknown option " << arg << "\n" << kUsage;
      return 2;
    }
  }
  platform::Log::OpenFile(platform::AppPaths::DataDir() / "mavo.log");
  platform::Log::Info("mavo started; data folder ", platform::AppPaths::DataDir().string());
  if (!options.RealtimeUrl.empty()) {
    std::string error;
    if (!ParseRealtimeUrl(options.RealtimeUrl, error)) {
      std::cerr << "mavo: --realtime " << options.RealtimeUrl << ": " << error << "\n";
      return 2;
    }
  }
  auto store = std::make_shared<platform::FilePreferenceStore>(platform::FilePreferenceStore::DefaultPath());
  platform::SetPreferenceStore(store);
  const int result = options.Headless ? RunHeadless(options) : RunWindow(options);
  platform::SetPreferenceStore(nullptr);
  return result;
}
