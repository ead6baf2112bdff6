#pragma once
// The live object tree: creation, build batches, destruction, lookup, and the per-frame component passes.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class Component;
class Engine;
class GameObject;
namespace detail {
class RoutineScheduler;
}

// Owned by the Engine (Engine::GetScene). Objects kept across scene loads live here too; a scene load
// replaces the roots that are not kept (see SceneLoader).
//
// Destruction: Destroy marks the object (its whole subtree) or component at once: from then on it gets no
// callbacks, its routines are stopped, its delayed calls cancelled, Weak refs to it read null and Find
// skips it. OnDisable (if it was enabled) and OnDestroy (if it was awake) follow, component by component,
// parents before children, at the destruction point, where the memory is freed too:
//   - Destroy called while the engine is dispatching (inside a frame or any engine callback): at the end
//     of the outermost engine call, i.e. after the EndOfFrame phase for anything requested in a frame;
//   - Destroy called from outside (a test, main()): before Destroy returns.
// So objects stay valid to the end of the callback that destroyed them, and loops never see freed memory.
class Scene {
public:
  explicit Scene(Engine& engine);
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  Engine& GetEngine() const { return _engine; }

  // A new active object, last child of parent (nullptr = a new root). A destroyed parent is refused: the
  // object is created as a root and destroyed at once, with an error logged.
  GameObject& CreateObject(std::string name, GameObject* parent = nullptr);

  // Runs builder; every component created inside it (nested Builds included) gets its Awake/OnEnable
  // only when the outermost builder has returned, in creation order. Scene data is built this way, so
  // fields and ...Ref links are all set before any callback runs. An exception from builder is logged;
  // whatever was built stays and is woken.
  bool Build(const std::function<void()>& builder);  // false when builder threw
  bool IsBuilding() const { return _buildDepth > 0; }

  void Destroy(GameObject& object);
  void Destroy(Component& component);
  void DestroyAll();  // every root, kept or not

  // "Root/child/leaf" from the roots; Find logs a warning naming the path when nothing matches.
  GameObject* Find(std::string_view path) const;
  GameObject* FindOrNull(std::string_view path) const;
  const std::vector<GameObject*>& Roots() const { return _roots; }
  std::size_t ObjectCount() const { return _objects.size(); }         // includes not yet freed ones
  std::size_t ComponentCount() const { return _components.size(); }   // likewise

private:
  friend class Engine;
  friend class GameObject;
  friend class Component;
  friend class Application;
  friend class SceneLoader;
  friend class detail::RoutineScheduler;

  // Holds off the destruction point while the engine is inside a call that may run callbacks.
  class BusyScope {
  public:
    explicit BusyScope(Scene& scene) : _scene(scene) { ++_scene._busy; }
    ~BusyScope();
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

  private:
    Scene& _scene;
  };

  void OnComponentAttached(Component& component);
  // Delivers whatever Awake/OnEnable/OnDisable the component's current state calls for.
  void Refresh(Component& component);
  void RefreshSubtree(GameObject& root);
  void MarkDestroyed(GameObject& object);
  void MarkDestroyed(Component& component);
  void FlushDestroyed();  // the destruction point
  void DestroyNotKeptRoots();
  void DeliverEnd(Component& component);
  void QueueStart(Component& component);

  // Frame passes over the components in creation order.
  void RunStarts();
  void RunFixedUpdates();
  void RunUpdates();
  void RunLateUpdates();
  // Calls fn(component) for each active, enabled component in creation order (application events).
  void ForEachActive(const std::function<void(Component&)>& fn);
  static bool Updatable(const Component* component);

  Engine& _engine;
  std::vector<std::unique_ptr<GameObject>> _objects;  // creation order
  std::vector<GameObject*> _roots;                    // sibling order
  std::vector<Component*> _components;                // creation order
  std::vector<Component*> _startQueue;
  std::vector<Component*> _buildBatch;
  std::vector<GameObject*> _destroyedObjects;         // awaiting the destruction point
  std::vector<Component*> _destroyedComponents;       // destroyed alone, not with their object
  std::uint64_t _nextSequence = 1;
  int _buildDepth = 0;
  int _busy = 0;
  bool _flushing = false;
};

}  // namespace platform
