#pragma once
// A node of the retained widget tree: a name, a rect (RectTransform), children in sibling order,
// an active flag and components. Nodes are owned by their parent (roots by a Stage or by whoever
// created them with Node::Create, e.g. a template).
//
// World space is the screen: WorldMatrix() maps the node's local space (y up, origin at the
// pivot) to screen pixels (origin top-left, y down); the flip happens once, at the canvas.
//
// Destroy() is deferred: the node leaves the tree and stops drawing, receiving input and
// updating at once, and is freed at the next Node::FlushDestroyed() (Stage::Update calls it), so
// a click handler may destroy its own button safely. NodeRef::Get() turns null immediately.
#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/toolkit/Affine2.h"
#include "platform/toolkit/Component.h"
#include "platform/toolkit/NodeRef.h"
#include "platform/toolkit/RectTransform.h"

namespace platform::toolkit {

class Canvas;

class Node {
public:
  static std::unique_ptr<Node> Create(std::string name);
  ~Node();
  Node(const Node&) = delete;
  Node& operator=(const Node&) = delete;

  const std::string& Name() const { return _name; }
  void SetName(std::string name) { _name = std::move(name); }
  // Names from the top root down, joined by '/': "Popups/Simple/OkButton".
  std::string Path() const;
  NodeRef Ref() const { return NodeRef(const_cast<Node*>(this)); }

  // --- Tree ---
  Node* Parent() const { return _parent; }
  Node& Root();
  Node& CreateChild(std::string name);
  Node& AddChild(std::unique_ptr<Node> child);  // appended as the last sibling
  // Moves this node under newParent (as its last child). With worldPositionStays the node keeps
  // its place on screen (its anchored position is recomputed). Refused (logged, false) when
  // newParent is this node or one of its descendants, or either is destroyed.
  bool SetParent(Node& newParent, bool worldPositionStays = false);
  std::size_t ChildCount() const { return _children.size(); }
  Node& Child(std::size_t index) const { return *_children[index]; }
  const std::vector<std::unique_ptr<Node>>& Children() const { return _children; }
  int SiblingIndex() const;
  void SetSiblingIndex(int index);  // clamped to the valid range
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  void SetAsLastSibling();
  bool IsDescendantOf(const Node& ancestor) const;  // false for the node itself

  // A descendant by relative path ("Panel/Ok"). FindOrNull is quiet; Find logs what was missing.
  Node* FindOrNull(std::string_view path) const;
  Node* Find(std::string_view path) const;

  // --- Activation ---
  bool ActiveSelf() const { return _active; }
  bool ActiveInHierarchy() const;
  void SetActive(bool active);

  // --- Lifetime ---
  void Destroy();
  bool IsDestroyed() const { return _destroyed; }
  static void FlushDestroyed();  // frees every node destroyed so far (not while one is running)

  // A deep copy of prototype (children, components, rect) added under parent, with references
  // inside the prototype moved onto the copy. The copy's activation follows the prototype's.
  static Node& Instantiate(const Node& prototype, Node& parent);
  std::unique_ptr<Node> Clone() const;

  // --- Components ---
  template <typename T, typename... Args>
  T& Add(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>);
    auto component = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *component;
    Attach(std::move(component));
    return ref;
  }
  template <typename T>
  T* Get() const {
    for (const auto& c : _components)
      if (auto* typed = dynamic_cast<T*>(c.get())) return typed;
    return nullptr;
  }
  template <typename T>
  T* GetInParent() const {  // this node first, then its ancestors
    for (const Node* n = this; n; n = n->_parent)
      if (T* found = n->Get<T>()) return found;
    return nullptr;
  }
  const std::vector<std::unique_ptr<Component>>& Components() const { return _components; }

  // --- Geometry ---
  RectTransform& Rect() { return _rect; }
  const RectTransform& Rect() const { return _rect; }
  const Affine2& WorldMatrix() const;  // local (pivot origin, y up) -> screen pixels
  // Screen corners: bottom-left, top-left, top-right, bottom-right of the rect as placed.
  std::array<Vec2, 4> WorldCorners() const;
  // Screen-space bounding box of the corners (top-left origin, y down).
  toolkit::Rect ScreenBounds() const;
  Vec2 ScreenToLocal(Vec2 screen) const;   // into the rect's local space (pivot origin, y up)
  Vec2 LocalToScreen(Vec2 local) const;
  bool ContainsScreenPoint(Vec2 screen) const;

  // Layout bookkeeping: any change to geometry, activation, children or content calls this.
  void MarkLayoutDirty();
  bool LayoutDirty() const { return _layoutDirty; }
  // Brings the geometry of this node's whole tree up to date now (normally Stage::Update does it).
  void EnsureLayout() const;

private:
  friend class RectTransform;
  friend class LayoutEngine;
  friend class LayoutGroup;
  friend class Component;
  explicit Node(std::string name);
  void Attach(std::unique_ptr<Component> component);
  std::unique_ptr<Node> DetachChild(Node& child);
  void NotifyActivation(bool nowActive);  // walks the subtree, calling OnActivated/OnDeactivated
  std::unique_ptr<Node> CloneInto(NodeRemap& map) const;
  void CollectRemap(const Node& original, NodeRemap& map) const;

  std::string _name;
  Node* _parent = nullptr;
  std::vector<std::unique_ptr<Node>> _children;
  std::vector<std::unique_ptr<Component>> _components;
  RectTransform _rect;
  Affine2 _world{};
  bool _active = true;
  bool _destroyed = false;
  bool _layoutDirty = true;
  std::shared_ptr<char> _life;
  friend class NodeRef;
};

}  // namespace platform::toolkit
