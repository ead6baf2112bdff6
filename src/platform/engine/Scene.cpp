/*
 * Creates and destroys objects and delivers component callbacks, using flags on each component to
 * record what it has already received. Refresh compares the state a component should have with
 * those flags and queues newly enabled components for RunStarts, which opens the way to the update
 * passes. Destruction has two steps: MarkDestroyed cuts a component off at once, and
 * FlushDestroyed later runs the end callbacks and frees memory. BusyScope counts nested engine
 * calls, so that the second step waits for the outermost one to end.
 */
#include "platform/engine/Scene.h"

#include <algorithm>

#include "platform/base/Log.h"
#include "platform/engine/Component.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/detail/Guard.h"

namespace platform {

namespace {

// Pre-order: an object's own components come before those of its children, so parents are
// refreshed first.
void CollectComponents(GameObject& object, std::vector<Component*>& out) {
  for (Component* component : object.Components()) out.push_back(component);
  for (GameObject* child : object.Children()) CollectComponents(*child, out);
}

}  // namespace

// Tests the delivered state rather than _enabled, so a component whose OnEnable is still held back
// by a build gets no updates.
bool Scene::Updatable(const Component* component) {
  return component->_started && component->_enabledDelivered && !component->_destroyed;
}

Scene::BusyScope::~BusyScope() {
  // Only the outermost scope reaches zero. With a Destroy inside a Build, the count goes 1, 2, 1,
  // 0 and the flush happens at the last step.
  if (--_scene._busy == 0 && (!_scene._destroyedObjects.empty() || !_scene._destroyedComponents.empty()))
    _scene.FlushDestroyed();
}

Scene::Scene(Engine& engine) : _engine(engine) {}

Scene::~Scene() {
  // The engine has already run DestroyAll; anything created after that is freed without callbacks, but
  // its routines still end first so no frame outlives its component.
  for (Component* component : _components) MarkDestroyed(*component);
}

GameObject& Scene::CreateObject(std::string name, GameObject* parent) {
  _objects.push_back(std::unique_ptr<GameObject>(new GameObject(*this, std::move(name))));
  GameObject& object = *_objects.back();
  if (parent != nullptr && (parent->_destroyed || parent->_scene != this)) {
    Log::Error("CreateObject(\"", object._name, "\"): parent ", parent->Path(),
               parent->_destroyed ? " is destroyed" : " belongs to another engine",
               "; the new object is created as a root and destroyed");
    // The object is linked as a root, not under the refused parent, so the flush can unlink it
    // from _roots like any other.
    _roots.push_back(&object);
    MarkDestroyed(object);
    _destroyedObjects.push_back(&object);  // freed at the next destruction point
    return object;
  }
  object._parent = parent;
  (parent != nullptr ? parent->_children : _roots).push_back(&object);
  return object;
}

bool Scene::Build(const std::function<void()>& builder) {
  // Keeps components destroyed by the builder or by the callbacks below allocated until the batch
  // has been walked.
  BusyScope busy(*this);
  ++_buildDepth;
  bool ok = true;
  try {
    builder();
  } catch (const std::exception& error) {
    Log::Error("Exception in scene builder: ", error.what());
    ok = false;
  } catch (...) {
    Log::Error("Exception in scene builder: (not a std::exception)");
    ok = false;
  }
  if (--_buildDepth > 0) return ok;
  std::vector<Component*> batch;
  // The depth is already zero here, so components created by the callbacks below are refreshed on
  // attachment instead of joining this batch.
  batch.swap(_buildBatch);
  // Clear every flag before the first callback: an Awake that enables or disables a later
  // component of the batch then takes effect at once, and that component's own Refresh finds
  // nothing left to deliver.
  for (Component* component : batch) component->_inBuild = false;
  for (Component* component : batch) Refresh(*component);
  return ok;
}

void Scene::OnComponentAttached(Component& component) {
  component._sequence = _nextSequence++;
  _components.push_back(&component);
  if (component._object->_destroyed) {
    MarkDestroyed(component);  // freed with its object
    return;
  }
  if (_buildDepth > 0) {
    component._inBuild = true;
    _buildBatch.push_back(&component);
    return;
  }
  BusyScope busy(*this);
  Refresh(component);
}

void Scene::QueueStart(Component& component) {
  // A component that is disabled and enabled again before RunStarts stays in the queue once.
  if (component._started || component._startQueued) return;
  component._startQueued = true;
  _startQueue.push_back(&component);
}

void Scene::Refresh(Component& component) {
  if (component._destroyed || component._inBuild) return;
  if (!component._awake && component._object->ActiveInHierarchy()) {
    // Set before the call, so a nested Refresh caused by Awake does not run Awake a second time.
    component._awake = true;
    detail::RunGuarded("Awake", &component, [&] { component.Awake(); });
  }
  // Read again: Awake (or anything nested) may have changed the state and delivered it already.
  if (component._destroyed) return;
  const bool wanted = component._awake && component._enabled && component._object->ActiveInHierarchy();
  if (wanted && !component._enabledDelivered) {
    // Also set before its callback. If OnEnable disables the component, the nested Refresh sees an
    // enabled delivery to undo and sends OnDisable.
    component._enabledDelivered = true;
    QueueStart(component);
    detail::RunGuarded("OnEnable", &component, [&] { component.OnEnable(); });
  } else if (!wanted && component._enabledDelivered) {
    component._enabledDelivered = false;
    // Routines end before OnDisable, so none of their steps can follow it.
    _engine._routines.StopAll(component);
    detail::RunGuarded("OnDisable", &component, [&] { component.OnDisable(); });
  }
}

void Scene::RefreshSubtree(GameObject& root) {
  // Collected up front because callbacks may add components or children during the loop.
  std::vector<Component*> components;
  CollectComponents(root, components);
  for (Component* component : components) Refresh(*component);
}

// --- Destruction ---------------------------------------------------------------------------------------

void Scene::Destroy(GameObject& object) {
  if (object._destroyed) return;
  // The request is queued before this scope ends, so when nothing else is busy its destructor
  // performs the flush before Destroy returns.
  BusyScope busy(*this);
  MarkDestroyed(object);
  _destroyedObjects.push_back(&object);
}

void Scene::Destroy(Component& component) {
  if (component._destroyed) return;
  BusyScope busy(*this);
  MarkDestroyed(component);
  _destroyedComponents.push_back(&component);
}

void Scene::DestroyAll() {
  // OnDestroy may create objects; give those a few rounds, then the destructor frees the rest silently.
  for (int round = 0; round < 3 && !_roots.empty(); ++round) {
    // One scope around the round marks all current roots before any of their end callbacks run.
    // The roots are copied because a flush edits _roots.
    BusyScope busy(*this);
    for (GameObject* root : std::vector<GameObject*>(_roots)) Destroy(*root);
  }
}

void Scene::DestroyNotKeptRoots() {
  for (GameObject* root : std::vector<GameObject*>(_roots))
    if (!root->_keptOnLoad) Destroy(*root);
}

void Scene::MarkDestroyed(GameObject& object) {
  object._destroyed = true;
  *object._alive = false;
  // Stopping a routine destroys its locals, whose destructors may attach more components; indexing
  // copes with a list that grows.
  for (std::size_t i = 0; i < object._components.size(); ++i) MarkDestroyed(*object._components[i]);
  for (std::size_t i = 0; i < object._children.size(); ++i)
    if (!object._children[i]->_destroyed) MarkDestroyed(*object._children[i]);
}

void Scene::MarkDestroyed(Component& component) {
  if (component._destroyed) return;
  component._destroyed = true;
  *component._alive = false;
  _engine._routines.StopAll(component);
  _engine._delayedCalls.CancelAll(component);
}

void Scene::DeliverEnd(Component& component) {
  // An object can be reached twice: after Destroy(child) and then Destroy(parent), the walk meets
  // the child under both requests, and only the first visit delivers.
  if (component._endDelivered) return;
  component._endDelivered = true;
  if (component._enabledDelivered) {
    component._enabledDelivered = false;
    detail::RunGuarded("OnDisable", &component, [&] { component.OnDisable(); });
  }
  if (component._awake) detail::RunGuarded("OnDestroy", &component, [&] { component.OnDestroy(); });
}

void Scene::FlushDestroyed() {
  if (_flushing) return;  // the running flush picks up requests made by its callbacks
  _flushing = true;
  // Raised so that scopes opened by the callbacks cannot reach zero; their requests land in the
  // two lists, which the loop below repeats on until both are empty.
  ++_busy;

  // 1. Callbacks: OnDisable/OnDestroy, parents before children. Requests made meanwhile join in.
  std::vector<GameObject*> objectRoots;
  std::vector<Component*> loneComponents;
  std::vector<GameObject*> walk;
  while (!_destroyedObjects.empty() || !_destroyedComponents.empty()) {
    std::vector<GameObject*> objects;
    objects.swap(_destroyedObjects);
    for (GameObject* root : objects) {
      objectRoots.push_back(root);
      walk.assign(1, root);
      while (!walk.empty()) {
        GameObject* object = walk.back();
        walk.pop_back();
        for (std::size_t i = 0; i < object->_components.size(); ++i) DeliverEnd(*object->_components[i]);
        // Pushed in reverse because the stack pops the last entry first. For children A and B it
        // pushes B then A, so A's whole subtree is visited before B.
        for (auto child = object->_children.rbegin(); child != object->_children.rend(); ++child)
          walk.push_back(*child);
      }
    }
    std::vector<Component*> components;
    components.swap(_destroyedComponents);
    for (Component* component : components) {
      loneComponents.push_back(component);
      DeliverEnd(*component);
    }
  }

  // 2. Unlink and free. Every object and component marked destroyed is in one of the subtrees above.
  auto destroyedComponent = [](const Component* component) { return component->_destroyed; };
  // The raw pointer lists are purged first, while the components still exist, because the
  // predicate reads _destroyed through each pointer.
  std::erase_if(_components, destroyedComponent);
  std::erase_if(_startQueue, destroyedComponent);
  std::erase_if(_buildBatch, destroyedComponent);
  for (Component* component : loneComponents) {
    GameObject& object = *component->_object;
    if (object._destroyed) continue;  // goes with its object
    std::erase_if(object._components, [&](const auto& owned) { return owned.get() == component; });
  }
  for (GameObject* root : objectRoots) {
    GameObject* parent = root->_parent;
    // A surviving parent must drop its pointer before the object is freed; a destroyed parent goes
    // away itself.
    if (parent != nullptr && !parent->_destroyed) std::erase(parent->_children, root);
  }
  std::erase_if(_roots, [](const GameObject* root) { return root->_destroyed; });
  std::erase_if(_objects, [](const auto& object) { return object->_destroyed; });

  --_busy;
  _flushing = false;
}

// --- Lookup --------------------------------------------------------------------------------------------

GameObject* Scene::FindOrNull(std::string_view path) const {
  // "Menu/Panel/Title" looks for a root named "Menu" and hands it "Panel/Title". Without a slash
  // the whole path is the root name.
  const std::size_t slash = path.find('/');
  const std::string_view rootName = path.substr(0, slash);
  for (GameObject* root : _roots) {
    if (root->_destroyed || root->_name != rootName) continue;
    if (slash == std::string_view::npos) return root;
    // The first live root with a matching name settles the result; later roots of the same name
    // are not tried.
    return root->FindOrNull(path.substr(slash + 1));
  }
  return nullptr;
}

GameObject* Scene::Find(std::string_view path) const {
  GameObject* found = FindOrNull(path);
  if (found == nullptr) Log::Warning("Find: no object \"", path, "\" in the scene");
  return found;
}

// --- Frame passes --------------------------------------------------------------------------------------

void Scene::RunStarts() {
  if (_startQueue.empty()) return;
  std::vector<Component*> batch;
  batch.swap(_startQueue);
  // The queue is in order of enabling. If component 5 was enabled before component 2, sorting
  // still starts 2 first.
  std::sort(batch.begin(), batch.end(), [](const Component* a, const Component* b) { return a->_sequence < b->_sequence; });
  // Cleared for the whole batch first, so a component disabled and enabled again by another's
  // Start can queue anew.
  for (Component* component : batch) component->_startQueued = false;
  for (Component* component : batch) {
    // A component disabled while waiting is dropped here; its next OnEnable delivery queues it
    // again.
    if (component->_destroyed || component->_started || !component->_enabledDelivered) continue;
    component->_started = true;
    detail::RunGuarded("Start", component, [&] { component->Start(); });
  }
}

// Components added during a pass are not visited by it (they have not started yet anyway); indices stay
// valid because nothing is removed before the destruction point.
void Scene::RunFixedUpdates() {
  const std::size_t count = _components.size();
  for (std::size_t i = 0; i < count; ++i) {
    Component* component = _components[i];
    if (Updatable(component)) detail::RunGuarded("FixedUpdate", component, [&] { component->FixedUpdate(); });
  }
}

void Scene::RunUpdates() {
  const std::size_t count = _components.size();
  for (std::size_t i = 0; i < count; ++i) {
    Component* component = _components[i];
    if (Updatable(component)) detail::RunGuarded("Update", component, [&] { component->Update(); });
  }
}

void Scene::RunLateUpdates() {
  const std::size_t count = _components.size();
  for (std::size_t i = 0; i < count; ++i) {
    Component* component = _components[i];
    if (Updatable(component)) detail::RunGuarded("LateUpdate", component, [&] { component->LateUpdate(); });
  }
}

void Scene::ForEachActive(const std::function<void(Component&)>& fn) {
  // Defers removal while fn runs, which keeps the indices below valid.
  BusyScope busy(*this);
  const std::size_t count = _components.size();
  for (std::size_t i = 0; i < count; ++i) {
    Component* component = _components[i];
    // Unlike the update passes, this does not require _started, so a component can be visited
    // before its Start.
    if (component->_enabledDelivered && !component->_destroyed) fn(*component);
  }
}

}  // namespace platform
