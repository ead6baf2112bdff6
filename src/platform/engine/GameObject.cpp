/*
 * Implements the scene tree: objects link to parent and children through raw pointers, while roots
 * are listed by the scene. Changes to parent or activity update the links or flag first, then have
 * the scene refresh the whole subtree, which delivers the resulting callbacks. Path lookups and
 * activity are worked out by walking these links on each call, with nothing cached.
 */
#include "platform/engine/GameObject.h"

#include <algorithm>

#include "platform/base/Log.h"
#include "platform/engine/Scene.h"

namespace platform {

GameObject::GameObject(Scene& scene, std::string name)
    : _scene(&scene), _name(std::move(name)), _alive(std::make_shared<bool>(true)) {}

GameObject::~GameObject() = default;

std::string GameObject::Path() const {
  std::string path = _name;
  for (const GameObject* parent = _parent; parent != nullptr; parent = parent->_parent) path = parent->_name + "/" + path;
  return path;
}

GameObject& GameObject::CreateChild(std::string name) { return _scene->CreateObject(std::move(name), this); }

// A root has no parent to list it, so its siblings are the scene's roots; reordering and
// reparenting thus treat roots like children.
std::vector<GameObject*>& GameObject::Siblings() const { return _parent ? _parent->_children : _scene->_roots; }

// Every refusal comes before the first change, so a false result leaves the tree as it was.
bool GameObject::SetParent(GameObject* newParent) {
  if (newParent == _parent) return true;
  if (_destroyed || (newParent != nullptr && newParent->_destroyed)) {
    Log::Error("SetParent: ", Path(), " -> ", newParent ? newParent->Path() : std::string("(root)"),
               " refused: a destroyed object cannot be moved or receive children");
    return false;
  }
  if (newParent != nullptr && newParent->_scene != _scene) {
    Log::Error("SetParent: ", Path(), " -> ", newParent->Path(), " refused: they belong to different engines");
    return false;
  }
  // The walk starts at newParent itself, so making an object its own parent is caught too. A null
  // newParent skips it, since a root cannot close a cycle.
  for (const GameObject* above = newParent; above != nullptr; above = above->_parent) {
    if (above == this) {
      Log::Error("SetParent: ", Path(), " -> ", newParent->Path(), " refused: an object cannot go below itself");
      return false;
    }
  }
  // Siblings() depends on _parent, so the old list must be taken before _parent changes; the same
  // call afterwards yields the new list.
  auto& oldSiblings = Siblings();
  oldSiblings.erase(std::find(oldSiblings.begin(), oldSiblings.end(), this));
  _parent = newParent;
  Siblings().push_back(this);
  Scene::BusyScope busy(*_scene);
  _scene->RefreshSubtree(*this);
  return true;
}

int GameObject::SiblingIndex() const {
  const auto& siblings = Siblings();
  return static_cast<int>(std::find(siblings.begin(), siblings.end(), this) - siblings.begin());
}

void GameObject::SetSiblingIndex(int index) {
  auto& siblings = Siblings();
  const int last = static_cast<int>(siblings.size()) - 1;
  index = std::clamp(index, 0, last);
  const int current = SiblingIndex();
  // Rotating only the range between both positions keeps the others in order: in A B C D, moving A
  // to 2 gives B C A D, and moving D to 1 gives A D B C.
  if (current < index)
    std::rotate(siblings.begin() + current, siblings.begin() + current + 1, siblings.begin() + index + 1);
  else if (current > index)
    std::rotate(siblings.begin() + index, siblings.begin() + current, siblings.begin() + current + 1);
}

void GameObject::SetAsLastSibling() { SetSiblingIndex(static_cast<int>(Siblings().size()) - 1); }

// Takes one name off the path per level and never backtracks: for "a/b", if the first live child
// "a" has no "b", a second child "a" is not tried. A trailing slash is harmless, as "a/" leaves an
// empty rest after "a".
GameObject* GameObject::FindOrNull(std::string_view path) const {
  const GameObject* node = this;
  while (node != nullptr && !path.empty()) {
    const std::size_t slash = path.find('/');
    const std::string_view name = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    const GameObject* next = nullptr;
    for (const GameObject* child : node->_children) {
      if (!child->_destroyed && child->_name == name) {
        next = child;
        break;
      }
    }
    node = next;
  }
  // Still being at this object means the path was empty, which counts as no match.
  return node == this ? nullptr : const_cast<GameObject*>(node);
}

GameObject* GameObject::Find(std::string_view path) const {
  GameObject* found = FindOrNull(path);
  if (found == nullptr) Log::Warning("Find: no object \"", path, "\" below ", Path());
  return found;
}

bool GameObject::ActiveInHierarchy() const {
  for (const GameObject* node = this; node != nullptr; node = node->_parent)
    if (!node->_activeSelf) return false;
  return true;
}

void GameObject::SetActive(bool active) {
  if (_activeSelf == active) return;
  _activeSelf = active;
  Scene::BusyScope busy(*_scene);
  _scene->RefreshSubtree(*this);
}

void GameObject::DontDestroyOnLoad() {
  if (_parent != nullptr) {
    Log::Warning("DontDestroyOnLoad: ", Path(), " is not a root object; only roots are kept across scene loads");
    return;
  }
  _keptOnLoad = true;
}

// The mark is read from the current root, so an object moved below a kept root is kept as well.
bool GameObject::IsKeptOnLoad() const {
  const GameObject* root = this;
  while (root->_parent != nullptr) root = root->_parent;
  return root->_keptOnLoad;
}

// Returns a copy of the list, so a caller can loop over it while components are being added.
std::vector<Component*> GameObject::Components() const {
  std::vector<Component*> components;
  components.reserve(_components.size());
  for (const auto& component : _components) components.push_back(component.get());
  return components;
}

void GameObject::Attach(std::unique_ptr<Component> owned) {
  Component& component = *owned;
  // _object must be set before the scene is told, because Awake may run in that call and reach the
  // scene or engine through it.
  component._object = this;
  _components.push_back(std::move(owned));
  _scene->OnComponentAttached(component);
}

}  // namespace platform
