/*
 * Opens an SDL window with a renderer that works in logical pixels, translates SDL's event queue
 * into the program's own input events, and paces presented frames. Construction runs in stages and
 * stops at the first failure with a log line, leaving the later handles null, which the destructor
 * and Ok rely on. A pressed flag ties a release to an earlier press, also when the focus is lost
 * in between.
 */
#include "platform/render/Window.h"

#include <algorithm>
#include <cmath>
#include <thread>

#include "platform/base/Log.h"

namespace platform::render {

namespace {
InputEvent Event(InputKind kind, float x = 0, float y = 0, std::string text = {}) {
  InputEvent e;
  e.Kind = kind;
  e.X = x;
  e.Y = y;
  e.Text = std::move(text);
  return e;
}
}  // namespace

SDL_Rect Letterbox(int windowWidth, int windowHeight, int logicalWidth, int logicalHeight) {
  // A window or logical screen without area gives an empty rectangle instead of a division by zero
  // below.
  if (windowWidth <= 0 || windowHeight <= 0 || logicalWidth <= 0 || logicalHeight <= 0) return {0, 0, 0, 0};
  // As SDL_RenderSetLogicalSize places it: the matching side fills the window, the other is cut down.
  double want = static_cast<double>(logicalWidth) / logicalHeight;
  double real = static_cast<double>(windowWidth) / windowHeight;
  // The logical screen is wider in shape than the window, so the width fills it and the bars go
  // above and below. For 1080x1920 in a 540x1200 window, want is 0.5625 and real 0.45, so h is 960
  // and the top bar is 120.
  if (want > real) {
    int h = static_cast<int>(std::floor(logicalHeight * (static_cast<double>(windowWidth) / logicalWidth)));
    return {0, (windowHeight - h) / 2, windowWidth, h};
  }
  // Here the height fills the window and the bars go left and right: 1080x1920 in a 1000x960
  // window gives w = 540 and a left bar of 230.
  int w = static_cast<int>(std::floor(logicalWidth * (static_cast<double>(windowHeight) / logicalHeight)));
  return {(windowWidth - w) / 2, 0, w, windowHeight};
}

Window::Window(const WindowOptions& o) : _pacer(o.MaxFramesPerSecond) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    Log::Error("window: no video (", SDL_GetError(), ")");
    return;
  }
  // Set only after a successful start, because SDL counts subsystem starts and the destructor's
  // quit must match one.
  _videoInit = true;
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | (o.Hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN);
  _window = SDL_CreateWindow(o.Title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, o.Width, o.Height, flags);
  if (!_window) {
    Log::Error("window: not created (", SDL_GetError(), ")");
    return;
  }
  Uint32 rendererFlags = o.Accelerated ? SDL_RENDERER_ACCELERATED : SDL_RENDERER_SOFTWARE;
  if (o.VSync) rendererFlags |= SDL_RENDERER_PRESENTVSYNC;
  _renderer = SDL_CreateRenderer(_window, -1, rendererFlags);
  // The retry passes only the software flag, so vertical sync is dropped too and the pacer's
  // limit, if one is set, is what holds the frame rate.
  if (!_renderer && o.Accelerated) {
    Log::Warning("window: no accelerated renderer (", SDL_GetError(), "); drawing in software");
    _renderer = SDL_CreateRenderer(_window, -1, SDL_RENDERER_SOFTWARE);
  }
  if (!_renderer) {
    Log::Error("window: no renderer (", SDL_GetError(), ")");
    return;
  }
  // Keeps the portrait shape: SDL scales the logical screen into the window with bars around it,
  // and maps mouse positions back into logical pixels.
  SDL_RenderSetLogicalSize(_renderer, o.LogicalWidth, o.LogicalHeight);
  SDL_StartTextInput();
}

Window::~Window() {
  // Teardown runs in reverse order of creation: the renderer draws into the window, and both need
  // the video subsystem.
  if (_renderer) SDL_DestroyRenderer(_renderer);
  if (_window) SDL_DestroyWindow(_window);
  if (_videoInit) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void Window::Present() {
  SDL_RenderPresent(_renderer);
  // The clock is read after SDL_RenderPresent, so time spent blocked on vertical sync is already
  // part of what the pacer sees.
  const FramePacer::Clock::duration wait = _pacer.FramePresented(FramePacer::Clock::now());
  if (wait > FramePacer::Clock::duration::zero()) std::this_thread::sleep_for(wait);
}

std::string Window::RendererName() const {
  SDL_RendererInfo info;
  if (!_renderer || SDL_GetRendererInfo(_renderer, &info) != 0) return "";
  return info.name;
}

SDL_Rect Window::Viewport() const {
  SDL_Rect r{0, 0, 0, 0};
  if (!_renderer) return r;
  int lw = 0, lh = 0, ow = 0, oh = 0;
  SDL_RenderGetLogicalSize(_renderer, &lw, &lh);
  // The output size is in real pixels, which on a high-DPI display differs from the window size.
  SDL_GetRendererOutputSize(_renderer, &ow, &oh);
  return Letterbox(ow, oh, lw, lh);
}

std::vector<InputEvent> Window::PollEvents() {
  std::vector<InputEvent> events;
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT: events.push_back(Event(InputKind::Quit)); break;
      case SDL_MOUSEBUTTONDOWN:
        if (e.button.button == SDL_BUTTON_LEFT) {
          _pressed = true;
          events.push_back(Event(InputKind::PointerDown, static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
        }
        break;
      case SDL_MOUSEBUTTONUP:
        // Reported only while a press is open, so a release that arrives after a focus loss has
        // already ended the press is not sent twice.
        if (e.button.button == SDL_BUTTON_LEFT && _pressed) {
          _pressed = false;
          events.push_back(Event(InputKind::PointerUp, static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
        }
        break;
      case SDL_MOUSEMOTION:
        events.push_back(Event(InputKind::PointerMove, static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
        break;
      case SDL_KEYDOWN:
        if (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK) events.push_back(Event(InputKind::Back));
        else if (e.key.keysym.sym == SDLK_BACKSPACE) events.push_back(Event(InputKind::Backspace));
        else if (e.key.keysym.sym == SDLK_RETURN || e.key.keysym.sym == SDLK_KP_ENTER) events.push_back(Event(InputKind::Submit));
        break;
      case SDL_TEXTINPUT: events.push_back(Event(InputKind::Text, 0, 0, e.text.text)); break;
      case SDL_WINDOWEVENT:
        // A focus loss mid-press would leave the press hanging: end it where it was.
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST && _pressed) {
          _pressed = false;
          int x = 0, y = 0;
          // Mouse events arrive already mapped to logical pixels, but SDL_GetMouseState reports
          // window coordinates, so this position has to be converted by hand.
          SDL_GetMouseState(&x, &y);
          float lx = 0, ly = 0;
          SDL_RenderWindowToLogical(_renderer, x, y, &lx, &ly);
          events.push_back(Event(InputKind::PointerUp, lx, ly));
        }
        break;
      default: break;
    }
  }
  return events;
}

}  // namespace platform::render
