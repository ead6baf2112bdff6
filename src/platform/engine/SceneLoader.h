#pragma once
// Scenes by build index, each built by code, and loading them (at once or asynchronously).
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "platform/engine/SceneLoadOperation.h"

namespace platform {

class Engine;

// Builds a scene's objects through engine.GetScene() (the loader wraps it in Scene::Build).
using SceneBuilder = std::function<void(Engine& engine)>;

// Activation of a scene: every root not kept (GameObject::DontDestroyOnLoad) is destroyed (OnDisable,
// OnDestroy, freed), then the builder runs inside Scene::Build (Awake/OnEnable once it returns); the new
// components start in the next frame, before its first Update.
class SceneLoader {
public:
  static constexpr int kFramesToLoad = 3;  // frames for Progress to reach 0.9

  explicit SceneLoader(Engine& engine) : _engine(engine) {}

  void Register(int buildIndex, std::string name, SceneBuilder builder);
  bool IsRegistered(int buildIndex) const { return _scenes.count(buildIndex) > 0; }

  // Starts progressing in the next SceneLoading phase (see SceneLoadOperation).
  std::shared_ptr<SceneLoadOperation> LoadAsync(int buildIndex);
  // Outside a frame: activates now. Inside one: at this frame's SceneLoading phase, without the ramp,
  // after any loads queued before it. False for an unknown build index.
  bool Load(int buildIndex);

  int ActiveIndex() const { return _activeIndex; }  // -1 before the first activation
  const std::string& ActiveName() const { return _activeName; }

private:
  friend class Engine;
  struct Entry {
    std::string name;
    SceneBuilder builder;
  };
  void Advance();  // the SceneLoading phase
  void Activate(SceneLoadOperation& operation);

  Engine& _engine;
  std::map<int, Entry> _scenes;
  std::deque<std::shared_ptr<SceneLoadOperation>> _queue;
  int _activeIndex = -1;
  std::string _activeName;
};

}  // namespace platform
