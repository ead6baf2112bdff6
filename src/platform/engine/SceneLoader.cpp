#include "platform/engine/SceneLoader.h"

#include "platform/base/Log.h"
#include "platform/engine/Engine.h"

namespace platform {

void SceneLoader::Register(int buildIndex, std::string name, SceneBuilder builder) {
  _scenes[buildIndex] = Entry{std::move(name), std::move(builder)};
}

std::shared_ptr<SceneLoadOperation> SceneLoader::LoadAsync(int buildIndex) {
  auto operation = std::make_shared<SceneLoadOperation>(buildIndex);
  if (!IsRegistered(buildIndex)) {
    Log::Error("LoadSceneAsync: no scene has build index ", buildIndex);
    operation->_done = true;
    operation->_failed = true;
    return operation;
  }
  _queue.push_back(operation);
  return operation;
}

bool SceneLoader::Load(int buildIndex) {
  if (!IsRegistered(buildIndex)) {
    Log::Error("LoadScene: no scene has build index ", buildIndex);
    return false;
  }
  if (_engine.GetScene()._busy == 0) {
    SceneLoadOperation operation(buildIndex);
    Activate(operation);
    return !operation._failed;
  }
  // Inside a callback: tearing the scene down now would free objects the caller may still be using.
  auto operation = std::make_shared<SceneLoadOperation>(buildIndex);
  operation->_immediate = true;
  _queue.push_back(std::move(operation));
  return true;
}

void SceneLoader::Advance() {
  while (!_queue.empty()) {
    SceneLoadOperation& operation = *_queue.front();
    if (!operation._immediate) {
      if (operation._framesLoaded < kFramesToLoad) {
        ++operation._framesLoaded;
        // Exact steps, ending on exactly 0.9f: callers compare with `>= 0.9f`.
        static constexpr float kProgress[kFramesToLoad] = {0.3f, 0.6f, 0.9f};
        operation._progress = kProgress[operation._framesLoaded - 1];
      }
      if (operation._framesLoaded < kFramesToLoad || !operation._allowActivation) return;
    }
    const auto current = std::move(_queue.front());
    _queue.pop_front();
    Activate(*current);
    // Immediate loads queued behind it follow in this frame; another async load starts next frame.
    if (_queue.empty() || !_queue.front()->_immediate) return;
  }
}

void SceneLoader::Activate(SceneLoadOperation& operation) {
  const Entry& entry = _scenes.at(operation._buildIndex);
  Scene& scene = _engine.GetScene();
  Scene::BusyScope busy(scene);
  scene.DestroyNotKeptRoots();
  scene.FlushDestroyed();  // the old scene is gone before the new one wakes
  _activeIndex = operation._buildIndex;
  _activeName = entry.name;
  const SceneBuilder builder = entry.builder;  // a builder may Register scenes; keep our copy
  const bool built = scene.Build([&] { builder(_engine); });
  Log::Info("Scene ", _activeIndex, " (", _activeName, ") activated", built ? "" : " with errors");
  operation._progress = 1;
  operation._done = true;
  operation._failed = !built;
}

}  // namespace platform
