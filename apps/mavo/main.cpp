// The game: the loading scene into the main menu, played in a portrait window (mouse = touch, Escape =
// back). --headless runs the same scenes on a manual clock without a window, up to the main menu.
#include <SDL.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <iostream>
#include <string>
#include <system_error>
#include <thread>

#include "ui/popups/rewards/SignUpBonusPopupView.h"
#include "ui/settings/MoreMenuScreens.h"
#include "GameScenes.h"
#include "HeadlessInvitations.h"
#include "HeadlessPlayer.h"
#include "game/MavoGameData.h"
#include "session/MavoMultiplayerMaster.h"
#include "platform/toolkit/HeadlessDriver.h"
#include "core/flow/DebugConsole.h"
#include "core/flow/MavoFlowMaster.h"
#include "game/BaseGameClient.h"
#include "game/Card.h"
#include "session/MavoSlaveClient.h"
#include "platform/base/AppPaths.h"
#include "platform/base/FileIO.h"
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
#include "table/view2d/MavoGameView2D.h"
#include "table/view3d/TableSceneBuilder.h"
#include "ui/screens/MenuPrefabs.h"

namespace rd = platform::render;

namespace {

// --help prints this on standard output and ends with code 0. A wrong option appends it to its own
// message on standard error and ends with code 2.
constexpr const char* kUsage =
    "usage: mavo [--headless [--play practice|online|...]] [--data-dir DIR] [--realtime ws://HOST:PORT]\n"
    "            [--cloud URL] [--debug]\n"
    "  --realtime   the room service for online games (default: $MAVO_REALTIME; none: offline only)\n"
    "  --cloud      the backend service, e.g. http://127.0.0.1:7421 (default: $MAVO_CLOUD; none: the\n"
    "               embedded service on backend.db in the data folder)\n"
    "  --play       headless only: play one game from the main menu, then return to it and exit; with\n"
    "               invite:ID, invited, decline, invitational or join:CODE a private or invitational game\n"
    "  --debug      the development console (its button at the top right; left shift + Q/W/E/R: game speed)\n";

// Hands the code back so that main can end with "return Fail(...)". Callers pass 2 for a wrong
// command line and 1 for a data folder or log file that cannot be used.
int Fail(const std::string& message, int code) {
  std::cerr << "mavo: " << message << "\n";
  return code;
}

// The data folder must exist and take files: every save and the log go there. Checked before anything
// is written, so that a folder that cannot be used stops the program instead of losing what it saves.
bool DataFolderUsable(const std::filesystem::path& folder, std::string& reason) {
  // With an error_code the filesystem calls report a failure instead of throwing, so the caller
  // gets a reason to print.
  std::error_code error;
  // The return value says only whether something was created: it is false for a folder that
  // already exists. That is why the error is tested and not the result.
  std::filesystem::create_directories(folder, error);
  if (error) {
    reason = error.message();
    return false;
  }
  if (!std::filesystem::is_directory(folder, error)) {
    reason = "not a folder";
    return false;
  }
  // Only a real write shows that files can be saved here. The folder may exist and still be
  // read-only.
  const std::filesystem::path probe = folder / ".write-check";
  if (!platform::WriteFileAtomic(probe, "ok")) {
    reason = "cannot write files there";
    return false;
  }
  // The folder has already taken a file, so a failed removal does not change the answer.
  std::filesystem::remove(probe, error);
  return true;
}

// The headless program plays one game when asked to: from the main menu's button, its turns played by
// HeadlessPlayer, back to the menu at the end. An online game runs at the pace of the real clock (the
// other players and the room service live on it); a practice game runs as fast as it can.
int PlayOneGame(GameScenes& game, platform::HeadlessRunner& runner, const std::string& play) {
  // An invitation play counts as online too, so it gets the pacing against the real clock and the
  // "in room" line.
  const bool invitation = headless_invitations::IsInvitationPlay(play);
  const bool online = play == "online" || invitation;
  // One step for everything: first the engine, then the table scene with the same seconds. The
  // table driver gets this function as well, so the frames it runs move both together.
  auto frame = [&](double seconds) {
    runner.Step(seconds);
    game.TableScene.Update(static_cast<float>(seconds));
  };
  HeadlessTableDriver table(*game.Main.Table.View, game.Stage, game.TableScene, frame);
  platform::toolkit::HeadlessDriver pointer(game.Stage);
  HeadlessPlayer player(game, table, pointer);
  const auto started = std::chrono::steady_clock::now();
  double gameTime = 0;
  // The backend and the other device answer on the real clock: game time never runs ahead of it.
  auto pacedUntil = [&](const std::function<bool()>& done, double realSeconds) {
    // Two real-time measures are in use. The limit counts from this call, while the pacing counts
    // from the start of the play, because gameTime adds up across calls and into the main loop
    // below.
    const auto from = std::chrono::steady_clock::now();
    while (!done()) {
      const double real = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
      if (std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count() > realSeconds) return false;
      // One short sleep and then the frame runs anyway, so done() is asked again about every 5 ms
      // even while game time is ahead.
      if (gameTime > real) std::this_thread::sleep_for(std::chrono::milliseconds(5));
      frame(platform::HeadlessRunner::kDefaultFrameStep);
      gameTime += platform::HeadlessRunner::kDefaultFrameStep;
    }
    return true;
  };
  if (invitation) {
    // The road into the game gets pacedUntil for its waits, so they keep to the real clock and
    // share gameTime with the loop below.
    if (!headless_invitations::EnterGame(game, pointer, play, pacedUntil)) {
      // A declined invitation ends the run without a game, back in the menu.
      if (play == "decline" && game.InMainMenu()) return 0;
      platform::Log::Error("no way into the game");
      return 1;
    }
  } else {
    // Tests of two programs hold one search until the other has its room: MAVO_PLAY_AFTER names a
    // file to wait for.
    if (const char* gate = std::getenv("MAVO_PLAY_AFTER"); online && gate && *gate &&
        !pacedUntil([gate] { return std::filesystem::exists(gate); }, 300)) {
      // The file did not appear within 300 real seconds. With the variable unset or empty, or in a
      // practice game, there is no wait at all.
      platform::Log::Error("no start signal at ", gate);
      return 1;
    }
    if (!pointer.Tap(online ? "Menu/Screens/MainMenu/PlayNowButton" : "Menu/Screens/MainMenu/SinglePlayButton")) return 1;
  }
  // These two flags make the "game started" and "in room" lines appear once, although their
  // conditions stay true for many frames.
  bool seated = false;
  bool inRoom = false;
  // Each round looks at the state first, then acts, then steps a frame. A game that has ended is
  // therefore noticed before the player would act in it again.
  while (true) {
    const MavoGameData* shown = player.Shown();
    if (online && !inRoom && game.Main.Room->GetRoomName()) {
      inRoom = true;
      std::cout << "in room " << *game.Main.Room->GetRoomName() << std::endl;
    }
    if (shown && !seated && shown->State == BaseGameData::GameState::Ongoing) {
      seated = true;
      // The room name is optional: without one a "?" is printed in its place.
      std::cout << "game started in " << game.Main.Room->GetRoomName().value_or("?") << " with "
                << shown->ClientsByIDs.size() << " players" << std::endl;
    }
    if (shown && shown->State == BaseGameData::GameState::Ended) break;
    const double real = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    // Two limits, because the clocks drift apart. A practice game is not slowed down and can pass
    // 3600 game seconds long before 600 real ones; an online game is held near the real clock and
    // meets the 600 first.
    if (real > 600 || gameTime > 3600) {
      platform::Log::Error("the game did not end in time");
      return 1;
    }
    if (online && gameTime > real) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    if (invitation) {
      headless_invitations::StartWhenJoined(game);
      // A room that could not be joined sends the player back to the menu: the run ends there.
      if (game.Main.Flow->State() == BaseFlowMaster::FlowState::Menu) {
        // Popups are printed before leaving, so that the output shows what the player was told on
        // the way back. This end counts as a success, with code 0.
        headless_invitations::PrintNewPopups(game);
        std::cout << "back in the main menu without a game" << std::endl;
        return 0;
      }
    }
    player.Act();
    frame(platform::HeadlessRunner::kDefaultFrameStep);
    gameTime += platform::HeadlessRunner::kDefaultFrameStep;
  }
  std::cout << "game over after " << player.Flicks << " cards played and " << player.Takes << " taken" << std::endl;
  game.Main.Hud.View->BackToMenu();  // the game-over screen's way home
  // The runner steps by itself here instead of through frame, so the table update that frame adds
  // is left out on the way to the menu.
  if (!runner.RunUntil([&] { return game.InMainMenu(); }, 60 * 60)) return 1;
  std::cout << "back in the main menu" << std::endl;
  return 0;
}

// The runner and the audio are declared before the game because it is built on both; locals go in
// reverse order, so they also outlive it. An empty play ends the run with code 0 once the main
// menu is shown.
int RunHeadless(const AppOptions& options, const std::string& play) {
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
  std::cout << "main menu shown" << std::endl;
  return play.empty() ? 0 : PlayOneGame(game, runner, play);
}

// One log line whenever what the player sees changes: the flow state and menu screen, a game's start,
// whose turn it is and the local player's hand. Scripts that drive the window wait on these lines.
class ScreenLog {
public:
  explicit ScreenLog(GameScenes& game) : _game(game) {}
  // Builds the whole line anew each frame and logs it only if it differs from the last one.
  // Playing a card on one's own turn may turn "in game, 4 players, my turn, hand 8" into "in game,
  // 4 players, their turn, hand 7", which gives one new line.
  void Frame() {
    std::string line;
    if (_game.InMainMenu()) {
      line = "main menu";
      const SignUpBonusPopupView* signUp = _game.Main.Menu.More ? _game.Main.Menu.More->Rewards.SignUp : nullptr;
      if (signUp && signUp->IsOpen) line += ", sign-up";
    } else if (_game.Main.Flow && _game.Main.Flow->State() == BaseFlowMaster::FlowState::Game) {
      line = "in game";
      // The cast gives null when the client's data is not a MavoGameData; the line then stays at
      // "in game".
      const auto* shown = _game.Main.Client ? dynamic_cast<const MavoGameData*>(_game.Main.Client->GameData().get()) : nullptr;
      // Without data the iterator is only a placeholder. The condition below tests shown first, so
      // the placeholder is never compared or followed.
      const auto me = shown ? shown->ClientsByIDs.find(InfrMultiplayer::BaseMultiplayerMaster::PlayerInGameID())
                            : std::map<std::string, BaseGameClient*>::const_iterator{};
      if (shown && me != shown->ClientsByIDs.end() && me->second && shown->State == BaseGameData::GameState::Ongoing) {
        // Both tests are needed: a card counts only if it belongs to this player and also lies in
        // the Player location.
        std::size_t hand = 0;
        for (const auto& card : shown->Cards)
          if (card.OwnerPlayerID == me->first && card.Location == Card::CardLocation::Player) ++hand;
        line += ", " + std::to_string(shown->ClientsByIDs.size()) + " players, " +
                (shown->CurrentSeat == me->second->Seat ? "my turn" : "their turn") + ", hand " + std::to_string(hand);
      }
    }
    // Outside the menu and the game the line is empty, and _last is kept. Leaving the main menu
    // for such a stretch and coming back to the same line therefore logs nothing new.
    if (line.empty() || line == _last) return;
    _last = line;
    platform::Log::Info("screen: ", line);
  }

private:
  GameScenes& _game;
  std::string _last;
};

// The order of the locals matters. The textures and the stage renderer use the window's renderer,
// and the game uses the engine, the cards and the audio; as locals are destroyed in reverse, each
// user goes before what it uses.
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
  // Set before Start, so it is in place for pictures that arrive during start-up. The copy length
  // is the size of the picture's own buffer, which must not exceed the pixmap made from its width
  // and height. The store is captured by reference and must outlive the game.
  game.UploadTexture = [&textures](const std::string& name, const platform::RgbaImage& pixels) {
    rd::Pixmap pixmap(pixels.width, pixels.height);
    std::memcpy(pixmap.Data(), pixels.pixels.data(), pixels.pixels.size());
    textures.Add(name, pixmap);
  };
  game.Start();
  rd::StageRenderer ui(window.Renderer(), textures, platform::toolkit::FontRegistry::Default());
  rd::Scene3DRenderer table;
  ScreenLog screenLog(game);
  bool running = true;
  while (running && !engine.App().QuitRequested()) {
    // Read once per frame and used for both input and drawing, so the two agree even if an event
    // or the engine's frame changes the flow state in between.
    const bool inGame = game.Main.Flow && game.Main.Flow->State() == BaseFlowMaster::FlowState::Game;
    for (const rd::InputEvent& event : window.PollEvents()) {
      if (event.Kind == rd::InputKind::Quit) {
        // The break leaves only the event loop: the current frame is still run and drawn, and then
        // the outer loop stops.
        engine.App().DispatchQuit();
        running = false;
        break;
      }
      // The development console's speed keys: typed letters while the left shift key is held.
      if (event.Kind == rd::InputKind::Text && game.Main.Console && event.Text.size() == 1 &&
          (SDL_GetModState() & KMOD_LSHIFT) != 0)
      {
        // The scale is compared before and after, so a letter that means nothing to the console
        // leaves no log line. The event still goes on to RouteInput.
        const double before = engine.GetClock().TimeScale();
        game.Main.Console->KeyPressed(event.Text[0], true);
        if (engine.GetClock().TimeScale() != before) platform::Log::Info("game speed ", engine.GetClock().TimeScale());
      }
      // Outside a game the table scene and its camera are passed as null, which leaves the stage
      // as the only target for input.
      rd::RouteInput(event, game.Stage, inGame ? &game.TableScene : nullptr, inGame ? &game.Camera : nullptr);
    }
    // The engine's frame comes first because the table update below takes its time step from the
    // clock of that frame.
    engine.Frame();
    game.TableScene.Update(static_cast<float>(engine.GetClock().DeltaTime()));
    // Clear, table, then interface: each is painted over the one before, and Present shows the
    // finished picture.
    SDL_SetRenderDrawColor(window.Renderer(), 0, 0, 0, 255);
    SDL_RenderClear(window.Renderer());
    if (inGame) table.Draw(window.Renderer(), textures, game.TableScene, game.Camera);
    ui.Draw(game.Stage);
    window.Present();
    screenLog.Frame();
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  AppOptions options;
  std::string play;
  // The environment is read before the arguments, so --realtime and --cloud replace its values.
  options.RealtimeUrl = AppOptions::RealtimeFromEnvironment();
  options.CloudUrl = AppOptions::CloudFromEnvironment();
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool hasValue = i + 1 < argc;
    if (arg == "--data-dir") {
      if (!hasValue) return Fail("--data-dir needs a folder\n" + std::string(kUsage), 2);
      // The increment also skips the value, which would otherwise be read as an option of its own.
      // The same holds for the other options that take a value.
      platform::AppPaths::SetDataDir(argv[++i]);
    } else if (arg == "--headless") {
      options.Headless = true;
    } else if (arg == "--play") {
      // The word is checked at once, so a misspelt one stops the program before any scene is
      // built. Without --headless it has no effect, as RunWindow does not receive it.
      if (!hasValue || (std::strcmp(argv[i + 1], "practice") != 0 && std::strcmp(argv[i + 1], "online") != 0 &&
                        !headless_invitations::IsInvitationPlay(argv[i + 1])))
        return Fail("--play needs practice, online or an invitation road\n" + std::string(kUsage), 2);
      play = argv[++i];
    } else if (arg == "--realtime") {
      if (!hasValue) return Fail("--realtime needs an address\n" + std::string(kUsage), 2);
      options.RealtimeUrl = argv[++i];
    } else if (arg == "--debug") {
      options.Debug = true;
    } else if (arg == "--cloud") {
      if (!hasValue) return Fail("--cloud needs an address\n" + std::string(kUsage), 2);
      options.CloudUrl = argv[++i];
    } else if (arg == "--help") {
      std::cout << kUsage;
      return 0;
    } else {
      return Fail("unknown option " + arg + "\n" + kUsage, 2);
    }
  }
  // Asked for only after all arguments are read, so that --data-dir counts wherever it stands on
  // the command line.
  const std::filesystem::path folder = platform::AppPaths::DataDir();
  std::string reason;
  if (!DataFolderUsable(folder, reason)) return Fail("cannot use the data folder " + folder.string() + ": " + reason, 1);
  if (!platform::Log::OpenFile(folder / "mavo.log"))
    return Fail("cannot write the log file " + (folder / "mavo.log").string(), 1);
  platform::Log::Info("mavo started; data folder ", folder.string());
  // An empty address means there is no room service and needs no check. Any other is parsed here
  // only to report a bad one before the scenes start.
  if (!options.RealtimeUrl.empty()) {
    std::string error;
    if (!ParseRealtimeUrl(options.RealtimeUrl, error)) {
      std::cerr << "mavo: --realtime " << options.RealtimeUrl << ": " << error << "\n";
      return 2;
    }
  }
  // The store must be in place before either run builds its scenes.
  auto store = std::make_shared<platform::FilePreferenceStore>(platform::FilePreferenceStore::DefaultPath());
  platform::SetPreferenceStore(store);
  const int result = options.Headless ? RunHeadless(options, play) : RunWindow(options);
  // The scenes are locals of the run functions and are gone by now, so the store stays available
  // while they are being destroyed.
  platform::SetPreferenceStore(nullptr);
  return result;
}
