#pragma once
// Application-level state and events: focus, pause, quit, and the screen-never-sleeps request.
namespace platform {

class Scene;

// The window loop calls the Dispatch functions when the window gains or loses focus, is minimised or
// restored, or closes; tests call them to simulate those. Each delivers the callback to every active,
// enabled component in creation order (exceptions are logged, the others still get it).
class Application {
public:
  explicit Application(Scene& scene) : _scene(scene) {}

  void DispatchFocus(bool hasFocus);  // OnApplicationFocus
  void DispatchPause(bool paused);    // OnApplicationPause
  void DispatchQuit();                // OnApplicationQuit; the program should end after it
  bool IsFocused() const { return _focused; }
  bool IsPaused() const { return _paused; }

  // Requests recorded for the window loop (and tests) to read.
  void Quit() { _quitRequested = true; }
  bool QuitRequested() const { return _quitRequested; }
  void SetScreenNeverSleep(bool neverSleep) { _screenNeverSleeps = neverSleep; }
  bool ScreenNeverSleeps() const { return _screenNeverSleeps; }

private:
  Scene& _scene;
  bool _focused = true;
  bool _paused = false;
  bool _quitRequested = false;
  bool _screenNeverSleeps = false;
};

}  // namespace platform
