#include "platform/engine/Engine.h"

#include <algorithm>
#include <vector>

#include "platform/base/Log.h"

namespace platform {

namespace {
std::vector<Engine*>& LiveEngines() {
  static std::vector<Engine*> engines;
  return engines;
}
}  // namespace

Engine::Engine(TimeSource& timeSource)
    : _clock(timeSource),
      _lastFrameMonotonic(timeSource.MonotonicSeconds()),
      _mainThread(std::make_shared<MainThreadQueue>()),
      _routines(*this),
      _scene(*this),
      _sceneLoader(*this),
      _application(_scene) {
  LiveEngines().push_back(this);
}

Engine::~Engine() {
  _scene.DestroyAll();
  _mainThread->Close();
  std::erase(LiveEngines(), this);
}

Engine* Engine::Current() { return LiveEngines().empty() ? nullptr : LiveEngines().back(); }

void Engine::Frame() {
  if (InFrame()) {
    Log::Error("Engine::Frame called from inside a frame (phase ", ToString(_phase), "); ignored");
    return;
  }
  const double now = _clock.Source().MonotonicSeconds();
  const double realDelta = now - _lastFrameMonotonic;
  _lastFrameMonotonic = now;

  // Ends after the last phase: the destruction point for everything destroyed during the frame.
  Scene::BusyScope busy(_scene);

  _phase = FramePhase::Clocks;
  _clock.BeginFrame(realDelta);
  // Start before anything else, so a component's first FixedUpdate or Update always follows its Start.
  _phase = FramePhase::Start;
  _scene.RunStarts();
  _phase = FramePhase::FixedUpdate;
  while (_clock.NextFixedStep()) _scene.RunFixedUpdates();
  _phase = FramePhase::Update;
  _scene.RunUpdates();
  _phase = FramePhase::LateUpdate;
  _scene.RunLateUpdates();
  // Worker results land before routines resume, so a routine polling for one sees it this frame.
  _phase = FramePhase::MainThreadQueue;
  _mainThread->Drain();
  _phase = FramePhase::Routines;
  _routines.ResumeWaiting();
  _phase = FramePhase::DelayedCalls;
  _delayedCalls.FireDue(_clock.Time());
  // After routines and delayed calls, so a load they request or allow this frame advances this frame.
  _phase = FramePhase::SceneLoading;
  _sceneLoader.Advance();
  _phase = FramePhase::EndOfFrame;
  _routines.ResumeEndOfFrame();
  _phase = FramePhase::None;
}

const char* ToString(FramePhase phase) {
  switch (phase) {
    case FramePhase::None: return "None";
    case FramePhase::Clocks: return "Clocks";
    case FramePhase::Start: return "Start";
    case FramePhase::FixedUpdate: return "FixedUpdate";
    case FramePhase::Update: return "Update";
    case FramePhase::LateUpdate: return "LateUpdate";
    case FramePhase::MainThreadQueue: return "MainThreadQueue";
    case FramePhase::Routines: return "Routines";
    case FramePhase::DelayedCalls: return "DelayedCalls";
    case FramePhase::SceneLoading: return "SceneLoading";
    case FramePhase::EndOfFrame: return "EndOfFrame";
  }
  return "?";
}

}  // namespace platform
