#pragma once
// The desktop window: a resizable window showing the 1080x1920 portrait screen scaled to fit,
// with bars on the sides or top and bottom (letterboxing) when the window's shape differs. Mouse
// (and touch, which SDL turns into mouse events) is the pointer, in screen (logical) pixels;
// Escape (or Android-style AC Back) is the back key.
#include <string>
#include <vector>

#include <SDL.h>

#include "platform/render/FramePacer.h"

namespace platform::render {

struct WindowOptions {
  std::string Title = "Mavo";
  int Width = 540, Height = 960;       // initial window size
  int LogicalWidth = 1080, LogicalHeight = 1920;
  bool Accelerated = true;             // false: SDL's software renderer
  bool VSync = true;
  int MaxFramesPerSecond = 60;         // Present waits so that frames start no closer; 0: no limit
  bool Hidden = false;                 // for benchmarks and tests
};

enum class InputKind { PointerDown, PointerMove, PointerUp, Back, Text, Backspace, Submit, Quit };

struct InputEvent {
  InputKind Kind = InputKind::Quit;
  float X = 0, Y = 0;  // logical pixels, for pointer events
  std::string Text;    // for Text
};

class Window {
public:
  explicit Window(const WindowOptions& options = {});
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  bool Ok() const { return _renderer != nullptr; }
  SDL_Window* Handle() const { return _window; }
  SDL_Renderer* Renderer() const { return _renderer; }
  // The renderer's name ("opengl", "software", ...).
  std::string RendererName() const;

  // Every event since the last call, translated; window resizes are handled here.
  std::vector<InputEvent> PollEvents();
  // Where the screen sits in the window (pixels), for tests of the letterboxing.
  SDL_Rect Viewport() const;
  // Shows the frame, then waits as long as the frame limit asks (a driver without vertical sync, or an
  // off-screen surface, would otherwise run the loop flat out).
  void Present();

private:
  SDL_Window* _window = nullptr;
  SDL_Renderer* _renderer = nullptr;
  bool _videoInit = false;
  bool _pressed = false;
  FramePacer _pacer{0};
};

// The letterboxed place of a logical screen inside a window: the largest centred rectangle of the
// logical aspect (what SDL_RenderSetLogicalSize shows), in window pixels.
SDL_Rect Letterbox(int windowWidth, int windowHeight, int logicalWidth, int logicalHeight);

}  // namespace platform::render
