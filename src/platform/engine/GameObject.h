#pragma once
// A node of the scene tree: a name, a parent and ordered children, an active flag, components.
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/engine/Component.h"

namespace platform {

class Scene;

// Created by Scene::CreateObject or GameObject::CreateChild; owned by the Scene. Main-thread only.
//
// Activity: an object is active in the hierarchy when it and all its ancestors are active (SetActive).
// Activating delivers Awake/OnEnable, deactivating OnDisable, to the components of the subtree: parents
// before children, each object's components in the order they were added.
//
// Objects marked DontDestroyOnLoad (or below one that is) survive scene activation.
class GameObject {
public:
  ~GameObject();
  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;

  Scene& GetScene() const { return *_scene; }
  const std::string& Name() const { return _name; }
  void SetName(std::string name) { _name = std::move(name); }
  std::string Path() const;  // "Root/Child/Leaf", for logs and tests

  // --- Tree --------------------------------------------------------------------------------------------
  GameObject* Parent() const { return _parent; }
  // Children in sibling order. Destroyed children stay listed (IsDestroyed) until the destruction point.
  const std::vector<GameObject*>& Children() const { return _children; }
  GameObject& CreateChild(std::string name);
  // Moves under newParent (nullptr = a root), as its last child. Refused with an error when that would
  // make a cycle or when either side is destroyed. Activity changes are delivered as with SetActive.
  bool SetParent(GameObject* newParent);
  int SiblingIndex() const;
  void SetSiblingIndex(int index);  // clamped to the valid range
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  void SetAsLastSibling();
  // "a/b/c" below this object, by names, first match at each level; destroyed objects are skipped.
  // Find logs a warning naming the path when nothing matches; FindOrNull stays quiet.
  GameObject* Find(std::string_view path) const;
  GameObject* FindOrNull(std::string_view path) const;

  // --- Activity ----------------------------------------------------------------------------------------
  bool ActiveSelf() const { return _activeSelf; }
  bool ActiveInHierarchy() const;
  void SetActive(bool active);
  // Keeps this root (and everything below it) across scene activation; on a non-root it only warns.
  void DontDestroyOnLoad();
  bool IsKeptOnLoad() const;  // its root is marked
  bool IsDestroyed() const { return _destroyed; }

  // --- Components --------------------------------------------------------------------------------------
  // Constructs T, attaches it, and (outside Scene::Build, when this object is active in the hierarchy)
  // delivers Awake and, if enabled, OnEnable before returning.
  template <typename T, typename... Args>
  T& AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>, "AddComponent needs a Component type");
    auto owned = std::make_unique<T>(std::forward<Args>(args)...);
    T& component = *owned;
    Attach(std::move(owned));
    return component;
  }
  // The first component of type T that is not destroyed, or nullptr.
  template <typename T>
  T* GetComponent() const {
    for (const auto& component : _components)
      if (auto* typed = dynamic_cast<T*>(component.get()); typed && !component->IsDestroyed()) return typed;
    return nullptr;
  }
  // In the order added, including destroyed ones until the destruction point.
  std::vector<Component*> Components() const;

  std::weak_ptr<const bool> AliveToken() const { return _alive; }

private:
  friend class Scene;
  GameObject(Scene& scene, std::string name);
  void Attach(std::unique_ptr<Component> component);
  std::vector<GameObject*>& Siblings() const;

  Scene* _scene;
  std::string _name;
  GameObject* _parent = nullptr;
  std::vector<GameObject*> _children;
  std::vector<std::unique_ptr<Component>> _components;
  bool _activeSelf = true;
  bool _keptOnLoad = false;
  bool _destroyed = false;
  std::shared_ptr<bool> _alive;
};

}  // namespace platform
