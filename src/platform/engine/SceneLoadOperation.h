#pragma once
// The progress of one asynchronous scene load (SceneLoader::LoadAsync).

namespace platform {

// Progress rises over a few frames to 0.9 and holds there while AllowSceneActivation is false; once it is
// true (default), the scene activates in that frame's SceneLoading phase and Progress becomes 1 and IsDone
// true. Loads queue: a later request starts progressing only after the earlier one is done.
// An unknown build index gives an operation that is done at once with Failed() true (and an error logged).
class SceneLoadOperation {
public:
  int BuildIndex() const { return _buildIndex; }
  float Progress() const { return _progress; }
  bool IsDone() const { return _done; }
  bool Failed() const { return _failed; }
  bool AllowSceneActivation() const { return _allowActivation; }
  void SetAllowSceneActivation(bool allow) { _allowActivation = allow; }

  explicit SceneLoadOperation(int buildIndex) : _buildIndex(buildIndex) {}

private:
  friend class SceneLoader;
  int _buildIndex;
  int _framesLoaded = 0;
  float _progress = 0;
  bool _done = false;
  bool _failed = false;
  bool _allowActivation = true;
  bool _immediate = false;  // SceneLoader::Load from inside a frame: no ramp
};

}  // namespace platform
